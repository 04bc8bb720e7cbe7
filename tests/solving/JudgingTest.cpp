// Judging against the answer lines, the defender's replies, refused moves,
// solved handling and wrong checking lines with their explanation or animation.

#include "SolvingFixture.h"

namespace velmora::testing {
namespace {

class JudgingTest : public BoardTest {
 protected:
  // 1. G*2-1, then the defender's K1-2 after the delay.
  void playFirstMove() {
    tapKoma(32);
    tapSquare(2, 1);
    tick(20);
  }
};

TEST_F(JudgingTest, SolvingAWorkInItsAnswerLine) {
  main.answerCount = "0";
  board().executeAnswer();
  tapKoma(32);
  tapSquare(2, 1);
  EXPECT_EQ(mgr().ansInfo, "05210");
  EXPECT_EQ(mgr().nowAnsKind, 1);
  EXPECT_EQ(mgr().progress, 1);
  EXPECT_EQ(main.sente->text(), mgr().getNowCsv());
  tick(20);
  EXPECT_EQ(mgr().progress, 2);
  EXPECT_EQ(km(39).xybn, "1211");
  EXPECT_EQ(main.gote->text(), mgr().getNowCsv());
  EXPECT_DOUBLE_EQ(main.cursor->x(), 422);  // on the square the king went to
  EXPECT_DOUBLE_EQ(main.cursor->y(), 126 + 54.33 * 1.01);
  EXPECT_EQ(mgr().ansproHands, (std::vector<std::string>{"05210", "11120"}));

  tapKoma(32);
  tapSquare(2, 2);
  EXPECT_EQ(mgr().collectCounter, 1);
  tick(20);
  EXPECT_DOUBLE_EQ(main.cursor->x(), 600);
  EXPECT_EQ(main.bar->currentFrame(), 3);
  EXPECT_TRUE(main.bar->btnNextWork()->visible());
  EXPECT_TRUE(mgr().ansproHands.empty());
  EXPECT_EQ(main.collect[1]->currentFrame(), 2);  // work 1: 1 mod 3
  EXPECT_TRUE(main.collect[1]->isPlaying());
  EXPECT_EQ(main.answerCount, "1");
  EXPECT_EQ(board().nowWorkId, 2);
  EXPECT_EQ(main.calls["displayAneAd"], 0);
  EXPECT_DOUBLE_EQ(main.con->x(), 600);
  EXPECT_EQ(main.graduationFlg, "0");
  EXPECT_EQ(main.storedMissCount, "0");
  EXPECT_TRUE(main.reports.empty());
  // The final position takes no further moves.
  tapKoma(31);
  EXPECT_FALSE(mgr().komaSelectionFlg);

  // The next-work button opens work 2 with a fresh attempt.
  rt::testing::tapClip(stage(), *main.bar->btnNextWork());
  EXPECT_EQ(main.calls["onBtnNextWork"], 1);
  EXPECT_EQ(board().workIdTxt()->text(), "2");
  EXPECT_EQ(main.bar->currentFrame(), 2);
  EXPECT_EQ(km(32).xybn, "0001");
  EXPECT_TRUE(mgr().tebanFlg);
  EXPECT_FALSE(main.fromListFlg);
}

TEST_F(JudgingTest, TheSecondLineAcceptsItsOwnMateAndTheLinesCanTradePlaces) {
  openFromList(1);
  playFirstMove();
  tapKoma(31);
  tapSquare(2, 2);  // G3-2-2-2: line 2's third move
  EXPECT_EQ(mgr().nowAnsKind, 2);
  EXPECT_EQ(mgr().collectCounter, 1);
}

TEST_F(JudgingTest, ResultClipAndAdvertsFollowTheWorkNumber) {
  struct Case {
    int work;
    int clip;  // index of collect_mc, collect_mc2, collect_mc3
    int aneDraws;
    int barFrame;
  } cases[] = {{4, 1, 0, 3}, {5, 2, 0, 3}, {6, 0, 0, 3}, {10, 1, 1, 3}, {40, 1, 1, 3}, {50, 2, 0, 4}};
  for (const auto& c : cases) {
    FakeMain m;
    m.board->executeAnswerFromUnit(c.work);
    auto& a = m.board->answerMgr;
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(32));
    rt::testing::tap(*m.stage(), layout::squareOrigin(2, 1).x + 26, layout::squareOrigin(2, 1).y + 27);
    rt::testing::ticks(*m.stage(), 20);
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(32));
    rt::testing::tap(*m.stage(), layout::squareOrigin(2, 2).x + 26, layout::squareOrigin(2, 2).y + 27);
    rt::testing::ticks(*m.stage(), 20);
    ASSERT_EQ(a.collectCounter, 0) << c.work;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.collect[i]->currentFrame(), i == c.clip ? 2 : 1) << c.work;
    EXPECT_EQ(m.calls["displayAneAd"], c.aneDraws) << c.work;
    EXPECT_EQ(m.bar->currentFrame(), c.barFrame) << c.work;
    const bool last = c.work == 50;
    EXPECT_DOUBLE_EQ(m.con->x(), last ? 108 : 600) << c.work;
    EXPECT_EQ(m.graduationFlg, last ? "1" : "0") << c.work;
    EXPECT_EQ(m.review->currentFrame(), last ? 2 : 1) << c.work;
    EXPECT_EQ(m.bar->btnNextWork()->visible(), !last) << c.work;
    // Opened from the list: the solved count only rises.
    EXPECT_EQ(m.answerCount, std::to_string(c.work)) << c.work;
    EXPECT_EQ(m.board->nowWorkId, c.work + 1) << c.work;
  }
}

