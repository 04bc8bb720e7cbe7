// A player's problem with more correct checks than its compiled lines hold, in the real window:
// every check that mates within the plies left is accepted and played to mate against the
// solver's defence, at the first ply and at the last; a check that does not mate is still wrong;
// the clock keeps its rate while the solver judges; an undecided check is taken back, not missed.

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <thread>

#include "AppFixture.h"
#include "Player.h"
#include "model/MainBoard.h"
#include "problems/ProblemFile.h"
#include "solving/AnswerMgr.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ShogibanMc.h"
#include "tsume/tsume.h"
#include "vqt/OwnProblems.h"

using namespace apptest;
namespace problems = velmora::problems;

namespace {

// Seventeen checks mate at once; the tables keep sixteen lines.
const char* const kSeventeenMates = "7nk/9/6SSS/9/9/9/9/9/9 b RBGSL 1";
// Three plies, eight correct first checks, several mates at the last ply; roads that would cross
// cut the tables to six first checks.
const char* const kThreePlies = "7n1/8k/9/6SSS/9/9/9/9/9 b RBGSL 1";

shogi::Position startOf(const char* sfen) {
  problems::ReadError err;
  return problems::readProblem(sfen, "", &err)->start;
}

// Taps on the window, the frame clock stopped and ticked here as fast as the judge allows.
class FastDriver : public Driver {
 public:
  explicit FastDriver(WindowApp& app) : app_(app), clicks_(app) { app.widget.stopClock(); }
  ~FastDriver() override { app_.widget.startClock(); }
  void tap(rt::Point p) override { clicks_.tap(p); }
  // Ticks while judging do not count against `ticks`.
  bool runUntil(const std::function<bool()>& done, int ticks) override {
    const velmora::AnswerMgr& a = app_.v->shogibanMc()->answerMgr;
    QElapsedTimer wall;
    wall.start();
    for (int n = 0; !done() && n <= ticks && wall.elapsed() < 30000;) {
      app_.stage->tick();
      QCoreApplication::processEvents();
      if (a.judging)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else
        ++n;
    }
    return done();
  }

 private:
  WindowApp& app_;
  WindowDriver clicks_;
};

// From a fresh attempt or the position on the board: `move`, then the moves of the line the
// judgement chose (a table's or the solver's) until the solve. "" when it ends solved.
std::string playToMate(velmora::Velmora& v, Driver& d, std::string move, bool* solverJudged = nullptr) {
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  for (int guard = 0; guard < 20; ++guard) {
    if (std::string e = tapMove(v, d, move); !e.empty()) return e;
    if (!d.runUntil([&] { return !a.judging; }, 0)) return "no verdict on " + move;
    if (a.nowAnsKind == 0) return "not accepted: " + move + " at ply " + std::to_string(a.progress);
    if (solverJudged && !a.solverLine.empty()) *solverJudged = true;
    if (a.collectCounter != 0)
      return d.runUntil([&] { return v.workBtnMc()->currentFrame() >= 3; }, 22) ? "" : "no solve after " + move;
    if (!d.runUntil([&] { return a.tebanFlg; }, 22)) return "no reply after " + move;
    const auto& line =
        a.solverLine.empty() ? a.answerHand.at(static_cast<std::size_t>(a.nowAnsKind - 1)) : a.solverLine;
    move = line.at(static_cast<std::size_t>(a.progress));
  }
  return "too many moves";
}

struct OwnJudge : AppTest {
  QString writeSfen(const char* sfen) {
    const QString path = dir.path() + "/p" + QString::number(++files_) + ".sfen";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sfen);
    return path;
  }
  int files_ = 0;
};

// The first moves of the tables' lines.
std::vector<std::string> tableFirsts(const velmora::AnswerMgr& a) {
  std::vector<std::string> out;
  for (const auto& l : a.answerHand)
    if (!l.empty()) out.push_back(l.front());
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// The last of the solver's first moves that keep the length which no line of the tables starts with;
// empty when the tables hold them all.
std::string firstCheckOffTheLines(const velmora::AnswerMgr& a, const tsume::SolveResult& s) {
  std::string off;
  for (shogi::Move m : s.firstMovesKeepingLength)
    if (!contains(tableFirsts(a), shogi::moveCode(m))) off = shogi::moveCode(m);
  return off;
}

}  // namespace

