// The readers as tables: problem texts as players keep them, each to the position's SFEN, and
// each malformed form to a refusal that names its line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "problems/ProblemFile.h"

using namespace velmora::problems;

namespace {

// Passes the expected text through the same parser and printer as the result, so cases compare in
// one spelling of a position. A bad expected SFEN is recorded as a failure and gives an empty text
// instead of dereferencing an empty optional.
std::string sfenOf(const std::string& s) {
  std::string err;
  auto p = shogi::Position::fromSfen(s, &err);
  EXPECT_TRUE(p) << s << ": " << err;
  return p ? p->toSfen() : "";
}

// EXPECT does not stop the test, so text without a Shift_JIS form yields an empty string and the
// case goes on to fail in the reader.
std::string sjis(const std::string& utf8) {
  auto b = toShiftJis(utf8);
  EXPECT_TRUE(b) << utf8;
  return b.value_or("");
}

// A board diagram from nine rows of cells, each row's cells already joined.
std::string bod(const std::vector<std::string>& rows, const std::string& gote = "後手の持駒：なし\n",
                const std::string& sente = "先手の持駒：なし\n") {
  // Ten labels for nine ranks, because the tenth-rank case passes ten rows; an eleventh would
  // index past the array.
  static const char* ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  std::string s = gote + "  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n";
  for (std::size_t i = 0; i < rows.size(); ++i) s += "|" + rows[i] + "|" + ranks[i] + "\n";
  return s + "+---------------------------+\n" + sente;
}

// An empty rank is nine dots. A piece cell puts a mark before the character instead: v for the
// defender, a space for the attacker.
const std::string E = "・・・・・・・・・";
// King on 2b, lances and knights of the defender on rank 1, a silver on 4c, a horse on 2e and a
// dragon on 1i for the attacker.
const std::vector<std::string> kRows = {
    "v香v桂・・・・・v桂v香", "・・・・・・・v玉・", "・・・・・ 銀・・・", E, "・・・・・・・ 馬・", E, E, E,
    "・・・・・・・・ 龍"};
// The gold and two pawns in hand are not in kRows; a case has to pass them to bod() as the
// attacker's hand line.
const std::string kRowsSfen = "ln5nl/7k1/5S3/9/7+B1/9/9/9/8+R b G2P 1";
// A mate in one: the gold dropped on 1b is guarded by the pawn on 1c and covers 2a and 2b, the
// king's only other squares.
const std::vector<std::string> kMateRows = {"・・・・・・・・v玉", E, "・・・・・・・・ 歩", E, E, E, E, E, E};
const std::string kMateSfen = "8k/9/8P/9/9/9/9/9/9 b G 1";

// Ranks are numbered from P1 by position in the vector, so passing fewer rows gives a board that
// stops early.
std::string csaBoard(const std::vector<std::string>& rows) {
  std::string s;
  for (std::size_t i = 0; i < rows.size(); ++i) s += "P" + std::to_string(i + 1) + rows[i] + "\n";
  return s;
}
// Three characters a square, 27 for a rank; with "P1" and the newline, a board line is 30 bytes.
const std::string C = " *  *  *  *  *  *  *  *  * ";
const std::vector<std::string> kMateCsa = {
    " *  *  *  *  *  *  *  * -OU", C, " *  *  *  *  *  *  *  * +FU", C, C, C, C, C, C};

}  // namespace

