// Taps into moves: tap geometry, selection and deselection, placing,
// capturing, dropping and promotion.

#include "SolvingFixture.h"

namespace velmora::testing {
namespace {

TEST(TapGeometry, FilesAndRanksFromBoardUnits) {
  struct Case {
    double at;
    int expected;
  } files[] = {{450, 1}, {400, 2}, {479, 1}, {1000, 1}, {425, 1}, {424.9, 2}, {8, 9}, {6, 10}},
    ranks[] = {{150, 1}, {123.9, 0}, {124, 1}, {178.8, 1}, {179, 2}, {617.8, 9}, {620, 10}};
  for (auto c : files) EXPECT_EQ(AnswerMgr::getClickX(c.at), c.expected) << "x " << c.at;
  for (auto c : ranks) EXPECT_EQ(AnswerMgr::getClickY(c.at), c.expected) << "y " << c.at;
}

TEST_F(BoardTest, TapsOffTheBoardPlaceNothing) {
  openFromList(1);
  tapKoma(32);
  const std::string before = mgr().getNowCsv();
  for (auto [x, y] : {std::pair{6.0, 300.0}, {300.0, 123.9}, {300.0, 620.0}}) rt::testing::tap(stage(), x, y);
  EXPECT_EQ(mgr().getNowCsv(), before);
  EXPECT_TRUE(mgr().komaSelectionFlg);
  EXPECT_EQ(mgr().progress, 0);
}

TEST_F(BoardTest, SelectDeselectAndSwitch) {
  openFromList(1);
  tapKoma(31);
  EXPECT_TRUE(mgr().komaSelectionFlg);
  EXPECT_EQ(mgr().selectionXybn, "3201");
  EXPECT_DOUBLE_EQ(main.cursor->x(), 422 - 2 * 52.26);
  EXPECT_DOUBLE_EQ(main.cursor->y(), 126 + 54.33 * 1.01);
  // A second tap on it reaches the piece through the cursor's centre.
  tapKoma(31);
  EXPECT_FALSE(mgr().komaSelectionFlg);
  EXPECT_EQ(mgr().selectionXybn, "");
  EXPECT_DOUBLE_EQ(main.cursor->x(), 600);
  EXPECT_EQ(countMs(1), 81);
  // Another attacker piece takes the selection over; nothing moves.
  tapKoma(31);
  tapKoma(1);
  EXPECT_EQ(mgr().selectionKomaNumber, 1);
  EXPECT_EQ(km(31).xybn, "3201");
  EXPECT_EQ(mgr().progress, 0);
  // A click on the cursor's ring deselects too.
  rt::testing::tap(stage(), main.cursor->x() + 5, main.cursor->y() + 20);
  EXPECT_FALSE(mgr().komaSelectionFlg);
  // A defender piece with nothing selected does nothing.
  tapKoma(39);
  EXPECT_FALSE(mgr().komaSelectionFlg);
}

TEST_F(BoardTest, RefusedTargetsKeepTheSelection) {
  openFromList(3);
  tapKoma(35);      // rook 6-7
  tapSquare(6, 2);  // beyond the defender gold
  tapSquare(5, 6);  // not on its lines
  tapKoma(1);       // own piece: selects it instead
  EXPECT_EQ(mgr().selectionKomaNumber, 1);
  tapKoma(38);  // bishop in hand
  tapKoma(31);  // the defender's gold: no drop onto it
  EXPECT_EQ(km(31).xybn, "6311");
  EXPECT_EQ(mgr().selectionKomaNumber, 38);
  EXPECT_EQ(mgr().progress, 0);
}

// Promotion: forced, prompted on frames 2 and 3, never for drops and golds.
TEST_F(BoardTest, PromotionForcedOrPromptedByRanks) {
  struct Case {
    const char* name;
    int koma;
    int toX, toY;
    int promptFrame;    // 0: no prompt
    std::string after;  // the piece's code after the move, before judging
  } cases[] = {
      {"pawn to rank 1 is forced", 1, 1, 1, 0, "1102"},
      {"lance to rank 1 is forced", 19, 2, 1, 0, "2102"},
      {"knight to rank 2 is forced", 23, 4, 2, 0, "4202"},
      {"lance to rank 2 asks on frame 2", 19, 2, 2, 2, "2201"},
      {"silver from rank 3 to 4 asks on frame 2", 27, 4, 4, 2, "4401"},
      {"bishop from rank 2 to 6 asks on frame 3", 37, 4, 6, 3, "4601"},
      {"gold drop never asks", 32, 5, 2, 0, "5201"},
  };
  for (const auto& c : cases) {
    FakeMain m;
    m.board->executeAnswerFromUnit(3);
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(c.koma));
    const rt::Point o = layout::squareOrigin(c.toX, c.toY);
    rt::testing::tap(*m.stage(), o.x + 26, o.y + 27);
    const AnswerMgr& a = m.board->answerMgr;
    EXPECT_EQ(m.prompt->displayFlg, c.promptFrame != 0) << c.name;
    EXPECT_EQ(m.prompt->currentFrame(), c.promptFrame ? c.promptFrame : 1) << c.name;
    if (c.promptFrame) {
      EXPECT_TRUE(m.prompt->btnNari()->visible()) << c.name;
      EXPECT_EQ(a.progress, 0) << c.name;
      EXPECT_EQ(m.mainBoard().koma(c.koma)->xybn, c.after) << c.name;
    } else {
      // Judged at once: the judged position holds the piece as moved.
      const auto at = static_cast<std::size_t>(c.koma - 1) * 5;
      ASSERT_GE(m.sente->text().size(), at + 4) << c.name;
      EXPECT_EQ(m.sente->text().substr(at, 4), c.after) << c.name;
    }
  }
}

TEST_F(BoardTest, PromptButtonsFinishTheMove) {
  openFromList(3);
  tapKoma(27);
  tapSquare(4, 4);
  ASSERT_EQ(main.prompt->currentFrame(), 2);
  // While the prompt is up nothing else is selected or placed, and the
  // cursor's click does nothing.
  tapKoma(1);
  EXPECT_EQ(mgr().selectionKomaNumber, 27);
  rt::testing::tap(stage(), main.cursor->x() + 5, main.cursor->y() + 20);
  EXPECT_EQ(mgr().selectionXybn, "5301");
  rt::testing::tapClip(stage(), *main.prompt->btnNari());
  EXPECT_FALSE(main.prompt->displayFlg);
  EXPECT_EQ(main.prompt->currentFrame(), 1);
  EXPECT_FALSE(main.prompt->btnNari()->visible());
  EXPECT_EQ(km(27).xybn, "4402");
  EXPECT_EQ(mgr().ansInfo, "53441");
  EXPECT_EQ(mgr().nowAnsKind, 4);

  FakeMain m;
  m.board->executeAnswerFromUnit(3);
  rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(27));
  const rt::Point o = layout::squareOrigin(4, 4);
  rt::testing::tap(*m.stage(), o.x + 26, o.y + 27);
  rt::testing::tapClip(*m.stage(), *m.prompt->btnFuNari());
  EXPECT_EQ(m.mainBoard().koma(27)->xybn, "4401");
  EXPECT_EQ(m.board->answerMgr.ansInfo, "53440");
  EXPECT_EQ(m.board->answerMgr.nowAnsKind, 5);
}

