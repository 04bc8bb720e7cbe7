// Opening works, the title and button bars, the square highlights, the
// per-frame driver's delays and leaving the board.

#include "SolvingFixture.h"

namespace velmora::testing {
namespace {

TEST_F(BoardTest, AnswerButtonOnFreshInstallOpensWorkOneWithItsBars) {
  board().executeAnswer();
  EXPECT_EQ(board().currentFrame(), 2);
  EXPECT_EQ(board().nowWorkId, 1);
  EXPECT_FALSE(main.fromListFlg);
  EXPECT_EQ(board().workIdTxt()->text(), "1");
  EXPECT_EQ(board().lvTxt()->text(), "2");
  EXPECT_EQ(board().progressCntTxt()->text(), "３手詰");
  EXPECT_EQ(board().titleTxt()->text(), "金の捨て場");
  EXPECT_EQ(main.bar->currentFrame(), 2);
  EXPECT_TRUE(main.bar->btnBack()->visible());
  EXPECT_FALSE(main.bar->btnNextWork()->visible());
  // The work is laid out and attached: its pieces stand where their codes say.
  EXPECT_TRUE(board().komaLocationFlg);
  EXPECT_EQ(km(39).xybn, "1111");
  EXPECT_DOUBLE_EQ(km(39).x(), 422);
  EXPECT_EQ(main.mainBoard().kcTxt(5)->text(), "1");
  EXPECT_TRUE(board().isDriverAttached());
  // The banner: when the board shows, when the work opens, when solving starts.
  EXPECT_EQ(main.calls["displayAd"], 3);
  EXPECT_EQ(mgr().answerKindCnt, 2);
  EXPECT_EQ(stage().keyListenerCount(), 1u);
}

TEST(TsumeLengthText, FullWidthDigitsThenTheWordForMate) {
  const std::pair<int, const char*> cases[] = {{1, "１手詰"},    {5, "５手詰"},       {9, "９手詰"}, {13, "１３手詰"},
                                               {20, "２０手詰"}, {105, "１０５手詰"}, {0, "０手詰"}};
  for (const auto& [plies, text] : cases) EXPECT_EQ(tsumeLengthText(plies), text) << plies;
}

TEST_F(BoardTest, InOrderOpeningFollowsTheSolvedCountAndWrapsAfterFifty) {
  struct Case {
    const char* name;
    std::string solved, storedMiss;
    int work, missCount;
    std::string storedAfter;
  } cases[] = {
      {"fresh", "0", "0", 1, 0, "0"},
      {"after 49", "49", "7", 50, 7, "7"},
      {"after 50 wraps", "50", "7", 1, 0, "0"},
      {"damaged count", "x", "3", 1, 3, "3"},
  };
  for (const auto& c : cases) {
    FakeMain m;
    m.answerCount = c.solved;
    m.storedMissCount = c.storedMiss;
    m.board->executeAnswer();
    EXPECT_EQ(m.board->nowWorkId, c.work) << c.name;
    EXPECT_EQ(m.board->missCount, c.missCount) << c.name;
    EXPECT_EQ(m.storedMissCount, c.storedAfter) << c.name;
  }
}

TEST_F(BoardTest, ListOpeningKeepsMissCountAndWrapsLargeNumbers) {
  board().missCount = 4;
  openFromList(51);
  EXPECT_TRUE(main.fromListFlg);
  EXPECT_EQ(board().nowWorkId, 1);
  EXPECT_EQ(board().missCount, 4);
  openFromList(3);
  EXPECT_EQ(board().workIdTxt()->text(), "3");
  EXPECT_EQ(board().titleTxt()->text(), "成りの稽古");
}

TEST_F(BoardTest, CommentaryFromListLoadsTheWorkWithoutTheBoard) {
  board().executeDescriptionFromUnit(3);
  EXPECT_EQ(board().nowWorkId, 3);
  EXPECT_EQ(board().title, "成りの稽古");
  EXPECT_EQ(board().descriptionData.size(), 1u);
  EXPECT_EQ(board().currentFrame(), 1);
  EXPECT_FALSE(board().komaLocationFlg);
  EXPECT_EQ(main.calls["onBtnDescription"], 1);
  EXPECT_EQ(mgr().workId, 0);  // the answer state is untouched
}

TEST_F(BoardTest, HiddenBoardShowsAndTakesNothing) {
  EXPECT_EQ(board().currentFrame(), 1);
  EXPECT_FALSE(board().workTitleBarMc()->visible());
  EXPECT_FALSE(board().ms(5, 5)->visible());
  EXPECT_EQ(stage().hitTest({240, 300}), nullptr);
}

TEST_F(BoardTest, HighlightsOfAPieceOnTheBoardAndOfADrop) {
  openFromList(1);
  tapKoma(31);  // gold 3-2
  ASSERT_TRUE(mgr().komaSelectionFlg);
  // Gold 3-2 reaches 2-1, 3-1, 4-1, 2-2, 4-2 and 3-3, all empty.
  for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {4, 1}, {2, 2}, {4, 2}, {3, 3}}) EXPECT_EQ(msFrame(x, y), 2) << x << y;
  EXPECT_EQ(msFrame(3, 2), 3);  // its own square
  EXPECT_EQ(countMs(2), 6);
  EXPECT_EQ(countMs(3), 75);