TEST(ProblemReader, RealFormsGiveTheirPosition) {
  struct Case {
    const char* what;
    std::string bytes;
    // The name takes part in reading: Shift_JIS bytes are accepted as .kif but refused as .kifu in
    // the next test. Empty stands for text that comes without a file name.
    std::string name;
    std::string sfen;
    std::size_t moves;
  };
  const std::string kifMate = "# 自作の一手詰\n表題：一手の練習\n作者：テスト\n" +
                              bod(kMateRows, "後手の持駒：残り全部\n", "先手の持駒：金\n") +
                              "手数----指手---------消費時間--\n*初手から詰み\n   1 １二金打   ( 0:00/00:00:00)\n"
                              "まで1手で詰み\n";
  // In "CSA moves on one line", substr(30) cuts off exactly the generated P1 line, which the
  // literal before it replaces.
  const std::vector<Case> cases = {
      {"KIF in Shift_JIS with moves and comments", sjis(kifMate), "a.kif", kMateSfen, 1},
      {"KIF in UTF-8 named .kif", kifMate, "a.kif", kMateSfen, 1},
      {"KIFU with a byte-order mark", "\xEF\xBB\xBF" + kifMate, "a.kifu", kMateSfen, 1},
      {"KIF without moves, hands with counts",
       sjis("手合割：平手\n" + bod(kRows, "後手の持駒：なし\n", "先手の持駒：金　歩二\n")), "b.kif", kRowsSfen, 0},
      {"KIF with CRLF, no hand lines",
       "表題：改行\r\n" + bod({"・・・・・・・・v玉", E, "・・・・・・・・ と", E, E, E, E, E, E}, "", ""), "c.kif",
       "8k/9/8+P/9/9/9/9/9/9 b - 1", 0},
      {"CSA with 00AL and a move",
       "V2.2\n'comment\n$EVENT:x\n" + csaBoard(kMateCsa) + "P+00KI\nP-00AL\n+\n+0012KI\n%TSUMI\n", "a.csa", kMateSfen,
       1},
      {"CSA moves on one line",
       "P1 *  *  *  *  *  *  *  * -OU\n" + csaBoard(kMateCsa).substr(30) + "P+00KI\n+\n+0012KI,T0\n", "b.csa",
       kMateSfen, 1},
      {"CSA pieces one by one", "P-11OU\nP+13FU00KI\n+\n", "c.csa", kMateSfen, 0},
      {"bare SFEN", kMateSfen + "\n", "a.sfen", kMateSfen, 0},
      {"sfen prefix", "sfen " + kMateSfen, "", kMateSfen, 0},
      {"position sfen with moves", "position sfen " + kMateSfen + " moves G*1b\n", "", kMateSfen, 1},
      {"SFEN with the defender's hand written", "# a comment\n8k/9/8P/9/9/9/9/9/9 b G2r2b3g4s4n4l17p 1\n", "",
       kMateSfen, 0},
  };
  for (const auto& c : cases) {
    ReadError err;
    auto p = readProblem(c.bytes, c.name, &err);
    // ASSERT, since the lines below dereference p; the first unreadable case ends the test.
    ASSERT_TRUE(p) << c.what << ": " << err.text();
    EXPECT_EQ(p->start.toSfen(), sfenOf(c.sfen)) << c.what;
    EXPECT_EQ(p->solution.size(), c.moves) << c.what;
    // Whatever the file says of it, the defender holds every piece left over.
    EXPECT_EQ(p->start.handCount(shogi::White, shogi::Silver), c.sfen == kRowsSfen ? 3 : 4) << c.what;
  }
  ReadError err;
  auto kif = readProblem(sjis(kifMate), "a.kif", &err);
  ASSERT_TRUE(kif);
  EXPECT_EQ(kif->title, "一手の練習");
  EXPECT_EQ(shogi::toUsi(kif->solution.at(0)), "G*1b");
  auto written = readProblem(sjis(bod(kRows, "後手の持駒：なし\n", "先手の持駒：金　歩二\n")), "b.kif", &err);
  ASSERT_TRUE(written);
  // The file says the defender holds nothing while pieces are left over, so the reader widens the
  // hand and flags it. The other file gives the defender all the rest, so nothing is widened.
  EXPECT_TRUE(written->defenderHandWidened);
  EXPECT_FALSE(kif->defenderHandWidened);
}

