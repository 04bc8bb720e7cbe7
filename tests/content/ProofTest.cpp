// The proof of the built-in content: the tables have the forms the app reads,
// they are exactly what the works source generates, every work is an exact
// mate, and every road the app's judging lets a player take is sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "contentgen/Analyzer.h"
#include "contentgen/AppBoard.h"
#include "contentgen/BuiltIn.h"
#include "contentgen/Catalogue.h"
#include "contentgen/Commentary.h"
#include "contentgen/Proof.h"
#include "contentgen/Source.h"
#include "contentgen/Tables.h"
#include "model/AnswerCut.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "oracle/SimpleAnalyzer.h"

using namespace velmora;
using namespace velmora::contentgen;
using velmora::oracle::makeSimpleAnalyzer;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr unsigned long long kNodeLimit = 2'000'000;

std::string joined(const std::vector<std::string>& problems, size_t max = 8) {
  std::string s;
  for (size_t i = 0; i < problems.size() && i < max; ++i) s += "\n  " + problems[i];
  if (problems.size() > max) s += "\n  ... " + std::to_string(problems.size() - max) + " more";
  return s;
}

// The first element where two lists differ, as text; empty when equal.
std::string firstDifference(const WorkData::PerWork& built, const WorkData::PerWork& source) {
  for (size_t i = 0; i < std::max(built.size(), source.size()); ++i) {
    const std::string a = i < built.size() ? built[i] : "(none)";
    const std::string b = i < source.size() ? source[i] : "(none)";
    if (a != b) return "element " + std::to_string(i) + ": built \"" + a + "\", source gives \"" + b + "\"";
  }
  return "";
}

}  // namespace

TEST(BuiltInContent, TablesHaveTheFormsTheAppReads) {
  int previous = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    EXPECT_TRUE(checkForms(w, i + 1).empty()) << joined(checkForms(w, i + 1));
    EXPECT_GE(w.work.progressCnt, previous) << "work " << i + 1 << " is shorter than the work before it";
    previous = w.work.progressCnt;
  }
}

// The proof reads the answer lines through the app's own cut, so no length written in a table,
// however wrong, makes it walk other lines than the app's. A text without "@" is cut by
// progressCnt; with 0 or less the app keeps it whole, and so does the proof.
TEST(BuiltInContent, TheProofWalksTheLinesTheAppCuts) {
  auto solver = makeTsumeAnalyzer(kNodeLimit);
  const WorkTables single = builtInWork(3);  // one line, no "@"
  ASSERT_EQ(single.work.answer.find('@'), std::string::npos);
  for (int cnt : {-7, -1, 0, single.work.progressCnt, 1000}) {
    WorkTables w = single;
    w.work.progressCnt = cnt;
    AnswerCut cut;
    cut.answerCsv = w.work.answer;
    cut.progressCnt = cnt;
    cut.devideAnswerCsv();
    ASSERT_EQ(appAnswerLines(w.work.answer, cnt), cut.answerHand) << cnt;
    ASSERT_EQ(cut.answerKindCnt, 1) << cnt;
    ProofStats stats;
    const auto problems = proveAppRoads(w, *solver, stats);
    EXPECT_TRUE(problems.empty()) << "progressCnt " << cnt << ":" << joined(problems);
    EXPECT_EQ(stats.sequences, 1) << cnt;
  }
  // Cut by a length shorter than the line, the app plays two halves, and the proof walks those.
  WorkTables w = single;
  w.work.progressCnt = 3;
  ProofStats stats;
  const auto problems = proveAppRoads(w, *solver, stats);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.front().find("judged solving but does not mate"), std::string::npos) << problems.front();
}

