// The main screen and the real board together: a work solved by taps, the
// progress it saves, and what the top menu then shows.

#include "ShellFixture.h"

using namespace velmora;
using shelltest::Shell;

namespace {

// A one-move mate: king on 5a, a pawn on 5c, a gold in hand; the gold drop
// on 5b mates. Every other piece waits in the defender's hand.
WorkContent oneMoveMate(const std::string& title) {
  std::vector<std::string> codes(39, "0011");
  codes[0] = "5301";   // km1: attacker's pawn, 5c
  codes[30] = "0001";  // km31: gold in the attacker's hand
  codes[38] = "5111";  // km39: the defender's king, 5a
  std::string csv;
  for (const auto& c : codes) csv += c + "_";
  return WorkContent{WorkRecord{title, csv, "05520_", 1, 1, {}}, {}, {}, {}, {}, {}, {}};
}

}  // namespace

struct SolveFlow : Shell {
  TableWorkSource works{{oneMoveMate("一"), oneMoveMate("二"), oneMoveMate("三")}};
  void open() { v->setWorkSource(&works); }
  // Select the gold in hand, then tap square 5b.
  void playGoldDrop() {
    tap(*v->mainBoard().koma(31));
    rt::Point sq{425 - 4 * 52.26 + 26, 124 + 54.33 * 1.01 + 27};
    rt::testing::tap(*stage, sq.x, sq.y);
  }
};

TEST_F(SolveFlow, SolvingInOrderSavesTheCountAndTheMenuShowsIt) {
  launch();
  open();
  tap(*v->btnAnswerMc());
  ASSERT_EQ(v->shogibanMc()->nowWorkId, 1);
  playGoldDrop();
  EXPECT_EQ(v->mainBoard().koma(31)->xybn, "5201");
  // Nothing is saved before the solved delay has run its 20 ticks.
  rt::testing::ticks(*stage, 19);
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), std::nullopt);
  rt::testing::ticks(*stage, 1);
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), "1");
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 2);
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 3);

  // The bar's back button: the counter now reads 1 and the answer button opens work 2.
  tap(*v->workBtnMc()->btnBackHalf());
  expectTopMenu(false, "after the solve");
  EXPECT_EQ(v->progressMc()->unit1()->currentFrame(), 3);
  EXPECT_EQ(v->gote()->text(), "1");
  tap(*v->btnAnswerMc());
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 2);
  EXPECT_EQ(v->shogibanMc()->titleTxt()->text(), "二");
}

TEST_F(SolveFlow, NextWorkButtonOpensTheFollowingWork) {
  launch();
  open();
  v->onBtnAnswer();
  playGoldDrop();
  rt::testing::ticks(*stage, 20);
  tap(*v->workBtnMc()->btnNextWork());
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 2);
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 2);
  playGoldDrop();
  rt::testing::ticks(*stage, 20);
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), "2");
}

TEST_F(SolveFlow, LeavingDuringTheSolvedDelaySavesNothing) {
  launch();
  open();
  v->onBtnAnswer();
  playGoldDrop();
  rt::testing::ticks(*stage, 10);
  back();
  rt::testing::ticks(*stage, 40);
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), std::nullopt);
  expectTopMenu(false, "left during the delay");
}