TEST_F(JudgingTest, ARefusedMoveIsTakenBackAndItsPieceSelectedAgain) {
  openFromList(1);
  board().missCount = 2;
  playFirstMove();
  const std::string before = mgr().getNowCsv();
  tapKoma(31);
  tapSquare(4, 2);  // gold 3-2 to 4-2: no line, no check
  EXPECT_EQ(board().missCount, 3);
  EXPECT_EQ(main.storedMissCount, "3");
  EXPECT_EQ(main.alertCheck->currentFrame(), 2);
  EXPECT_TRUE(main.alertCheck->isPlaying());
  EXPECT_EQ(mgr().getNowCsv(), before);
  EXPECT_EQ(mgr().progress, 2);
  EXPECT_EQ(mgr().ansInfo, "05210");
  EXPECT_EQ(mgr().ansproHands, (std::vector<std::string>{"05210", "11120"}));
  EXPECT_TRUE(mgr().tebanFlg);
  EXPECT_FALSE(mgr().naruFlg);
  // The same piece is selected again with its squares lit.
  EXPECT_TRUE(mgr().komaSelectionFlg);
  EXPECT_EQ(mgr().selectionKomaNumber, 31);
  EXPECT_EQ(mgr().selectionXybn, "3201");
  EXPECT_EQ(msFrame(4, 2), 2);
  EXPECT_DOUBLE_EQ(main.cursor->x(), 422 - 2 * 52.26);
  EXPECT_TRUE(main.reports.empty());
  EXPECT_EQ(main.calls["tutorialUnCollect"], 0);
  // The attempt goes on: the mate still solves it.
  tapSquare(2, 2);
  EXPECT_EQ(mgr().nowAnsKind, 2);
  // The warning comes back to rest on its own.
  tick(40);
  EXPECT_EQ(main.alertCheck->currentFrame(), 1);
  EXPECT_FALSE(main.alertCheck->isPlaying());
}

TEST_F(JudgingTest, ARefusedPromotedCaptureComesBackUnpromotedWithTheCapturedPiece) {
  openFromList(3);
  const std::string before = mgr().getNowCsv();
  tapKoma(35);
  tapSquare(6, 3);
  rt::testing::tapClip(stage(), *main.prompt->btnNari());  // "67631": no line, no check
  EXPECT_EQ(main.storedMissCount, "1");
  EXPECT_EQ(mgr().getNowCsv(), before);
  EXPECT_EQ(km(35).currentFrame(), 6);  // unpromoted rook picture again
  EXPECT_EQ(mgr().selectionKomaNumber, 35);
  EXPECT_EQ(mgr().progress, 0);
}

TEST_F(JudgingTest, ARefusedDropSelectsTheSameHandPieceAgain) {
  openFromList(3);
  tapKoma(38);
  tapKoma(32);
  tapKoma(32);  // the gold, written "0001" like the bishop
  tapSquare(5, 5);
  EXPECT_EQ(mgr().selectionKomaNumber, 32);
  EXPECT_EQ(km(32).xybn, "0001");
  EXPECT_EQ(mgr().selectionXybn, "0001");
  EXPECT_EQ(msFrame(5, 5), 2);
}

