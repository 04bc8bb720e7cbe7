// The proof of the built-in content: the tables have the forms the app reads,
// they are exactly what the works source generates, every work is an exact
// mate, and every road the app's judging lets a player take is sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "contentgen/AppBoard.h"
#include "contentgen/BuiltIn.h"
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

// A title names a theme of the work, never a square of its solution nor the piece or the kind
// of its first move; and what it names, the main line plays (told here from the line itself,
// apart from the composer's reading of it).
TEST(BuiltInContent, TitlesGiveNothingAwayAndFitTheLine) {
  std::vector<SourceWork> works;
  std::string error;
  ASSERT_TRUE(readWorks(VELMORA_WORKS_DIR, works, &error)) << error;
  ASSERT_EQ(works.size(), size_t(WorkData::kWorkCnt));
  std::set<std::string> titles;
  int sacrificeTitles = 0;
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

    // The facts, from the content tools' own reading of the main line.
    Position pos = works[size_t(i)].start;
    const bool handAtStart = handTotal(pos, kAttacker) > 0;
    std::vector<std::pair<size_t, std::string>> sacs;  // ply of the move given up, the piece's name
    bool doubleCheck = false, discovered = false;
    std::vector<std::string> nonPromoted;
    const auto& moves = works[size_t(i)].lines.front();
    Move last{};
    Piece lastPiece{};
    for (size_t k = 0; k < moves.size(); ++k) {
      const Move m = *shogi::fromMoveCode(moves[k]);
      if (k % 2 == 0) {
        const Piece mover =
            m.isDrop() ? pieceOf(dropKind(m), kAttacker, false) : pieceAt(pos, m.from().file, m.from().rank);
        if (isNonPromotion(pos, m, kAttacker)) nonPromoted.push_back(kindName(kindOf(mover), false));
        Position after = pos;
        after.apply(m);
        const CheckKind c = m.isDrop() ? CheckKind::Direct : checkKind(after, m);
        doubleCheck |= c == CheckKind::Double;
        discovered |= c == CheckKind::Discovered;
        last = m;
        lastPiece = m.promote() ? pieceOf(kindOf(mover), kAttacker, true) : mover;
      } else {
        const Move prev = *shogi::fromMoveCode(moves[k - 1]);
        if (prev.to().file == m.to().file && prev.to().rank == m.to().rank) {
          const Piece p = pieceAt(pos, m.to().file, m.to().rank);
          sacs.push_back({k - 1, kindOf(p) == 6 && !isPromoted(p)  ? "飛車"
                                 : kindOf(p) == 1 && isPromoted(p) ? "と金"
                                                                   : kindName(kindOf(p), isPromoted(p))});
        }
      }
      pos.apply(m);
    }
    auto has = [&](const std::string& part) { return title.find(part) != std::string::npos; };
    size_t run = sacs.empty() ? 0 : 1, best = run;
    for (size_t k = 1; k < sacs.size(); ++k) {
      run = sacs[k].first == sacs[k - 1].first + 2 ? run + 1 : 1;
      best = std::max(best, run);
    }
    static const std::vector<std::string> counts = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (has("捨て")) {
      ++sacrificeTitles;
      EXPECT_FALSE(sacs.empty()) << at << ": nothing is given up";
      if (has("連続")) {
        EXPECT_GE(best, 2u) << at;
      }
      if (has("連発")) {
        EXPECT_TRUE(has("捨て駒" + counts[std::min<size_t>(best, 9)] + "連発")) << at;
      }
      if (has("度の捨て駒")) {
        EXPECT_TRUE(has(counts[std::min<size_t>(sacs.size(), 9)] + "度の")) << at;
      }
      if (!has("連発") && !has("度の捨て駒") && !has("大駒")) {
        bool named = false;
        for (const auto& [ply, name] : sacs) named |= has(name);
        EXPECT_TRUE(named) << at << ": no such piece is given up";
      }
    }
    if (has("両王手")) {
      EXPECT_TRUE(doubleCheck) << at;
    }
    if (has("開き王手")) {
      EXPECT_TRUE(discovered) << at;
    }
    if (has("不成")) {
      bool named = false;
      for (const auto& n : nonPromoted) named |= has(n + "不成");
      EXPECT_TRUE(named) << at;
    }
    auto k = defenderKing(pos);
    ASSERT_TRUE(k.has_value());
    const bool gold = kindOf(lastPiece) == 5;
    if (has("頭金")) {
      EXPECT_TRUE(gold && last.to().file == k->first && last.to().rank == k->second + 1) << at;
    }
    if (has("腹金")) {
      EXPECT_TRUE(gold && last.to().rank == k->second && std::abs(last.to().file - k->first) == 1) << at;
    }
    if (has("尻金")) {
      EXPECT_TRUE(gold && last.to().file == k->first && last.to().rank == k->second - 1) << at;
    }
    if (has("持駒なし") || has("盤上の駒だけ")) {
      EXPECT_FALSE(handAtStart) << at;
    }
    if (has("持駒を使い切る")) {
      EXPECT_TRUE(handAtStart) << at;
    }
    if (has("手の") && !has("王手の")) {
      const size_t n = moves.size();
      const std::string plies =
          (n >= 20 ? counts[n / 10] : "") + (n >= 10 ? "十" : "") + (n % 10 ? counts[n % 10] : "");
      EXPECT_EQ(title.rfind(plies + "手の", 0), 0u) << at;
    }
  }
  // Not mostly "…捨て": the titles vary their ideas.
  EXPECT_LE(sacrificeTitles, 12);
}

INSTANTIATE_TEST_SUITE_P(BuiltInContent, TheComposersChecker, ::testing::Range(0, WorkData::kWorkCnt),
                         [](const ::testing::TestParamInfo<int>& work) {
                           char name[16];
                           std::snprintf(name, sizeof name, "w%02d", work.param + 1);
                           return std::string(name);
                         });
#endif