TEST(ProblemReader, MalformedFormsAreRefusedWithTheirLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
    // Counted from 1; 0 means the refusal belongs to the text as a whole, as for an empty file or
    // a missing board.
    int line;
    std::string reason;  // a part of the reason
  };
  // Each copy of kRows below breaks one thing, so a single reason can apply: a rank missing, a
  // rank too many, an unknown piece, a row one square short.
  std::vector<std::string> eight(kRows.begin(), kRows.end() - 1);
  std::vector<std::string> ten = kRows;
  ten.push_back(E);
  std::vector<std::string> badPiece = kRows;
  badPiece[3] = "・・・・象・・・・";
  std::vector<std::string> shortRow = kRows;
  shortRow[5] = "・・・・・・・・";
  const std::string kif = bod(kRows);
  const std::vector<Case> cases = {
      {"a truncated board", bod(eight), "", 12, "ends after 8 ranks"},
      {"a board cut off at the end of the file", kif.substr(0, kif.find("|一\n") + 5), "", 4, "ends after 1 ranks"},
      {"a bad piece", bod(badPiece), "", 7, "a bad piece '象'"},
      {"a row of eight squares", bod(shortRow), "", 9, "8 squares"},
      {"a tenth rank", bod(ten), "", 13, "a tenth rank"},
      {"a hand over the pieces there are", bod(kRows, "後手の持駒：なし\n", "先手の持駒：飛三\n"), "", 14, "more 飛"},
      {"hands together over the pieces", bod(kMateRows, "後手の持駒：歩十七\n", "先手の持駒：歩\n"), "", 3, "more 歩"},
      {"an unknown encoding", "\x81\xFF\xFE\x80 abc\n", "x.kif", 1, "unknown encoding"},
      {"Shift_JIS in a .kifu", sjis(kif), "x.kifu", 1, "not UTF-8"},
      {"an empty file", "", "", 0, "empty"},
      {"only blank lines", "\n \n\t\n", "", 0, "empty"},
      {"a binary file",
       std::string("\x7F"
                   "ELF\x02\x01\x01\x00\x00",
                   9) +
           "\n\n",
       "", 1, "binary"},
      {"moves of an illegal move", bod(kMateRows, "", "先手の持駒：金\n") + "手数----指手--\n   1 ５五金打\n", "", 15,
       "not a legal move"},
      {"a KIF without a board", "表題：盤なし\n手合割：平手\n", "", 0, "no board diagram"},
      {"CSA tenth rank", csaBoard(kMateCsa) + "P10 *  *  *  *  *  *  *  *  * \n", "", 10, "tenth rank"},
      {"CSA bad piece", "P1 *  *  *  *  *  *  *  * -XX\n", "", 1, "bad piece"},
      {"CSA truncated board", csaBoard({kMateCsa[0], C, kMateCsa[2]}) + "P+00KI\n", "", 4, "ends after 3 ranks"},
      {"CSA game start", "PI\n+\n", "", 1, "whole game"},
      {"SFEN two pawns on a file", "8k/9/9/9/9/9/8P/8P/9 b G 1", "", 1, "two black pawns"},
      {"SFEN pawn on the last rank", "P7k/9/9/9/9/9/9/9/9 b G 1", "", 1, "can never move"},
      {"SFEN the attacker's king", "8k/9/9/9/9/9/9/9/K8 b G 1", "", 1, "no king"},
      {"SFEN two defender kings", "7kk/9/9/9/9/9/9/9/9 b G 1", "", 1, "king"},
      {"SFEN the defender in check, attacker to move", "8k/8P/9/9/9/9/9/9/9 b G 1", "", 1, "already in check"},
      {"SFEN defender to move", "8k/9/8P/9/9/9/9/9/9 w G 1", "", 1, "defender is to move"},
      {"SFEN hands over the pieces", "8k/9/8P/9/9/9/9/9/9 b G2r2b4g4s4n4l17p 1", "", 1, "more 金"},
  };
  for (const auto& c : cases) {
    ReadError err;
    auto p = readProblem(c.bytes, c.name, &err);
    // p is not used further, so EXPECT suffices and the remaining cases still run.
    EXPECT_FALSE(p) << c.what;
    EXPECT_EQ(err.line, c.line) << c.what << ": " << err.text();
    EXPECT_NE(err.reason.find(c.reason), std::string::npos) << c.what << ": " << err.text();
  }
}

TEST(ProblemReader, FilesTooLargeOrMissingAreRefusedBeforeReading) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("velmora-problems-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto big = dir / "big.kif";
  {
    // Seeking to the last byte and writing only that one gives a file of exactly 50 MiB without
    // producing its contents. The block closes the stream, so the full size is there before the
    // reader looks.
    std::ofstream f(big, std::ios::binary);
    f.seekp(50 * 1024 * 1024 - 1);
    f.put('\n');
  }
  ReadError err;
  EXPECT_FALSE(readProblemFile(big.string(), &err));
  EXPECT_EQ(err.line, 0);
  EXPECT_NE(err.reason.find("larger than"), std::string::npos) << err.text();
  EXPECT_FALSE(readProblemFile((dir / "none.kif").string(), &err));
  EXPECT_NE(err.reason.find("cannot be opened"), std::string::npos) << err.text();
  std::filesystem::remove_all(dir);
}

TEST(ProblemReader, KeysFollowThePositionNotTheFile) {
  ReadError err;
  auto a = readProblem(kMateSfen, "a.sfen", &err);
  // Same position as the first but with move number 7 instead of 1, which must not change the key;
  // the third differs only in the piece in hand, which must.
  auto b = readProblem("position sfen 8k/9/8P/9/9/9/9/9/9 b G 7", "", &err);
  auto c = readProblem("8k/9/8P/9/9/9/9/9/9 b S 1", "", &err);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(problemKey(a->start), problemKey(b->start));
  EXPECT_NE(problemKey(a->start), problemKey(c->start));
  EXPECT_EQ(problemKey(a->start).size(), 17u);
}