TEST_F(OwnJudge, EveryMateWithinThePliesLeftIsPlayedToTheEndAndNoOther) {
  WindowApp app(false);
  velmora::Velmora& v = *app.v;
  vqt::OwnProblems own(app.widget, v, app.qt.stores);
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  for (const char* sfen : {kSeventeenMates, kThreePlies}) {
    own.openPaths({writeSfen(sfen)});
    ASSERT_TRUE(spinUntil([&] { return v.isOwnWork() && !own.proving(); }, 30000)) << own.statusText().toStdString();
    FastDriver d(app);
    const shogi::Position start = startOf(sfen);
    const tsume::SolveResult s = tsume::solve(start);
    ASSERT_EQ(s.status, tsume::Status::Mate);

    // The first ply: every check the solver finds mating in the length, tables or not.
    const std::vector<std::string> inTables = tableFirsts(a);
    std::vector<std::string> firsts;
    for (shogi::Move m : s.firstMovesKeepingLength) firsts.push_back(shogi::moveCode(m));
    int judged = 0;
    for (const std::string& first : firsts) {
      v.shogibanMc()->displayWork();
      bool bySolver = false;
      EXPECT_EQ(playToMate(v, d, first, &bySolver), "") << sfen << " " << first;
      EXPECT_EQ(bySolver, !contains(inTables, first)) << sfen << " " << first;
      judged += bySolver;
    }
    EXPECT_GT(judged, 0) << sfen << ": the tables alone would have held every mate";

    // The last ply, after the main line's moves before it: each mate accepted and solved, each
    // other check wrong, as the board's own mate test says.
    shogi::Position last = start;
    std::vector<std::string> before;
    for (int i = 0; i + 1 < s.length; ++i) {
      last.apply(s.mainLine[static_cast<std::size_t>(i)]);
      before.push_back(shogi::moveCode(s.mainLine[static_cast<std::size_t>(i)]));
    }
    shogi::MoveList checks;
    last.generateChecks(checks);
    int mates = 0, wrong = 0;
    for (shogi::Move c : checks) {
      shogi::Position after = last;
      after.apply(c);
      const bool mate = !after.hasEvasion();
      if (!mate && wrong > 0) continue;  // one wrong check is enough here
      v.shogibanMc()->displayWork();
      for (std::size_t i = 0; i < before.size(); i += 2) {
        ASSERT_EQ(tapMove(v, d, before[i]), "");
        ASSERT_TRUE(d.runUntil([&] { return a.tebanFlg; }, 22));
      }
      const std::string code = shogi::moveCode(c);
      if (mate) {
        EXPECT_EQ(playToMate(v, d, code), "") << sfen << " " << code;
        ++mates;
        continue;
      }
      const int misses = own.entry(own.count() - 1).misses;
      ASSERT_EQ(tapMove(v, d, code), "");
      ASSERT_TRUE(d.runUntil([&] { return !a.judging; }, 0));
      EXPECT_EQ(a.nowAnsKind, 0) << code;
      EXPECT_TRUE(a.isShowingMiss()) << code;
      EXPECT_EQ(own.entry(own.count() - 1).misses, misses + 1);
      ++wrong;
    }
    EXPECT_GT(mates, 1) << sfen;
    // At the one ply of the first problem every check mates.
    EXPECT_EQ(wrong, s.length > 1 ? 1 : 0) << sfen;

    // A wrong first check: judged, and explained or animated as a table's miss is.
    v.shogibanMc()->displayWork();
    shogi::MoveList firstChecks;
    start.generateChecks(firstChecks);
    bool wrongFirst = false;
    for (shogi::Move c : firstChecks) {
      const std::string code = shogi::moveCode(c);
      if (contains(firsts, code)) continue;
      wrongFirst = true;
      ASSERT_EQ(tapMove(v, d, code), "");
      ASSERT_TRUE(d.runUntil([&] { return !a.judging; }, 0));
      EXPECT_EQ(a.nowAnsKind, 0) << code;
      EXPECT_TRUE(a.isShowingMiss()) << code;
      break;
    }
    EXPECT_EQ(wrongFirst, s.length > 1) << sfen;
  }
  EXPECT_TRUE(collector.requests().empty()) << "no report for a player's problem";
}

TEST_F(OwnJudge, TheClockKeepsItsRateWhileTheSolverJudgesAndInputIsHeld) {
  WindowApp app(false);
  WindowDriver d(app);
  velmora::Velmora& v = *app.v;
  vqt::OwnProblems own(app.widget, v, app.qt.stores);
  own.openPaths({writeSfen(kSeventeenMates)});
  ASSERT_TRUE(spinUntil([&] { return v.isOwnWork() && !own.proving(); }, 30000));
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  const tsume::SolveResult s = tsume::solve(startOf(kSeventeenMates));
  const std::string offLines = firstCheckOffTheLines(a, s);
  ASSERT_FALSE(offLines.empty());

  // The clock makes up for ticks it missed while the test held the thread: let it catch up.
  spinUntil([] { return false; }, 300);
  const auto t0 = app.stage->ticks();
  QElapsedTimer since;
  since.start();
  int queries = 0;
  while (since.elapsed() < 3000) {
    v.shogibanMc()->displayWork();
    QElapsedTimer tap;
    tap.start();
    ASSERT_EQ(tapMove(v, d, offLines), "");
    EXPECT_LT(tap.elapsed(), 200) << "the tap waits for nothing";
    // Until the next tick polls the judge: held, and said so.
    if (a.judging) {
      EXPECT_EQ(v.shogibanMc()->plyTxt()->text(), "判定中…");
      d.tap(squareCentre(3, 3));
      EXPECT_FALSE(a.komaSelectionFlg) << "no piece is picked while judging";
      if (queries == 0) app.shot("own_judge_01_judging");
    }
    ASSERT_TRUE(d.runUntil([&] { return v.workBtnMc()->currentFrame() >= 3; }, 40));
    ++queries;
  }
  const double rate = static_cast<double>(app.stage->ticks() - t0) * 1000.0 / static_cast<double>(since.elapsed());
  EXPECT_NEAR(rate, 18.0, 1.0) << queries << " checks judged";
  app.shot("own_judge_02_solved_off_the_lines");
}