// The notation and the reading of a line ask the core how far a piece reaches; the app's board
// asks its own movement rules. On every position the commentary shows, the two agree for every
// piece on the board and every square.
TEST(BuiltInContent, TheCoreReachesWhereTheAppsMovementRulesReach) {
  AppBoard app;
  long long asked = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i)
    for (const std::string& csv : builtInWork(i).descriptionCsv) {
      ASSERT_TRUE(app.load(csv));
      const Position pos = app.position();
      for (const KomaMc* k : app.board().pieces()) {
        if (k->xybn.size() != 4 || code::isInHand(k->xybn)) continue;
        const Square from{code::fileOf(k->xybn), code::rankOf(k->xybn)};
        for (int f = 1; f <= 9; ++f)
          for (int r = 1; r <= 9; ++r) {
            if (Square{f, r} == from) continue;
            ++asked;
            ASSERT_EQ(pos.reaches(from, Square{f, r}), k->isMovable(f, r))
                << "work " << i + 1 << " km" << k->komaNumber << " " << k->xybn << " to " << f << r;
          }
      }
    }
  EXPECT_GT(asked, 100000);
}

TEST(BuiltInContent, TablesEqualWhatTheWorksSourceGenerates) {
  std::vector<SourceWork> works;
  std::string error;
  ASSERT_TRUE(readWorks(VELMORA_WORKS_DIR, works, &error)) << error;
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  std::vector<WorkTables> generated;
  ASSERT_TRUE(buildAll(works, *analyzer, generated, &error)) << error;
  ASSERT_EQ(generated.size(), size_t(WorkData::kWorkCnt));
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables built = builtInWork(i);
    const WorkTables& g = generated[size_t(i)];
    const std::string at = "work " + std::to_string(i + 1) + " (run the content-regenerate target): ";
    EXPECT_EQ(built.work.title, g.work.title) << at;
    EXPECT_EQ(built.work.position, g.work.position) << at;
    EXPECT_EQ(built.work.answer, g.work.answer) << at;
    EXPECT_EQ(built.work.progressCnt, g.work.progressCnt) << at;
    EXPECT_EQ(built.work.level, g.work.level) << at;
    EXPECT_EQ(built.work.arrayFlg, g.work.arrayFlg) << at;
    EXPECT_EQ(firstDifference(built.descriptionCsv, g.descriptionCsv), "") << at << "descriptionCsv";
    EXPECT_EQ(firstDifference(built.descriptionData, g.descriptionData), "") << at << "descriptionData";
    EXPECT_EQ(firstDifference(built.descriptionSelection, g.descriptionSelection), "") << at << "descriptionSelection";
    EXPECT_EQ(firstDifference(built.missAnswerCsv, g.missAnswerCsv), "") << at << "missAnswerCsv";
    EXPECT_EQ(firstDifference(built.missArrowCsv, g.missArrowCsv), "") << at << "missArrowCsv";
    EXPECT_EQ(firstDifference(built.missHintCsv, g.missHintCsv), "") << at << "missHintCsv";
  }
}

TEST(BuiltInContent, EveryWorkIsAnExactMateOfItsLength) {
  if (kSanitized) GTEST_SKIP() << "the exact solve of fifty works is proven in the release build";
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  long long nodes = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    ProofStats stats;
    const auto problems = proveLines(builtInWork(i), *analyzer, stats);
    EXPECT_TRUE(problems.empty()) << "work " << i + 1 << ":" << joined(problems);
    nodes += stats.nodes;
  }
  RecordProperty("solverNodes", std::to_string(nodes));
}

TEST(BuiltInContent, EveryRoadTheAppAcceptsIsSound) {
  // Legality is asked of two move generators written apart: the solver's and
  // the plain one of the content tools.
  auto solver = makeTsumeAnalyzer(kNodeLimit);
  auto plain = makeSimpleAnalyzer();
  long long sequences = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    ProofStats stats;
    auto problems = proveAppRoads(w, *solver, stats);
    EXPECT_TRUE(problems.empty()) << "work " << i + 1 << ":" << joined(problems);
    sequences += stats.sequences;
    ProofStats again;
    problems = proveAppRoads(w, *plain, again);
    EXPECT_TRUE(problems.empty()) << "work " << i + 1 << " (plain move generator):" << joined(problems);
    EXPECT_EQ(again.sequences, stats.sequences) << "work " << i + 1;
  }
  EXPECT_GE(sequences, WorkData::kWorkCnt);
  RecordProperty("acceptedSequences", std::to_string(sequences));
}

// The converse of the road proof: a player who mates, by any road the app lets them take, is
// never told the answer is wrong. One test a work, so that ctest spreads them over the cores.
class EveryCorrectMate : public ::testing::TestWithParam<int> {};