  tapKoma(32);  // the gold in hand: every empty square, occupied ones not
  EXPECT_EQ(mgr().selectionKomaNumber, 32);
  EXPECT_EQ(countMs(2), 81 - 3);
  for (auto [x, y] : {std::pair{1, 1}, {3, 2}, {1, 4}}) EXPECT_EQ(msFrame(x, y), 3) << x << y;
  // The cursor stands on the gold's hand slot (slot 5).
  EXPECT_DOUBLE_EQ(main.cursor->x(), 422 - 4 * 52.26);
  EXPECT_DOUBLE_EQ(main.cursor->y(), 631);
}

TEST_F(BoardTest, CaptureReachHighlightsTheDefenderSquare) {
  openFromList(3);
  tapKoma(35);  // rook 6-7 reaches the defender's gold on 6-3 but not beyond
  EXPECT_EQ(msFrame(6, 3), 2);
  EXPECT_EQ(msFrame(6, 2), 3);
  EXPECT_EQ(msFrame(6, 8), 2);
  EXPECT_EQ(msFrame(9, 7), 2);
  tapKoma(38);  // the bishop in hand: no drop onto the defender's gold
  EXPECT_EQ(msFrame(6, 3), 3);
}

// Each delay fires on exactly the 20th tick after its trigger.
TEST_F(BoardTest, DelaysFireOnTheTwentiethTick) {
  openFromList(1);
  tapKoma(32);
  tapSquare(2, 1);  // accepted: the defender replies after the delay
  EXPECT_FALSE(mgr().tebanFlg);
  EXPECT_EQ(mgr().gyokukataCounter, 1);
  tick(19);
  EXPECT_EQ(km(39).xybn, "1111");
  tick(1);
  EXPECT_EQ(km(39).xybn, "1211");
  EXPECT_EQ(mgr().gyokukataCounter, 0);
  EXPECT_TRUE(mgr().tebanFlg);

  tapKoma(32);
  tapSquare(2, 2);  // the mate: the solved delay
  tick(19);
  EXPECT_EQ(main.calls["workIdPlus"], 0);
  EXPECT_EQ(main.collect[1]->currentFrame(), 1);
  tick(1);
  EXPECT_EQ(main.calls["workIdPlus"], 1);
  EXPECT_EQ(main.collect[1]->currentFrame(), 2);

  // The wrong-answer delay, after a checking move that has no explanation.
  FakeMain m;
  m.board->executeAnswerFromUnit(1);
  rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(32));
  const rt::Point o = layout::squareOrigin(1, 2);
  rt::testing::tap(*m.stage(), o.x + 20, o.y + 20);  // G*1-2: check, no line
  ASSERT_EQ(m.board->answerMgr.uncollectCounter, 1);
  rt::testing::ticks(*m.stage(), 19);
  EXPECT_EQ(m.mainBoard().koma(32)->xybn, "1201");
  rt::testing::ticks(*m.stage(), 1);
  EXPECT_EQ(m.mainBoard().koma(32)->xybn, "0001");
  EXPECT_TRUE(m.board->answerMgr.tebanFlg);
}