TEST_F(OwnJudge, ACheckTheSolverCannotDecideIsTakenBackWithoutAMissAndSaidSo) {
  WindowApp app(false);
  velmora::Velmora& v = *app.v;
  problems::CompileOptions options;
  options.judgeNodeLimit = 1;  // nothing beyond a mate on the board can be decided
  vqt::OwnProblems own(app.widget, v, app.qt.stores, options);
  own.openPaths({writeSfen(kThreePlies)});
  ASSERT_TRUE(spinUntil([&] { return v.isOwnWork() && !own.proving(); }, 30000));
  FastDriver d(app);
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  const tsume::SolveResult s = tsume::solve(startOf(kThreePlies));
  const std::string offLines = firstCheckOffTheLines(a, s);
  ASSERT_FALSE(offLines.empty());
  const std::string before = v.mainBoard().getNowCsv();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    ASSERT_EQ(tapMove(v, d, offLines), "");
    ASSERT_TRUE(d.runUntil([&] { return !a.judging; }, 0));
    EXPECT_EQ(a.progress, 0);
    EXPECT_TRUE(a.tebanFlg);
    EXPECT_FALSE(a.isShowingMiss());
    EXPECT_EQ(v.mainBoard().getNowCsv(), before) << "the move is taken back";
    EXPECT_TRUE(a.komaSelectionFlg) << "its piece is picked again";
    EXPECT_EQ(own.entry(0).misses, 0);
    EXPECT_NE(v.shogibanMc()->kifuTxt()->text().find("判定できませんでした"), std::string::npos);
    EXPECT_EQ(own.judgeLimit(), attempt == 1 ? 1u : 2u) << "asked again, the solver reads deeper";
    a.backKoma();
  }
  renderStage(v, "own_judge_03_undecided");
}

TEST_F(OwnJudge, OffTheLinesTheHintTheTakeBackAndTheStripFollowTheSolversLine) {
  WindowApp app(false);
  velmora::Velmora& v = *app.v;
  vqt::OwnProblems own(app.widget, v, app.qt.stores);
  own.openPaths({writeSfen(kThreePlies)});
  ASSERT_TRUE(spinUntil([&] { return v.isOwnWork() && !own.proving(); }, 30000));
  FastDriver d(app);
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  const tsume::SolveResult s = tsume::solve(startOf(kThreePlies));
  const std::string offLines = firstCheckOffTheLines(a, s);
  ASSERT_FALSE(offLines.empty());
  const std::string start = v.mainBoard().getNowCsv();

  ASSERT_EQ(tapMove(v, d, offLines), "");
  ASSERT_TRUE(d.runUntil([&] { return a.tebanFlg; }, 22));
  ASSERT_EQ(a.progress, 2);
  ASSERT_EQ(a.solverLine.size(), 4u);  // the check, the reply, the mate, the line's end
  EXPECT_EQ(a.ansproHands.at(1), a.solverLine.at(1)) << "the reply is the solver's";
  EXPECT_EQ(a.hintMove(), a.solverLine.at(2));
  v.shogibanMc()->requestHint();
  EXPECT_EQ(a.hintStage, 1);
  EXPECT_EQ(a.kifu.size(), 2u);
  EXPECT_NE(v.shogibanMc()->kifuTxt()->text().find(a.kifu.at(1)), std::string::npos);
  renderStage(v, "own_judge_04_hint_off_the_lines");

  // Taken back: the start again, on the tables; the same check is judged again and accepted.
  ASSERT_TRUE(v.shogibanMc()->takeBack());
  EXPECT_EQ(v.mainBoard().getNowCsv(), start);
  EXPECT_TRUE(a.solverLine.empty());
  EXPECT_EQ(a.hintMove(), a.answerHand.at(0).at(0));
  EXPECT_EQ(playToMate(v, d, offLines), "");
}