TEST_P(EveryCorrectMate, IsAccepted) {
  const int i = GetParam();
  auto solver = makeTsumeAnalyzer(kNodeLimit);
  ProofStats stats;
  const auto problems = proveEveryMateAccepted(builtInWork(i), *solver, stats);
  EXPECT_TRUE(problems.empty()) << "work " << i + 1 << ":" << joined(problems);
  EXPECT_GT(stats.refused, 0) << "work " << i + 1 << ": no refused check was examined";
  RecordProperty("refusedChecks", std::to_string(stats.refused));
}

INSTANTIATE_TEST_SUITE_P(BuiltInContent, EveryCorrectMate, ::testing::Range(0, WorkData::kWorkCnt),
                         [](const ::testing::TestParamInfo<int>& work) {
                           char name[16];
                           std::snprintf(name, sizeof name, "w%02d", work.param + 1);
                           return std::string(name);
                         });

#if defined(VELMORA_WITH_COMPOSER)
#include "composer/Checker.h"
#include "composer/Composer.h"
#include "contentgen/Notation.h"
#include "contentgen/Themes.h"

// The composer's checker gives the full verdict: no dual before the last
// move, no superfluous piece, the defender's replies the longest resistance,
// and the same lines as stored.
// One test a work, so that ctest spreads the slowest part of the proof over the cores.
class TheComposersChecker : public ::testing::TestWithParam<int> {};

TEST_P(TheComposersChecker, AcceptsTheWork) {
  if (kSanitized) GTEST_SKIP() << "the checker's full verdict runs in the release build";
  const int i = GetParam();
  const WorkTables w = builtInWork(i);
  AppBoard codes;
  std::string error;
  ASSERT_TRUE(codes.load(w.work.position, &error)) << error;
  const std::string sfen = withFullDefenderHand(codes.position()).toSfenWithHands();
  const std::optional<composer::Position> p = composer::Position::fromSfen(sfen, &error);
  ASSERT_TRUE(p) << "work " << i + 1 << ": " << sfen << ": " << error;
  const composer::Verdict v = composer::check(*p);
  std::string reasons;
  for (const auto& r : v.reasons) reasons += "\n  " + r;
  EXPECT_TRUE(v.accepted) << "work " << i + 1 << ": " << composer::rejectName(v.reject) << reasons;
  EXPECT_EQ(v.length, w.work.progressCnt) << "work " << i + 1;
  EXPECT_EQ(composer::answerText(v.lines), w.work.answer) << "work " << i + 1;
}