TEST_F(BoardTest, DriverErrorsAreLoggedAndNotRepeated) {
  openFromList(1);
  tapKoma(32);
  tapSquare(2, 1);
  // A reply whose piece is not on the board: the driver catches the error.
  mgr().answerHand[0][1] = "55560";
  tick(20);
  ASSERT_EQ(main.doubles.log.lines.size(), 1u);
  EXPECT_TRUE(main.doubles.log.contains("55560"));
  tick(40);
  EXPECT_EQ(main.doubles.log.lines.size(), 1u);
  EXPECT_TRUE(board().isDriverAttached());
}

TEST_F(BoardTest, LeavingDuringTheSolvedDelayDropsTheSolve) {
  openFromList(1);
  tapKoma(32);
  tapSquare(2, 1);
  tick(20);
  tapKoma(32);
  tapSquare(2, 2);
  tick(10);
  stage().keyDown(rt::Key::Back);
  // The board's draw and the main screen's own.
  EXPECT_EQ(main.calls["displayAneAd"], 2);
  EXPECT_EQ(board().currentFrame(), 1);
  EXPECT_FALSE(board().komaLocationFlg);
  EXPECT_FALSE(board().isDriverAttached());
  EXPECT_EQ(stage().keyListenerCount(), 0u);
  EXPECT_DOUBLE_EQ(km(39).x(), 800);
  tick(60);
  EXPECT_EQ(main.calls["workIdPlus"], 0);
  EXPECT_EQ(main.collect[1]->currentFrame(), 1);
  EXPECT_EQ(main.bar->currentFrame(), 1);
  // Opening it again starts a clean attempt: nothing of the old one fires.
  openFromList(1);
  EXPECT_EQ(mgr().collectCounter, 0);
  EXPECT_EQ(mgr().progress, 0);
  tick(40);
  EXPECT_EQ(main.calls["workIdPlus"], 0);
  EXPECT_EQ(km(39).xybn, "1111");
}

TEST_F(BoardTest, LeavingAfterARefusedMoveDetachesEverything) {
  openFromList(1);
  tapKoma(32);
  tapSquare(5, 5);  // no check, no line: refused and taken back
  ASSERT_TRUE(board().komaLocationFlg);
  rt::testing::tapClip(stage(), *main.bar->btnBack());
  EXPECT_EQ(main.calls["onBtnTopBack"], 1);
  EXPECT_FALSE(board().komaLocationFlg);
  EXPECT_FALSE(board().isDriverAttached());
  for (int n = 1; n <= 40; ++n) EXPECT_FALSE(km(n).pressHandler()) << n;
  EXPECT_FALSE(board().pressHandler());
}

TEST_F(BoardTest, ANewAttemptShowsNoSquaresLitByASelectionMadeBeforeLeaving) {
  // Found by the monkey: select a piece, leave by the back button, open the
  // work again, and its reachable squares were still lit with nothing selected.
  auto lit = [this] {
    int n = 0;
    for (int x = 1; x <= 9; ++x)
      for (int y = 1; y <= 9; ++y) n += board().ms(x, y)->currentFrame() != 1;
    return n;
  };
  openFromList(1);
  tapKoma(32);
  ASSERT_TRUE(mgr().komaSelectionFlg);
  ASSERT_GT(lit(), 0);
  rt::testing::tapClip(stage(), *main.bar->btnBack());
  openFromList(1);
  EXPECT_FALSE(mgr().komaSelectionFlg);
  EXPECT_EQ(lit(), 0);
}

TEST_F(BoardTest, HintButtonGoesUpToTheMainScreen) {
  openFromList(1);
  rt::testing::tapClip(stage(), *board().hintMc());
  EXPECT_EQ(main.calls["onBtnHint"], 1);
  EXPECT_FALSE(mgr().komaSelectionFlg);
}

TEST_F(BoardTest, OtherKeysAreIgnored) {
  openFromList(1);
  stage().keyDown(rt::Key::Other);
  EXPECT_EQ(board().currentFrame(), 2);
  EXPECT_EQ(main.calls["onBtnTopBack"], 0);
}

}  // namespace
}  // namespace velmora::testing