TEST_F(BoardTest, CancelAfterACaptureRestoresThePosition) {
  openFromList(3);
  const std::string before = mgr().getNowCsv();
  tapKoma(35);
  tapKoma(31);  // the rook takes the defender's gold on 6-3 (through the piece)
  ASSERT_TRUE(main.prompt->displayFlg);
  EXPECT_EQ(km(31).xybn, "0501");
  EXPECT_EQ(main.mainBoard().kcTxt(5)->text(), "2");
  rt::testing::tapClip(stage(), *main.prompt->btnNariCancel());
  EXPECT_EQ(main.calls["tutorialNariCancel"], 1);
  EXPECT_FALSE(main.prompt->displayFlg);
  EXPECT_EQ(mgr().getNowCsv(), before);
  EXPECT_EQ(km(31).xybn, "6311");
  EXPECT_DOUBLE_EQ(km(31).y(), 127 + 2 * 54.33 * 1.01);
  EXPECT_EQ(main.mainBoard().kcTxt(5)->text(), "1");
  EXPECT_FALSE(mgr().komaSelectionFlg);
  EXPECT_TRUE(mgr().tebanFlg);
  EXPECT_EQ(mgr().progress, 0);
  EXPECT_TRUE(board().komaLocationFlg);
  // Still attached: the capture can be made again and finished unpromoted.
  tapKoma(35);
  tapSquare(6, 3);
  rt::testing::tapClip(stage(), *main.prompt->btnFuNari());
  EXPECT_EQ(mgr().ansInfo, "67630");
  EXPECT_EQ(km(35).xybn, "6301");
}