TEST_F(JudgingTest, AWrongCheckWithAnExplanation) {
  openFromList(7);
  playFirstMove();
  tapKoma(1);
  tapSquare(1, 3);  // pawn 1-4 to 1-3, unpromoted: check, but no line plays it
  rt::testing::tapClip(stage(), *main.prompt->btnFuNari());
  EXPECT_EQ(main.storedMissCount, "1");
  EXPECT_EQ(main.calls["tutorialUnCollect"], 1);
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0], "7:05210_11120_14130");
  // The panel on frame 2 (rank 3), its text, the two marks; no delay runs.
  EXPECT_EQ(main.panel->currentFrame(), 2);
  EXPECT_EQ(main.panel->descriptionTxt()->text(), "歩で王手をしても玉は2三へ逃げます。");
  EXPECT_TRUE(main.panel->btnRetry()->visible());
  EXPECT_EQ(main.arrows[0]->currentFrame(), 26);
  EXPECT_EQ(main.arrows[1]->currentFrame(), 28);
  EXPECT_DOUBLE_EQ(main.arrows[2]->x(), -1000);
  EXPECT_EQ(mgr().uncollectCounter, 0);
  EXPECT_EQ(main.unCollect->currentFrame(), 1);
  EXPECT_TRUE(mgr().ansproHands.empty());
  EXPECT_EQ(mgr().selectionXybn, "");
  EXPECT_EQ(main.calls["displayAd"], 4);
  // Nothing moves while the panel is up.
  tick(60);
  tapKoma(31);
  EXPECT_FALSE(mgr().komaSelectionFlg);
  EXPECT_EQ(km(1).xybn, "1301");
}

TEST_F(JudgingTest, CloseAndRetryBothRestartTheWork) {
  for (bool retry : {false, true}) {
    FakeMain m;
    m.board->executeAnswerFromUnit(1);
    auto& a = m.board->answerMgr;
    auto tapSq = [&](int x, int y) {
      rt::testing::tap(*m.stage(), layout::squareOrigin(x, y).x + 26, layout::squareOrigin(x, y).y + 27);
    };
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(32));
    tapSq(2, 1);
    rt::testing::ticks(*m.stage(), 20);
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(1));
    tapSq(1, 3);
    rt::testing::tapClip(*m.stage(), *m.prompt->btnFuNari());
    ASSERT_EQ(m.panel->currentFrame(), 2);
    rt::testing::tapClip(*m.stage(), retry ? *m.panel->btnRetry() : *m.panel->btnClose());
    EXPECT_EQ(m.panel->currentFrame(), 1) << retry;
    EXPECT_EQ(m.mainBoard().getNowCsv(), mateInThree().record.position) << retry;
    EXPECT_TRUE(a.tebanFlg) << retry;
    EXPECT_EQ(a.progress, 0) << retry;
    for (KomaArrowMc* arrow : m.arrows) {
      EXPECT_EQ(arrow->currentFrame(), 1) << retry;
      EXPECT_DOUBLE_EQ(arrow->x(), -1000) << retry;
    }
    EXPECT_TRUE(m.board->komaLocationFlg);
    // A new attempt runs normally.
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(32));
    tapSq(2, 1);
    EXPECT_EQ(a.nowAnsKind, 1) << retry;
    EXPECT_EQ(a.ansproHands, std::vector<std::string>{"05210"}) << retry;
  }
}

TEST_F(JudgingTest, AWrongCheckWithoutAnExplanationAnimatesAndRestartsAfterTheDelay) {
  openFromList(1);
  tapKoma(32);
  tapSquare(1, 2);  // G*1-2: check, no line, no explanation
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0], "1:05120");
  EXPECT_EQ(main.panel->currentFrame(), 1);
  EXPECT_EQ(main.unCollect->currentFrame(), 2);
  EXPECT_TRUE(main.unCollect->upFlg);
  EXPECT_EQ(mgr().uncollectCounter, 1);
  tick(19);
  EXPECT_EQ(km(32).xybn, "1201");
  EXPECT_FALSE(mgr().tebanFlg);
  tick(1);
  EXPECT_EQ(main.mainBoard().getNowCsv(), mateInThree().record.position);
  EXPECT_TRUE(mgr().tebanFlg);
  EXPECT_EQ(mgr().uncollectCounter, 0);
  EXPECT_DOUBLE_EQ(main.cursor->x(), 600);
  // The animation comes to rest on frame 1 by itself.
  tick(40);
  EXPECT_EQ(main.unCollect->currentFrame(), 1);
  EXPECT_FALSE(main.unCollect->isPlaying());
  // The same wrong line again: a second report with the same value.
  tapKoma(32);
  tapSquare(1, 2);
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_EQ(main.reports[1], main.reports[0]);
  EXPECT_EQ(main.storedMissCount, "2");
}

TEST_F(JudgingTest, LeavingDuringTheWrongAnswerDelayFreezesIt) {
  openFromList(1);
  tapKoma(32);
  tapSquare(1, 2);
  tick(5);
  stage().keyDown(rt::Key::Back);
  tick(40);
  EXPECT_DOUBLE_EQ(km(32).x(), 800);  // still parked: no restart happened
  openFromList(1);
  EXPECT_EQ(mgr().uncollectCounter, 0);
  EXPECT_TRUE(mgr().tebanFlg);
}