// A title names what the player sees at the start, never anything of the solution (the
// composer's rule); and what it names, the starting position shows (told here from the
// position itself, apart from the composer's reading of it).
TEST(BuiltInContent, TitlesNameOnlyWhatTheStartShows) {
  std::vector<SourceWork> works;
  std::string error;
  ASSERT_TRUE(readWorks(VELMORA_WORKS_DIR, works, &error)) << error;
  ASSERT_EQ(works.size(), size_t(WorkData::kWorkCnt));
  static const std::vector<std::string> counts = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  std::set<std::string> titles;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const std::string& title = w.work.title;
    const std::string at = "work " + std::to_string(i + 1) + " 「" + title + "」";
    EXPECT_TRUE(titles.insert(title).second) << at << " twice";
    const std::optional<composer::Position> start = composer::Position::fromSfen(works[size_t(i)].sfen, &error);
    ASSERT_TRUE(start) << at << ": " << error;
    std::string usi;
    for (const std::string& code : works[size_t(i)].lines.front()) usi += shogi::toUsi(moveOf(code)) + " ";
    std::vector<composer::Move> line;
    ASSERT_TRUE(composer::parseLine(*start, usi, line)) << at;
    EXPECT_EQ(composer::titleGivesAway(*start, line, title), "") << at;

    const Position& pos = works[size_t(i)].start;
    auto has = [&](const std::string& part) { return title.find(part) != std::string::npos; };
    const auto k = defenderKing(pos);
    ASSERT_TRUE(k.has_value());
    const auto [kf, kr] = *k;
    int guards = 0, attackers = handTotal(pos, kAttacker);
    std::set<std::string> onBoard;
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r) {
        const Piece p = pieceAt(pos, f, r);
        if (p.empty() || kindOf(p) == 8) continue;
        if (sideOf(p) == kDefender) {
          ++guards;
        } else {
          ++attackers;
          onBoard.insert(kindOf(p) == 6 && !isPromoted(p)  ? "飛車"
                         : kindOf(p) == 1 && isPromoted(p) ? "と金"
                                                           : kindName(kindOf(p), isPromoted(p)));
        }
      }
    const bool edge = kf == 1 || kf == 9;
    if (has("隅の玉")) {
      EXPECT_TRUE(edge && (kr == 1 || kr == 9)) << at;
    }
    if (has("端の玉")) {
      EXPECT_TRUE(edge && kr != 1 && kr != 9) << at;
    }
    if (has("中段玉")) {
      EXPECT_TRUE(kr >= 4 && kr <= 6) << at;
    }
    if (has("右辺の玉")) {
      EXPECT_TRUE(kf >= 2 && kf <= 3) << at;
    }
    if (has("左辺の玉")) {
      EXPECT_TRUE(kf >= 7 && kf <= 8) << at;
    }
    if (has("中央の玉")) {
      EXPECT_TRUE(kf >= 4 && kf <= 6) << at;
    }
    if (has("段目の玉")) {
      EXPECT_TRUE(has(counts[size_t(kr)] + "段目の玉")) << at;
    }
    if (has("持駒なし") || has("盤上の駒だけ")) {
      EXPECT_EQ(handTotal(pos, kAttacker), 0) << at;
    }
    if (has("枚") && has("持駒")) {
      EXPECT_TRUE(has("持駒" + counts[size_t(handTotal(pos, kAttacker))] + "枚")) << at;
    }
    if (has("持駒は")) {
      EXPECT_TRUE(has(handText(pos).substr(0, handText(pos).size() - std::string("。").size()))) << at;
    }
    if (has("守り駒なし") || has("裸の玉")) {
      EXPECT_EQ(guards, 0) << at;
    }
    if (has("守り駒") && has("枚")) {
      EXPECT_TRUE(has("守り駒" + counts[size_t(guards)] + "枚")) << at;
    }
    if (has("攻め駒")) {
      EXPECT_TRUE(has("攻め駒" + counts[size_t(std::min(attackers, 9))] + "枚")) << at;
    }
    if (has("盤上に")) {
      std::string named = title.substr(title.find("盤上に") + std::string("盤上に").size());
      for (size_t cut; (cut = named.find("・")) != std::string::npos;) {
        EXPECT_TRUE(onBoard.count(named.substr(0, cut))) << at << ": " << named.substr(0, cut);
        named = named.substr(cut + std::string("・").size());
      }
      EXPECT_TRUE(onBoard.count(named)) << at << ": " << named;
    }
    if (has("龍と馬")) {
      EXPECT_TRUE(onBoard.count("龍") && onBoard.count("馬")) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltInContent, TheComposersChecker, ::testing::Range(0, WorkData::kWorkCnt),
                         [](const ::testing::TestParamInfo<int>& work) {
                           char name[16];
                           std::snprintf(name, sizeof name, "w%02d", work.param + 1);
                           return std::string(name);
                         });
#endif

// No two works play the same solution, nor one the mirror image of the other, nor do more than
// three end in the same picture.
TEST(BuiltInContent, NoTwoWorksAreTwins) {
  std::vector<SourceWork> works;
  std::string error;
  ASSERT_TRUE(readWorks(VELMORA_WORKS_DIR, works, &error)) << error;
  std::map<std::string, int> bySolution;
  std::map<std::string, std::vector<int>> byPicture;
  for (const SourceWork& w : works) {
    const std::string s = solutionSignature(w.start, w.lines.front());
    EXPECT_TRUE(bySolution.emplace(s, w.id).second) << "w" << w.id << " plays the solution of w" << bySolution[s];
    byPicture[matingPicture(w.start, w.lines.front())].push_back(w.id);
  }
  for (const auto& [picture, ids] : byPicture) {
    std::string list;
    for (int id : ids) list += " w" + std::to_string(id);
    EXPECT_LE(ids.size(), 3u) << picture << ":" << list;
  }
}