TEST_F(BoardTest, TwoHandPiecesWrittenAlikeTakeTwoTaps) {
  openFromList(3);
  tapKoma(38);  // bishop "0001"
  EXPECT_EQ(mgr().selectionKomaNumber, 38);
  EXPECT_DOUBLE_EQ(main.cursor->x(), 422 - 5 * 52.26);  // bishop slot 6
  tapKoma(32);                                          // gold "0001": the same code, so this deselects
  EXPECT_FALSE(mgr().komaSelectionFlg);
  EXPECT_EQ(mgr().selectionXybn, "");
  tapKoma(32);
  EXPECT_TRUE(mgr().komaSelectionFlg);
  EXPECT_EQ(mgr().selectionKomaNumber, 32);
  EXPECT_EQ(mgr().selectionKomaKindNumber, 5);
  // The drop's code takes the kind from the piece, not from "0001".
  tapSquare(5, 5);
  EXPECT_EQ(mgr().oldAnsproHands.size(), 0u);
  EXPECT_EQ(main.sente->text().substr(31 * 5, 4), "5501");
}

TEST_F(BoardTest, NoSelectionWhileTheReplyIsPending) {
  openFromList(1);
  tapKoma(32);
  tapSquare(2, 1);
  ASSERT_FALSE(mgr().tebanFlg);
  tapKoma(31);
  EXPECT_FALSE(mgr().komaSelectionFlg);
  tapSquare(3, 1);
  EXPECT_EQ(km(31).xybn, "3201");
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The cursor marks the square the defender just moved to; a tap on that
// piece still reaches it, so it can be captured.
TEST_F(BoardTest, ThePieceTheDefenderJustMovedCanBeTakenThroughTheCursor) {
  WorkContent w = mateInThree();
  w.record.position = positionCsv({{35, "5901"}, {31, "4111"}, {39, "1111"}});
  w.record.answer = "59520_41420_52421_";
  w.record.progressCnt = 3;
  TableWorkSource works({w});
  board().setWorkSource(&works);
  openFromList(1);
  tapKoma(35);
  tapSquare(5, 2);
  rt::testing::tapClip(stage(), *main.prompt->btnFuNari());
  tick(20);
  ASSERT_EQ(km(31).xybn, "4211");
  ASSERT_DOUBLE_EQ(main.cursor->x(), km(31).x());
  tapKoma(35);
  tapKoma(31);  // under the cursor's ring
  EXPECT_EQ(km(31).xybn, "0501");
  ASSERT_TRUE(main.prompt->displayFlg);
  rt::testing::tapClip(stage(), *main.prompt->btnNari());
  EXPECT_EQ(km(35).xybn, "4202");
  EXPECT_EQ(mgr().collectCounter, 1);
}

}  // namespace
}  // namespace velmora::testing