TEST_F(JudgingTest, TheBackKeyWithThePanelUpHidesItAndResetsTheMarks) {
  openFromList(1);
  playFirstMove();
  tapKoma(1);
  tapSquare(1, 3);
  rt::testing::tapClip(stage(), *main.prompt->btnFuNari());
  ASSERT_EQ(main.panel->currentFrame(), 2);
  stage().keyDown(rt::Key::Back);
  EXPECT_EQ(main.panel->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(main.arrows[0]->x(), -1000);
  EXPECT_FALSE(main.panel->btnClose()->visible());
}

TEST_F(JudgingTest, CheckByAPieceOtherThanTheOneMoved) {
  struct Case {
    const char* name;
    std::map<int, std::string> placed;
    int koma, toX, toY;
    bool check;
  } cases[] = {
      // The gold steps off the bishop's diagonal: the bishop on 3-3 sees 1-1.
      {"discovered by a bishop", {{31, "2201"}, {37, "3301"}, {39, "1111"}}, 31, 2, 3, true},
      // The pawn stays on the lance's file: the lance is still blocked.
      {"lance still blocked", {{1, "1501"}, {19, "1901"}, {39, "1111"}}, 1, 1, 4, false},
  };
  for (const auto& c : cases) {
    WorkContent w = mateInThree();
    w.record.position = positionCsv(c.placed);
    w.record.answer = "99990_";
    w.record.progressCnt = 1;
    FakeMain m;
    TableWorkSource works({w});
    m.board->setWorkSource(&works);
    m.board->executeAnswerFromUnit(1);
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(c.koma));
    const rt::Point o = layout::squareOrigin(c.toX, c.toY);
    rt::testing::tap(*m.stage(), o.x + 26, o.y + 27);
    EXPECT_EQ(m.reports.size(), c.check ? 1u : 0u) << c.name;
    EXPECT_EQ(m.alertCheck->currentFrame(), c.check ? 1 : 2) << c.name;
    EXPECT_EQ(m.storedMissCount, "1") << c.name;
  }
}

// The per-ply walk over the lines, on lines given directly.
TEST_F(JudgingTest, PerPlyMatchingWalksTheLinesInOrder) {
  auto line = [](int moves, const std::string& tag) {
    std::vector<std::string> l;
    for (int i = 0; i < moves; ++i) l.push_back(tag + std::to_string(i));
    l.push_back("");
    return l;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> lines;
    int progress;
    std::string move;
    int expected;
  } cases[] = {
      {"first of two equal lines", {line(3, "a"), line(3, "a")}, 1, "a0", 1},
      {"second line's own move", {line(3, "a"), line(3, "b")}, 1, "b0", 2},
      {"changing lines later", {line(5, "a"), {"a0", "a1", "x2", "b3", "x4", ""}}, 3, "x2", 2},
      {"no match", {line(3, "a"), line(3, "b")}, 1, "c0", 0},
      // 15, 15, 13, 13 moves: at ply 15 the walk stops at line 3.
      {"stops at a shorter line", {line(15, "a"), line(15, "b"), line(13, "c"), line(15, "d")}, 15, "d14", 0},
      {"reaches a longer line before it", {line(15, "a"), line(15, "b"), line(13, "c")}, 15, "b14", 2},
      // A line whose empty element stands at the judged index does not stop it.
      {"empty element keeps walking", {line(4, "a"), line(7, "b")}, 5, "b4", 2},
  };
  for (const auto& c : cases) {
    AnswerMgr& a = mgr();
    a.answerHand = c.lines;
    a.answerKindCnt = static_cast<int>(c.lines.size());
    a.progress = c.progress;
    a.ansInfo = c.move;
    a.arrayFlg.reset();
    a.nowAnsKind = 0;
    EXPECT_EQ(a.getHandCollect(), c.expected) << c.name;
  }
  // The full-sequence variant (a record flag no work sets) compares the whole
  // played sequence once a line has been chosen.
  AnswerMgr& a = mgr();
  a.answerHand = {line(5, "a"), {"a0", "a1", "x2", "a3", "a4", ""}};
  a.answerKindCnt = 2;
  a.arrayFlg = 1;
  a.nowAnsKind = 1;
  a.progress = 5;
  a.ansInfo = "a4";
  a.ansproHands = {"a0", "a1", "x2", "a3", "a4"};
  EXPECT_EQ(a.getHandCollect(), 2);
  a.ansproHands = {"a0", "a1", "y2", "a3", "a4"};
  EXPECT_EQ(a.getHandCollect(), 0);
}

}  // namespace
}  // namespace velmora::testing