// What the twin test calls the same: the works a gold on the board or in hand told apart, the
// mirror image of a line, and lines that end alike but play otherwise.
TEST(Catalogue, TwinsAreToldApart) {
  struct Case {
    const char* sfenA;
    const char* lineA;
    const char* sfenB;
    const char* lineB;
    bool sameSolution, samePicture;
  };
  const Case cases[] = {
      // the gold that goes to 8d starts on 7e, or in hand
      {"2G6/k8/B8/9/2G6/9/9/9/9 b GS2rbg3s4n4l18p 1", "S*8c 9b8c 7e8d 8c9b G*8b",
       "9/k8/B8/3N5/9/9/9/9/9 b 2GS2rb2g3s3n4l18p 1", "S*8c 9b8c G*8d 8c9b G*8b", true, true},
      // one line in the mirror of the other, ending with another piece
      {"k8/9/4B4/3N5/9/6B2/9/9/9 b G2r3g4s3n4l18p 1", "3f8a+ 9a8a 5c7a+ 8a9b G*9c 9b9a 7a8b",
       "R8/5B2k/6L2/9/9/9/9/9/9 b Grb3g4s4n3l18p 1", "9a2a+ 1b2a 4b3a+ 2a1b G*1c 1b1a 1c2b", true, false},
      // the same horse mate in the corner after another line
      {"k1+B6/9/9/G1B6/9/9/9/9/9 b 2r3g4s4n4l18p 1", "7d9b+ 9a9b 9d9c 9b9a 7a8b",
       "k8/9/4B4/3N5/9/6B2/9/9/9 b G2r3g4s3n4l18p 1", "3f8a+ 9a8a 5c7a+ 8a9b G*9c 9b9a 7a8b", false, true},
  };
  for (const Case& c : cases) {
    auto lineOf = [](const char* sfen, const char* usi, Position& start) {
      start = *shogi::fromSfen(sfen, nullptr);
      std::vector<std::string> codes;
      Position p = start;
      std::string rest = usi;
      for (size_t at = 0; at < rest.size();) {
        const size_t end = std::min(rest.find(' ', at), rest.size());
        const auto m = shogi::fromUsi(p, rest.substr(at, end - at));
        EXPECT_TRUE(m.has_value()) << usi;
        if (!m) break;
        codes.push_back(shogi::moveCode(*m));
        p.apply(*m);
        at = end + 1;
      }
      return codes;
    };
    Position a, b;
    const auto la = lineOf(c.sfenA, c.lineA, a), lb = lineOf(c.sfenB, c.lineB, b);
    EXPECT_EQ(solutionSignature(a, la) == solutionSignature(b, lb), c.sameSolution) << c.lineA << " / " << c.lineB;
    EXPECT_EQ(matingPicture(a, la) == matingPicture(b, lb), c.samePicture) << c.lineA << " / " << c.lineB;
  }
}

// The difficulty figures in content/README.md are the works' own, and within one length the
// order climbs by them.
TEST(BuiltInContent, DifficultyTableIsTheWorksOwn) {
  std::vector<SourceWork> works;
  std::string error;
  ASSERT_TRUE(readWorks(VELMORA_WORKS_DIR, works, &error)) << error;
  auto analyzer = makeTsumeAnalyzer(50'000'000);
  std::vector<Difficulty> figures;
  for (const SourceWork& w : works) {
    Difficulty d;
    ASSERT_TRUE(measureDifficulty(w, *analyzer, d, &error)) << w.file << ": " << error;
    figures.push_back(d);
  }
  for (size_t i = 1; i < works.size(); ++i) {
    ASSERT_LE(works[i - 1].progressCnt, works[i].progressCnt) << "w" << works[i].id;
    if (works[i - 1].progressCnt == works[i].progressCnt) {
      EXPECT_LE(figures[i - 1].score(), figures[i].score()) << "w" << works[i].id << " is easier than the work before";
    }
  }
  std::ifstream in(VELMORA_CONTENT_README);
  ASSERT_TRUE(in) << VELMORA_CONTENT_README;
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(readme.find(difficultyTable(works, figures)), std::string::npos)
      << "content/README.md lacks today's table:\n"
      << difficultyTable(works, figures);
}
