// The solver's judgement of a check the compiled answer lines do not hold: on small problems of
// our own with more correct checks than the tables keep, every check that mates within the plies
// left is proven a mate with a line that mates in time, and every other check is refuted.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "contentgen/AppBoard.h"
#include "problems/CheckJudgement.h"
#include "problems/Compile.h"
#include "problems/ProblemFile.h"

using namespace velmora::problems;
using shogi::Move;
using shogi::Position;

namespace {

// A king in the corner behind its own knight: seventeen different checks mate at once.
const char* const kSeventeenMates = "7nk/9/6SSS/9/9/9/9/9/9 b RBGSL 1";
// Three plies: eight first checks drive the king into that corner, where many checks mate.
const char* const kThreePlies = "7n1/8k/9/6SSS/9/9/9/9/9 b RBGSL 1";

Position startOf(const char* sfen) {
  ReadError err;
  auto p = readProblem(sfen, "", &err);
  EXPECT_TRUE(p) << err.text();
  return p ? p->start : Position();
}

std::vector<std::string> codes(const std::vector<Move>& line) {
  std::vector<std::string> out;
  for (Move m : line) out.push_back(shogi::moveCode(m));
  return out;
}

// `line` played from `pos` is legal and ends in mate.
bool matesAlong(Position pos, const std::vector<Move>& line) {
  for (Move m : line) {
    if (!pos.isLegal(m)) return false;
    pos.apply(m);
  }
  return pos.inCheck(shogi::White) && !pos.hasEvasion();
}

// Each check from the position after `before` (moves from the start), judged with `left` plies
// left after it, against the truth `mates`.
void judgeEveryCheck(const char* sfen, const std::vector<Move>& before, int left,
                     const std::function<bool(const Position& after)>& mates, int* correct) {
  Position pos = startOf(sfen);
  for (Move m : before) pos.apply(m);
  shogi::MoveList checks;
  pos.generateChecks(checks);
  *correct = 0;
  for (Move c : checks) {
    Position after = pos;
    after.apply(c);
    std::vector<Move> played = before;
    played.push_back(c);
    const CheckJudgement j = judgeCheck(startOf(sfen), codes(played), left, 2'000'000);
    const bool truth = mates(after);
    const std::string what = std::string(sfen) + " " + shogi::moveCode(c);
    ASSERT_NE(j.verdict, CheckVerdict::Undecided) << what;
    EXPECT_EQ(j.verdict == CheckVerdict::Mate, truth) << what;
    if (j.verdict != CheckVerdict::Mate) continue;
    ++*correct;
    EXPECT_LE(static_cast<int>(j.line.size()), left) << what;
    EXPECT_TRUE(matesAlong(after, j.line)) << what;
  }
}

}  // namespace

TEST(CheckJudgement, EveryFirstCheckThatMatesInTimeIsProvenAndNoOther) {
  for (const char* sfen : {kSeventeenMates, kThreePlies}) {
    const Position start = startOf(sfen);
    const tsume::SolveResult s = tsume::solve(start);
    ASSERT_EQ(s.status, tsume::Status::Mate) << sfen;
    ASSERT_TRUE(s.lengthExact) << sfen;
    const auto& firsts = s.firstMovesKeepingLength;
    int correct = 0;
    judgeEveryCheck(
        sfen, {}, s.length - 1,
        [&](const Position& after) {
          return std::any_of(firsts.begin(), firsts.end(), [&](Move m) {
            Position p = start;
            p.apply(m);
            return p.key() == after.key();
          });
        },
        &correct);
    EXPECT_EQ(correct, static_cast<int>(firsts.size())) << sfen;

    // The tables hold fewer: the board must ask for the rest.
    ReadError err;
    const Compiled c = compileProblem(*readProblem(sfen, "", &err), "x", CompileOptions{}, nullptr);
    ASSERT_EQ(c.outcome, Outcome::Playable) << sfen;
    const auto lines = velmora::contentgen::appAnswerLines(c.tables.work.answer, c.tables.work.progressCnt);
    std::vector<std::string> inTables;
    for (const auto& l : lines)
      if (std::find(inTables.begin(), inTables.end(), l.front()) == inTables.end()) inTables.push_back(l.front());
    EXPECT_TRUE(c.linesCut) << sfen;
    EXPECT_LT(inTables.size(), firsts.size()) << sfen;
    if (std::string(sfen) == kSeventeenMates) {
      EXPECT_EQ(firsts.size(), 17u);
    }
  }
}

TEST(CheckJudgement, EveryCheckAtTheLastPlyIsJudgedAsTheBoardSeesIt) {
  const Position start = startOf(kThreePlies);
  const tsume::SolveResult s = tsume::solve(start);
  ASSERT_EQ(s.length, 3);
  int correct = 0;
  judgeEveryCheck(
      kThreePlies, {s.mainLine[0], s.mainLine[1]}, 0,
      [](const Position& after) { return after.inCheck(shogi::White) && !after.hasEvasion(); }, &correct);
  EXPECT_GT(correct, 1);
}

TEST(CheckJudgement, ARuleBreakingOrLateCheckIsNoMate) {
  // A pawn dropped to mate, and a mate one ply too long.
  EXPECT_EQ(judgeCheck(startOf("7nk/9/7SS/9/9/9/9/9/9 b P 1"), {"01120"}, 0, 1000).verdict, CheckVerdict::NoMate);
  EXPECT_EQ(judgeCheck(startOf(kThreePlies), {"14230"}, 0, 100000).verdict, CheckVerdict::NoMate);
  EXPECT_EQ(judgeCheck(startOf(kThreePlies), {"14231"}, 2, 100000).verdict, CheckVerdict::Mate);
}

TEST(CheckJudgement, TheWorkerAnswersOffThreadStopsAtOnceAndDigsDeeperWhenAskedAgain) {
  const Position start = startOf(kThreePlies);
  {
    CheckWorker w(start, 100000);
    w.ask({"14231"}, 2);
    std::optional<CheckJudgement> j;
    for (int i = 0; i < 2000 && !(j = w.take()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->verdict, CheckVerdict::Mate);
    EXPECT_FALSE(w.busy());
  }
  // Four pieces against a bare king: far beyond the first limit.
  const Position open = startOf("9/9/9/9/4k4/9/9/9/9 b 2R2B 1");
  CheckWorker w(open, 2000);
  w.ask({"06530"}, 10);
  std::optional<CheckJudgement> j;
  for (int i = 0; i < 5000 && !(j = w.take()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(j);
  EXPECT_EQ(j->verdict, CheckVerdict::Undecided);
  EXPECT_EQ(w.lastLimit(), 2000u);
  w.ask({"06530"}, 10);
  EXPECT_EQ(w.lastLimit(), 4000u);
  // A question under way is dropped by a new one, by cancel() and by the end of the worker.
  CheckWorker big(open, 500'000'000);
  big.ask({"06530"}, 30);
  EXPECT_TRUE(big.busy());
  const auto t0 = std::chrono::steady_clock::now();
  big.cancel();
  EXPECT_FALSE(big.busy());
  EXPECT_FALSE(big.take());
  big.ask({"06530"}, 30);
  {
    CheckWorker gone(open, 500'000'000);
    gone.ask({"06530"}, 30);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}
