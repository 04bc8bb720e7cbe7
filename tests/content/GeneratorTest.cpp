// The content generator on small fixtures: codes, numbering, notation, the
// table forms it writes, and the app-side replay the proof relies on.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "contentgen/AppBoard.h"
#include "contentgen/Commentary.h"
#include "contentgen/Json.h"
#include "contentgen/Notation.h"
#include "contentgen/Proof.h"
#include "contentgen/Source.h"
#include "contentgen/Tables.h"
#include "oracle/SimpleAnalyzer.h"

using namespace velmora::contentgen;
using velmora::oracle::makeSimpleAnalyzer;

namespace {

// The file is opened in binary so that line endings reach the parser as stored. A parse failure is
// recorded with the parser's own message but doesn't stop the caller, which then goes on with
// whatever parseWork left in w.
SourceWork fixture(const std::string& name) {
  std::ifstream f(std::string(VELMORA_CONTENT_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  SourceWork w;
  std::string error;
  EXPECT_TRUE(parseWork(ss.str(), name, w, &error)) << error;
  return w;
}

// Any diagram, legal as a problem or not, either side to move.
Position sfen(const std::string& s) {
  std::string error;
  auto p = Position::fromSfenGeneral(s, &error);
  EXPECT_TRUE(p.has_value()) << s << ": " << error;
  // On a parse failure the test is already marked as failed. The default Position only lets the
  // helper return a value instead of reading an empty optional.
  return p.value_or(Position{});
}

Move code(const std::string& c) { return moveOf(c); }

// The app's board laid out from a position, its numbering as the generator writes it.
bool layOut(AppBoard& board, const Position& pos, const std::array<int, 9>& drops, std::string* error) {
  // The numbering comes first and load runs only if it succeeds, so a false result covers both
  // steps and error holds the message of the one that failed.
  std::string csv;
  return startCsv(pos, drops, csv, error) && board.load(csv, error);
}

}  // namespace

// A code is five digits: from file, from rank, to file, to rank, and 1 for promotion or 0 without.
// A drop puts 0 and the kind digit in place of the origin. So 2c2b+ becomes 23221, and G*5b
// becomes 05520, gold being kind 5.
TEST(ContentCodes, UsiAndMoveCodesConvertBothWays) {
  struct Case {
    const char* usi;
    const char* code;
  } cases[] = {{"7g7f", "77760"}, {"2c2b+", "23221"}, {"G*5b", "05520"}, {"P*1i", "01190"},
               {"R*2b", "06220"}, {"B*9a", "07910"},  {"1b2a", "12210"}};
  for (const auto& c : cases) {
    const auto m = shogi::fromMoveCode(c.code);
    // This must be fatal, because the next lines dereference m.
    ASSERT_TRUE(m.has_value()) << c.code;
    EXPECT_EQ(shogi::toUsi(*m), c.usi) << c.code;
    EXPECT_EQ(shogi::moveCode(*m), c.code) << c.code;
  }
  // In order: too short, a king drop (kind 8), a drop without a kind, a promotion digit other than
  // 0 or 1, a character that is no digit, and a drop that promotes.
  for (const char* bad : {"7776", "08550", "00550", "77762", "x7760", "07551"})
    EXPECT_FALSE(shogi::fromMoveCode(bad).has_value()) << bad;
}

// Each piece has a fixed km number and a four-digit code: file, rank, side (0 attacker, 1
// defender), face (1 plain, 2 promoted). In hand the file is 0 and the second digit is either the
// kind or 0. Thus 3301 is the attacker's plain piece on 3-3, and 0111 a pawn in the defender's
// hand that can be found by its kind.
TEST(ContentCodes, NumberingFollowsKindsAndMarksDroppedDefenderPieces) {
  const SourceWork w = fixture("w02.work");
  AppBoard codes;
  std::string error;
  // The drop needs are counted from the stored lines before the numbering, since they decide which
  // defender pieces in hand get a kind digit instead of 0.
  ASSERT_TRUE(layOut(codes, w.start, defenderDropNeeds(w.start, w.lines), &error)) << error;
  // The defender drops one pawn in the line: km1 carries the pawn's kind digit.
  EXPECT_EQ(codes.code(1), "0111");
  for (int n = 2; n <= 18; ++n) EXPECT_EQ(codes.code(n), "0011") << n;
  EXPECT_EQ(codes.code(35), "0001");  // the rook in the attacker's hand
  EXPECT_EQ(codes.code(36), "0011");
  EXPECT_EQ(codes.code(37), "3301");  // the bishop on 3-3
  EXPECT_EQ(codes.code(38), "0011");
  EXPECT_EQ(codes.code(39), "1211");  // the defender's king
  // 39 pieces at five characters each, four digits and a separator: 39 * 5 = 195. The code of km n
  // therefore starts at 5 * (n - 1), which the tests that overwrite codes at fixed offsets rely
  // on.
  EXPECT_EQ(codes.csv().size(), 195u);

  // Playing the line as the app does: the dropped pawn is found by "01".
  for (size_t i = 0; i < w.lines[0].size(); ++i) ASSERT_TRUE(codes.play(w.lines[0][i], int(i % 2), &error)) << error;
  // A capture rewrites the code in full: the square gives way to 0 and kind digit 1, and the side
  // turns from 1 to 0, while the piece keeps its number km1.
  EXPECT_EQ(codes.code(1), "0101");  // dropped on 2-2 and taken by the dragon
  EXPECT_EQ(codes.code(35), "2202");
}

TEST(ContentCodes, CapturesGoToTheCapturersHandWithTheKindDigit) {
  AppBoard codes;
  std::string error;
  Position p = sfen("9/7k1/7+b1/9/9/9/9/9/7R1 b - 1");
  // No drop needs are passed, so every piece in the defender's hand starts as 0011. Only a capture
  // can give one a kind digit here.
  ASSERT_TRUE(layOut(codes, p, {}, &error)) << error;
  ASSERT_TRUE(codes.play("29231", kAttacker, &error)) << error;  // the rook takes the horse, promotes
  EXPECT_EQ(codes.code(37), "0701");                             // unpromoted, kind digit 7, attacker's hand
  EXPECT_EQ(codes.code(35), "2302");
  ASSERT_TRUE(codes.play("22230", kDefender, &error)) << error;  // the king takes the dragon
  // The dragon goes into the defender's hand as a plain rook: kind digit 6, side 1, face 1. The
  // promotion is lost on capture, as it was for the horse.
  EXPECT_EQ(codes.code(35), "0611");
  EXPECT_EQ(codes.code(39), "2311");
  // A defender drop of a kind it never got cannot be played by the app.
  EXPECT_FALSE(codes.play("05550", kDefender, &error));
}

TEST(ContentCodes, TheSfenWithHandsWritesTheImpliedDefenderHand) {
  EXPECT_EQ(fixture("w02.work").start.toSfenWithHands(), "9/8k/6B2/9/9/9/9/9/9 b Rrb4g4s4n4l18p 1");
  // The general reader keeps the hands as written, so a text that gives the defender nothing comes
  // back unchanged.
  EXPECT_EQ(sfen("9/7k1/9/9/9/9/9/9/9 b RG2P 1").toSfenWithHands(), "9/7k1/9/9/9/9/9/9/9 b RG2P 1");
}

TEST(ContentCodes, NumberingRefusesImpossiblePositions) {
  std::string csv, error;
  EXPECT_FALSE(startCsv(sfen("9/9/9/9/9/9/9/9/9 b G 1"), {}, csv, &error));                      // no king
  EXPECT_FALSE(startCsv(sfen("8k/9/9/9/9/9/9/9/K8 b - 1"), {}, csv, &error));                    // attacker king
  // Two rooks on the board and one in hand make three, but only km35 and km36 are rooks.
  EXPECT_FALSE(startCsv(sfen("8k/9/9/9/9/9/9/9/RR7 b R 1"), {}, csv, &error));                   // three rooks
  // The array is indexed by kind digit, so index 6 is the rook and index 0 goes unused. One rook
  // is in the attacker's hand, which leaves the defender one to drop, not two.
  EXPECT_FALSE(startCsv(sfen("8k/9/9/9/9/9/9/9/9 b R 1"), {0, 0, 0, 0, 0, 0, 2}, csv, &error));  // two rooks dropped
  // The upper limit still passes: one rook on the board and one in hand use up both rook numbers.
  EXPECT_TRUE(startCsv(sfen("8k/9/9/9/9/9/9/9/R8 b R 1"), {}, csv, &error)) << error;
}

TEST(ContentNotation, MovesReadAsInAShogiBook) {
  struct Case {
    const char* name;
    const char* sfen;
    const char* move;
    int side;
    // The square the previous move went to, as file * 10 + rank, or 0 when there is none. With 23,
    // a move to 2-3 is written 同 instead of the square.
    int prevTo;
    const char* want;
  } cases[] = {
      {"promotion", "9/7k1/9/7S1/9/9/9/9/9 b - 1", "24231", 0, 0, "▲２三銀成"},
      {"declined promotion", "9/7k1/9/7S1/9/9/9/9/9 b - 1", "24230", 0, 0, "▲２三銀不成"},
      {"recapture", "9/7k1/7S1/9/9/9/9/9/9 w - 1", "22230", 1, 23, "△同玉"},
      {"drop", "9/7k1/9/9/9/9/9/9/9 b G 1", "05320", 0, 0, "▲３二金"},
      {"drop where a gold could go", "9/7k1/5G3/9/9/9/9/9/9 b G 1", "05320", 0, 0, "▲３二金打"},
      {"two golds, right one", "9/7k1/4G1G2/9/9/9/9/9/9 b - 1", "33420", 0, 0, "▲４二金右"},
      {"two golds, left one", "9/7k1/4G1G2/9/9/9/9/9/9 b - 1", "53420", 0, 0, "▲４二金左"},
      {"gold straight up", "9/7k1/4GG3/9/9/9/9/9/9 b - 1", "43420", 0, 0, "▲４二金直"},
      {"gold sideways", "9/4G2k1/4G4/9/9/9/9/9/9 b - 1", "52420", 0, 0, "▲４二金寄"},
      {"gold up", "9/4G2k1/4G4/9/9/9/9/9/9 b - 1", "53420", 0, 0, "▲４二金上"},
      {"dragon down", "4+R4/7k1/9/9/4+R4/9/9/9/9 b - 1", "51520", 0, 0, "▲５二龍引"},
      {"horse, promoted names", "9/7k1/9/9/4+B4/9/9/9/9 b - 1", "55440", 0, 0, "▲４四馬"},
      {"defender's left is the other side", "9/9/2g1g4/3k5/9/9/9/9/9 w - 1", "73630", 1, 0, "△６三金右"},
  };
  for (const auto& c : cases) {
    // The qualifiers appear only where another piece of the same kind could make the move: 打 is
    // added to the drop on 3-2 once a gold stands on 4-3. Right and left are seen from the mover's
    // side, so the defender's gold on 7-3 is 右 while the attacker's on 5-3 is 左.
    EXPECT_EQ(moveNotation(sfen(c.sfen), code(c.move), c.side, c.prevTo), c.want) << c.name;
  }
  // Kinds run from the rook down to the pawn, and a count is written only from two upwards.
  EXPECT_EQ(handText(sfen("9/7k1/9/9/9/9/9/9/9 b RG2P 1")), "持駒は飛金歩二。");
  EXPECT_EQ(handText(sfen("9/7k1/9/9/9/9/9/9/9 b - 1")), "持駒なし。");
}

TEST(ContentJson, StringsKeepEveryCharacter) {
  EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(jsonString("▲２三銀\r△同玉"), "\"▲２三銀\\r△同玉\"");
  EXPECT_EQ(jsonString(std::string("\x01\n", 2)), "\"\\u0001\\n\"");
  // The question mark is escaped too, so that two in a row can't begin a trigraph in the generated
  // C++ source.
  EXPECT_EQ(cppLiteral("a\r\"?\\"), "\"a\\r\\\"\\?\\\\\"");
}

TEST(ContentSource, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    const char* name;
    const char* text;
    // A fragment the error must contain, which shows that the file was refused for the intended
    // reason and not for some other one.
    const char* needle;
  } cases[] = {
      {"no key", "id 1\n", ":1:"},
      {"bad move", "id: 1\ntitle: 三文字題\nlevel: 1\nsfen: 8k/9/9/9/9/9/9/9/9 b G 1\nprogressCnt: 5\nline: G*0a\n",
       "bad USI"},
      {"answer differs",
       "id: 1\ntitle: 三文字題\nlevel: 1\nsfen: 8k/9/9/9/9/9/9/9/9 b G 1\nprogressCnt: 1\nline: G*1b\nanswer: 05120\n",
       "answer text"},
      {"defender to move", "id: 1\nsfen: 8k/9/9/9/9/9/9/9/9 w G 1\n", "attacker"},
      {"missing fields", "id: 1\n", "missing"},
  };
  for (const auto& c : cases) {
    SourceWork w;
    std::string error;
    EXPECT_FALSE(parseWork(c.text, "x.work", w, &error)) << c.name;
    EXPECT_NE(error.find(c.needle), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ContentTables, FixtureWorksBuildInTheTableForms) {
  auto analyzer = makeSimpleAnalyzer();
  for (const char* name : {"w01.work", "w02.work"}) {
    const SourceWork src = fixture(name);
    WorkTables t;
    std::string error;
    ASSERT_TRUE(buildWork(src, *analyzer, t, &error)) << name << ": " << error;
    EXPECT_TRUE(checkForms(t, src.id).empty()) << name;
    EXPECT_EQ(t.work.title, src.title);
    EXPECT_EQ(t.work.answer, answerText(src.lines)) << name;
    // The first page shows the start and each move adds one, so a line of five moves has six
    // pages.
    EXPECT_EQ(t.descriptionCsv.size(), src.lines[0].size() + 1) << name;
    EXPECT_EQ(t.descriptionCsv.front(), t.work.position) << name;
    EXPECT_EQ(t.descriptionSelection.front(), "00");
    // The selection list is longer than the page list: the loop below finds the last move's square
    // at the last page's index, so this closing 00 comes after it.
    EXPECT_EQ(t.descriptionSelection.back(), "00");
    EXPECT_NE(t.descriptionData.front().find("５手詰。"), std::string::npos) << t.descriptionData.front();
    EXPECT_NE(t.descriptionData.back().find("まで５手詰"), std::string::npos) << t.descriptionData.back();
    // Each page's selection is where that page's move went.
    for (size_t p = 1; p < t.descriptionCsv.size(); ++p)
      EXPECT_EQ(t.descriptionSelection[p], src.lines[0][p - 1].substr(2, 2)) << name << " page " << p + 1;
    ASSERT_EQ(t.missAnswerCsv.size(), 2u);
  }
  const SourceWork one = fixture("w01.work");
  WorkTables t;
  std::string error;
  ASSERT_TRUE(buildWork(one, *analyzer, t, &error)) << error;
  // What the move does, and the tempting check beside it with the reply that refutes it.
  EXPECT_EQ(t.descriptionData[1], "▲１二飛成\r成って龍を作ります。▲２三飛成は△４一玉で間に合いません。");
  EXPECT_EQ(t.missAnswerCsv, (velmora::WorkData::PerWork{"13120", kEmptyMissAnswer}));
  // The arrow draws the refuting reply, not the wrong move: from 3-2 to 4-1 is the king's step
  // △４一玉 named in the hint.
  EXPECT_EQ(t.missArrowCsv, (velmora::WorkData::PerWork{"32411", kEmptyMissArrow}));
  // After ▲１二飛不成 △４一玉 the silver drop mates at once: longer, not no mate.
  EXPECT_EQ(t.missHintCsv[0], "▲１二飛不成は△４一玉で手数が延びます。");
  EXPECT_EQ(t.missHintCsv[1], kEmptyMissHint);

  const SourceWork two = fixture("w02.work");
  // t still holds the tables of w01. Comparing the whole lists below also shows that buildWork
  // replaces old entries, since 13120 would otherwise remain in the first slot.
  ASSERT_TRUE(buildWork(two, *analyzer, t, &error)) << error;
  EXPECT_EQ(t.missAnswerCsv, (velmora::WorkData::PerWork{kEmptyMissAnswer, "06130"}));
  EXPECT_EQ(t.missHintCsv[1], "▲１三飛は△２一玉で逃げられます。");
}

TEST(ContentTables, FormCheckCatchesBrokenTables) {
  auto analyzer = makeSimpleAnalyzer();
  WorkTables good;
  std::string error;
  ASSERT_TRUE(buildWork(fixture("w01.work"), *analyzer, good, &error)) << error;
  struct Case {
    const char* name;
    // Edits of a position text use the offset 5 * (n - 1): 190 is km39, the king, and 150 is km31,
    // a gold, which has no promoted face. Copying the king's code over offset 0 puts km1 on the
    // king's square.
    void (*breakIt)(WorkTables&);
  } cases[] = {
      {"short title", [](WorkTables& t) { t.work.title = "銀打"; }},
      {"NUL in the title", [](WorkTables& t) { t.work.title.insert(3, 1, '\0'); }},
      {"escape in the title", [](WorkTables& t) { t.work.title += "\x1b[2J"; }},
      {"title not UTF-8", [](WorkTables& t) { t.work.title.insert(1, 1, '\x80'); }},
      {"even progressCnt", [](WorkTables& t) { t.work.progressCnt = 6; }},
      {"level 11", [](WorkTables& t) { t.work.level = 11; }},
      {"shorter line first",
       [](WorkTables& t) {
         // Each move takes six characters with its underscore, so the first 30 are the five moves
         // of the work. Two more moves make a line of seven, placed after one of five.
         t.work.answer = "04230_12210_05320_21110_23221_@" + t.work.answer.substr(0, 30) + "04230_12210_";
       }},
      {"selection without final 00", [](WorkTables& t) { t.descriptionSelection.back() = "23"; }},
      {"selection 00 inside", [](WorkTables& t) { t.descriptionSelection[2] = "00"; }},
      {"text too long", [](WorkTables& t) { t.descriptionData[1] = std::string(88 * 3, 'a').substr(0, 88); }},
      {"missing page text", [](WorkTables& t) { t.descriptionData.pop_back(); }},
      {"short position", [](WorkTables& t) { t.descriptionCsv[1] = t.descriptionCsv[1].substr(5); }},
      {"king in hand", [](WorkTables& t) { t.descriptionCsv[2].replace(190, 4, "0011"); }},
      {"two pieces on a square", [](WorkTables& t) { t.work.position.replace(0, 4, t.work.position.substr(190, 4)); }},
      {"promoted gold", [](WorkTables& t) { t.descriptionCsv[3].replace(150, 4, "5512"); }},
      {"half a placeholder", [](WorkTables& t) { t.missArrowCsv[1] = "12211"; }},
      {"four arrows", [](WorkTables& t) { t.missArrowCsv[0] = "12211@12211@12211@12211"; }},
      {"arrow of kind 7", [](WorkTables& t) { t.missArrowCsv[0] = "12217"; }},
      {"arrow from hand kind 8", [](WorkTables& t) { t.missArrowCsv[0] = "08221"; }},
      {"arrow on one point", [](WorkTables& t) { t.missArrowCsv[0] = "22221"; }},
      {"interposed piece frame 15", [](WorkTables& t) { t.missArrowCsv[0] = "22154"; }},
  };
  // The untouched tables must pass first; otherwise the refusals below would prove nothing about
  // the single change made in each case.
  EXPECT_TRUE(checkForms(good, 1).empty());
  for (const char* fine : {"25234", "07221@12211", "33310", "55373"}) {
    WorkTables t = good;
    t.missArrowCsv[0] = fine;
    EXPECT_TRUE(checkForms(t, 1).empty()) << fine;
  }
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so a refusal can come only from its own change.
    WorkTables t = good;
    c.breakIt(t);
    EXPECT_FALSE(checkForms(t, 1).empty()) << c.name;
  }
}

TEST(ContentReplay, AppCutsAndMatchesPerPly) {
  // Cut by length without "@": 264 characters, progressCnt 11 -> four lines.
  std::string line11;
  // One line is 11 * 6 = 66 characters, and this is also the length at which a text without a
  // separator is cut for progressCnt 11.
  for (int i = 0; i < 11; ++i) line11 += "11110_";
  auto lines = appAnswerLines(line11 + line11 + line11 + line11, 11);
  ASSERT_EQ(lines.size(), 4u);
  // The piece after the last underscore is kept as an empty string, which gives eleven moves and
  // one empty entry.
  EXPECT_EQ(lines[0].size(), 12u);
  EXPECT_EQ(lines[0].back(), "");
  EXPECT_EQ(appAnswerLines(line11, 13).size(), 1u);
  // The text is 67 characters long, so the cut at 66 leaves a second line of one character.
  EXPECT_EQ(appAnswerLines("@" + line11, 11).size(), 2u);  // a leading "@" is cut by length

  // Lines of 5, 3 and 5 moves: at ply index 4 the walk stops at the second.
  lines = appAnswerLines("A0000_B0000_C0000_D0000_E0000_@A0000_B0000_F0000_@A0000_B0000_C0000_D0000_G0000_", 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(appMatch(lines, 0, "A0000"), 0);
  EXPECT_EQ(appMatch(lines, 2, "F0000"), 1);
  EXPECT_TRUE(appIsFinish(lines, 1, 2));
  EXPECT_FALSE(appIsFinish(lines, 0, 2));
  EXPECT_EQ(appMatch(lines, 4, "E0000"), 0);
  EXPECT_EQ(appMatch(lines, 4, "G0000"), -1);  // hidden behind the shorter line
  // The list of accepted moves must follow the same walk as appMatch. If it also offered G0000,
  // the proof would follow a road the app refuses.
  auto acc = acceptedAt(lines, 4);
  ASSERT_EQ(acc.size(), 1u);
  EXPECT_EQ(acc[0].move, "E0000");
}

TEST(ContentReplay, EnteringMovesFollowsTheBoardsRules) {
  AppBoard codes;
  std::string error;
  ASSERT_TRUE(layOut(codes, sfen("9/7k1/9/7S1/9/9/9/7N1/9 b PG 1"), {}, &error)) << error;
  struct Case {
    const char* move;
    bool ok;
  } cases[] = {{"24231", true},  {"24230", true},  {"24251", false},  // silver: asks; no promotion backwards
               {"28160", true},  {"28161", false},                    // knight to rank 6 cannot promote
               {"01110", false}, {"01120", true},  {"05110", true},   // pawn drop on rank 1 refused
               {"05240", false}, {"24340", false}};                   // occupied; unreachable
  // Asking must leave the board as it is: the silver on 2-4 is asked about again after its first
  // move was accepted, and all cases share one layout.
  for (const auto& c : cases) EXPECT_EQ(appCanEnter(codes, c.move, &error), c.ok) << c.move << " " << error;
  ASSERT_TRUE(layOut(codes, sfen("9/7k1/9/8N/9/9/9/9/9 b - 1"), {}, &error));
  EXPECT_FALSE(appCanEnter(codes, "14220", &error));  // knight to rank 2: the app promotes by force
  // The target 2-2 is the square of the king. The question is only whether the board lets the move
  // be entered, not whether it is legal in shogi.
  EXPECT_TRUE(appCanEnter(codes, "14221", &error));
}

TEST(ContentProof, FixtureRoadsAreSoundAndBrokenOnesAreCaught) {
  auto analyzer = makeSimpleAnalyzer();
  WorkTables t;
  std::string error;
  ASSERT_TRUE(buildWork(fixture("w01.work"), *analyzer, t, &error)) << error;
  ProofStats stats;
  auto problems = proveAppRoads(t, *analyzer, stats);
  // The message is evaluated only when the expectation fails, that is, when the list has a first
  // element to show.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(stats.sequences, 1);
  problems = proveLines(t, *analyzer, stats);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(stats.mateLength, 5);
  {
    WorkTables b = t;
    // Pages are counted from 1 in the messages, so index 3 is page 4 and index 5 is page 6.
    // Exactly two problems are expected: the proof goes on after the first and doesn't report one
    // fault twice.
    b.descriptionCsv[3] = b.descriptionCsv[2];  // page 4 showing page 3's position
    b.descriptionSelection[5] = "11";
    ProofStats s;
    const auto found = proveLines(b, *analyzer, s);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("page 4 does not show"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("page 6 marks 11"), std::string::npos) << found[1];
  }

  struct Case {
    const char* name;
    void (*breakIt)(WorkTables&);
    const char* needle;
  } cases[] = {
      {"non-checking line move", [](WorkTables& b) { b.work.answer.replace(24, 5, "04530"); }, "no check"},
      {"illegal reply", [](WorkTables& b) { b.work.answer.replace(6, 5, "32430"); }, "not legal"},
      {"wrong move that is a line move", [](WorkTables& b) { b.missAnswerCsv[0] = "13121"; }, "accepts"},
      {"wrong move without check", [](WorkTables& b) { b.missAnswerCsv[0] = "04550"; }, "no check"},
      {"unreachable wrong sequence", [](WorkTables& b) { b.missAnswerCsv[0] = "13121_32420_04330"; }, "unreachable"},
  };
  // The offsets in the answer are 6 * ply: 24 replaces the fifth move, the attacker's last, and 6
  // replaces the defender's first reply. A wrong try may also be a sequence joined by underscores,
  // and then the app must be able to reach its end.
  for (const auto& c : cases) {
    WorkTables b = t;
    c.breakIt(b);
    ProofStats s;
    auto found = proveAppRoads(b, *analyzer, s);
    ASSERT_FALSE(found.empty()) << c.name;
    EXPECT_NE(found.front().find(c.needle), std::string::npos) << c.name << ": " << found.front();
  }
  // A defender drop of a piece written "0011" cannot be played by the app.
  ASSERT_TRUE(buildWork(fixture("w02.work"), *analyzer, t, &error)) << error;
  EXPECT_TRUE(proveAppRoads(t, *analyzer, stats).empty());
  // This turns km1 from 0111 into 0011. The pawn is still in the defender's hand, but the app
  // looks for a piece to drop by its kind digit and finds none.
  t.work.position.replace(0, 4, "0011");
  auto found = proveAppRoads(t, *analyzer, stats);
  ASSERT_FALSE(found.empty());
  EXPECT_NE(found.front().find("cannot play the reply"), std::string::npos) << found.front();
}

TEST(ContentProof, FutileInterpositionsDoNotCountAgainstAMate) {
  struct Case {
    const char* name;
    const char* sfen;
    const char* move;
    bool mate;
  } cases[] = {
      // The dragon checks through 1-2; whatever is dropped there it takes,
      // guarded by the knight: mate by the convention, not by the letter.
      {"guarded recapture", "8k/6G2/5+R3/7N1/9/9/9/9/9 b - 1", "43130", true},
      // Without the knight the king takes the dragon after the recapture.
      {"unguarded recapture", "8k/6G2/5+R3/9/9/9/9/9/9 b - 1", "43130", false},
      // Without the gold the king steps aside.
      {"escape", "8k/9/5+R3/9/9/9/9/9/9 b - 1", "43130", false},
  };
  // Both analyzers must give the same verdicts. The unary plus turns the lambda into a function
  // pointer, so that the two list elements have one type.
  for (auto& make : {makeSimpleAnalyzer, +[] { return makeTsumeAnalyzer(100000); }}) {
    auto analyzer = make();
    for (const auto& c : cases) {
      std::string error;
      // play changes the analyzer's position, so each case has to set up its own before the move.
      ASSERT_TRUE(analyzer->reset(sfen(c.sfen), &error)) << c.name << error;
      ASSERT_TRUE(analyzer->play(code(c.move))) << c.name;
      // By the letter none of the three is mate, so only the two rules below can tell the first
      // case from the others.
      EXPECT_FALSE(analyzer->isMate()) << c.name;
      EXPECT_EQ(analyzer->isMateByPlainRule(), c.mate) << c.name;
      EXPECT_EQ(analyzer->isMateByConvention(), c.mate) << c.name;
    }
  }
}
