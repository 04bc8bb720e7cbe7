// The marks of an explanation and the panel's placements.

#include "SolvingFixture.h"

namespace velmora::testing {
namespace {

// A code reads as file and rank of the start, file and rank of the target, then the kind of mark.
// "54651" runs from 5-4 to 6-5 with kind 1: one square each way, so the length is 59.85 times the
// root of 2, or 84.6407. Kinds 1, 2, 3 and 4 select frames 26, 27, 29 and 28; the other last
// digits listed stay on frame 1. "03231" has file 0 and starts off the squares, half a file and
// three ranks from its target.
TEST_F(BoardTest, ArrowGeometry) {
  struct Case {
    const char* code;
    double x, y;
    int frame;
    double height, rotation;
    int komaFrame;  // 0: not asked
  } cases[] = {
      {"54651", 239.09, 317.05655, 26, 84.6407, 225, 0},
      {"23121", 395.87, 262.18325, 26, 84.6407, 45, 0},
      {"25234", 395.87, 371.92985, 28, 66.5, 0, 23},
      {"33313", 343.61, 262.18325, 29, 119.7, 0, 0},
      {"55352", 239.09, 371.92985, 27, 119.7, 90, 0},
      {"55752", 239.09, 371.92985, 27, 119.7, -90, 0},
      {"55540", 239.09, 371.92985, 1, 59.85, 0, 0},
      {"55545", 239.09, 371.92985, 1, 59.85, 0, 0},
      {"55549", 239.09, 371.92985, 1, 59.85, 0, 0},
      {"03231", 369.74, 426.80315, 26, 59.85 * std::sqrt(0.25 + 9), std::atan(0.5 / 3) * 180 / 3.14159265358979, 0},
  };
  for (const auto& c : cases) {
    KomaArrowMc& a = *main.arrows[0];
    // One arrow serves all cases, so it is reset to keep the last rotation and height from leaking
    // into the next.
    a.format();
    a.setPosition(c.code);
    EXPECT_NEAR(a.x(), c.x, 1e-6) << c.code;
    EXPECT_NEAR(a.y(), c.y, 1e-6) << c.code;
    EXPECT_EQ(a.currentFrame(), c.frame) << c.code;
    EXPECT_FALSE(a.isPlaying()) << c.code;
    EXPECT_NEAR(a.height(), c.height, 1e-4) << c.code;
    // The width holds even for turned arrows, so height and width are measured along the arrow,
    // before rotation.
    EXPECT_NEAR(a.width(), 50.9, 1e-9) << c.code;
    EXPECT_NEAR(a.rotation(), c.rotation, 1e-9) << c.code;
    EXPECT_EQ(a.komaMc()->visible(), c.frame == 28) << c.code;
    if (c.komaFrame) {
      EXPECT_EQ(a.komaMc()->currentFrame(), c.komaFrame) << c.code;
    }
  }
}

TEST_F(BoardTest, ArrowResetAndCodesThatDrawNothing) {
  KomaArrowMc& a = *main.arrows[1];
  // Made running into its loop; the loop stays within frames 2 to 25.
  EXPECT_TRUE(a.isPlaying());
  // 60 ticks are more than two rounds of the 24-frame loop, so its wrap is covered.
  tick(60);
  EXPECT_GE(a.currentFrame(), 2);
  EXPECT_LE(a.currentFrame(), 25);
  // Moves, turns and stretches the arrow first, so that format() has something to undo.
  a.setPosition("54651");
  a.format();
  EXPECT_EQ(a.currentFrame(), 1);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_DOUBLE_EQ(a.x(), -1000);
  EXPECT_DOUBLE_EQ(a.rotation(), 0);
  EXPECT_NEAR(a.height(), 66.5, 1e-9);
  for (const char* code : {"0", "", "00000", "xyxyn", "123"}) {
    // No reset between these codes: each must leave the arrow parked at -1000.
    a.setPosition(code);
    EXPECT_DOUBLE_EQ(a.x(), -1000) << code;
    EXPECT_EQ(a.currentFrame(), 1) << code;
  }
}

TEST_F(BoardTest, ExplanationPanelPlacementFollowsTheRank) {
  // A wrong move to rank 5 shows frame 2, to rank 6 frame 3; the first equal
  // slot wins and only three marks are drawn.
  struct Case {
    int rank;
    int frame;
  } cases[] = {{5, 2}, {6, 3}};
  for (auto c : cases) {
    FakeMain m;
    WorkContent w = mateInThree();
    w.record.position = positionCsv({{35, "1901"}, {39, "1111"}});
    // Differs from the move played, so the move is looked up among the wrong answers.
    w.record.answer = "99990_";
    w.record.progressCnt = 1;
    const std::string played = "19" + std::string("1") + std::to_string(c.rank) + "0";
    // The three lists are matched by index: the move is found in slot 1, which then supplies the
    // text and the marks.
    w.missAnswerCsv = {"xyxyn", played};
    w.missHintCsv = {"(ミス解説)", "飛車で王手しても合駒が利きます。"};
    // Four marks for three arrows: the last one is dropped, and arrows[2] gets "14131", which
    // starts on rank 4.
    w.missArrowCsv = {"xyxyn", "12111@13121@14131@15141"};
    TableWorkSource works({w});
    m.board->setWorkSource(&works);
    m.board->executeAnswerFromUnit(1);
    rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(35));
    const rt::Point o = layout::squareOrigin(1, c.rank);
    rt::testing::tap(*m.stage(), o.x + 26, o.y + 27);  // rook up file 1: check
    // Stops here on failure, because reports[0] is read next.
    ASSERT_EQ(m.reports.size(), 1u) << c.rank;
    EXPECT_EQ(m.reports[0], "1:" + played);
    EXPECT_EQ(m.panel->currentFrame(), c.frame) << c.rank;
    EXPECT_EQ(m.panel->descriptionTxt()->text(), "飛車で王手しても合駒が利きます。");
    EXPECT_TRUE(m.panel->descriptionTxt()->visible());
    for (KomaArrowMc* a : m.arrows) EXPECT_EQ(a->currentFrame(), 26) << c.rank;
    EXPECT_NEAR(m.arrows[2]->y(), m.getArrowY(4), 1e-9);
    // The panel's buttons stand inside its placement, on the stage.
    const rt::Point btn = rt::testing::centreOnStage(*m.panel->btnClose());
    EXPECT_EQ(m.stage()->hitTest(btn), m.panel->btnClose()) << c.rank;
  }
}

TEST_F(BoardTest, FirstOfTwoEqualSlotsWins) {
  WorkContent w = mateInThree();
  w.missAnswerCsv = {"05120", "05120"};
  w.missHintCsv = {"一つ目", "二つ目"};
  // The slots differ in their marks as well: taking the second would move an arrow away from
  // -1000.
  w.missArrowCsv = {"0", "12111"};
  TableWorkSource works({w});
  board().setWorkSource(&works);
  openFromList(1);
  tapKoma(32);
  tapSquare(1, 2);
  EXPECT_EQ(main.panel->descriptionTxt()->text(), "一つ目");
  for (KomaArrowMc* a : main.arrows) EXPECT_DOUBLE_EQ(a->x(), -1000);  // "0": no mark
}

}  // namespace
}  // namespace velmora::testing
