// The screens around a solve, as a player meets them after the first work:
// the commentary from the bar, the work list with its one unlocked row, the
// replay from that row. Rendered to SHOTS_DIR for a look.

#include "AppFixture.h"
#include "commentary/DescriptionMc.h"
#include "content/WorkData.h"
#include "progress/WorklistMc.h"
#include "shell/TopMenu.h"
#include "solving/Controls.h"
#include "solving/ShogibanMc.h"

using namespace apptest;
using velmora::Velmora;
using velmora::WorkData;

namespace {

// The first clip of class `className` under `root`, depth first.
rt::Clip* findClass(const rt::Clip& root, const std::string& className) {
  for (const auto& c : root.children()) {
    if (c->className() == className) return c.get();
    if (rt::Clip* f = findClass(*c, className)) return f;
  }
  return nullptr;
}

using AppScreens = AppTest;

TEST_F(AppScreens, CommentaryWorkListAndReplayAfterTheFirstSolve) {
  HeadlessApp app(dir.path() + "/stores");
  Velmora& v = *app.v;
  StageDriver d(*app.stage);
  d.tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(playLine(v, d, 0), "");
  d.runUntil([] { return false; }, 30);

  // The commentary over the board, from the bar.
  d.tap(centre(*v.workBtnMc()->btnDescription()));
  velmora::DescriptionMc& des = *v.descriptionMc();
  ASSERT_GE(des.currentFrame(), 2);
  renderStage(v, "11_commentary_w01");
  EXPECT_FALSE(WorkData::descriptionCsv[0].empty()) << "work 1 has commentary pages";
  rt::Clip* close = findClass(des, "DescriptionCloseMc");
  ASSERT_NE(close, nullptr);
  d.tap(centre(*close));
  EXPECT_EQ(des.currentFrame(), 1);
  EXPECT_EQ(v.shogibanMc()->currentFrame(), 2) << "closing returns to the board";
  EXPECT_EQ(v.workBtnMc()->currentFrame(), 3);

  // The work list: row 1 unlocked, row 2 locked.
  d.tap(centre(*v.workBtnMc()->btnBackHalf()));
  d.tap(centre(*v.btnWorkListMc()));
  velmora::WorklistMc& list = *v.worklistMc();
  ASSERT_EQ(list.currentFrame(), 2);
  renderStage(v, "12_work_list");
  EXPECT_EQ(list.unit(1)->titleTxt()->text(), WorkData::work[0].title);
  EXPECT_TRUE(list.unit(1)->isAnsweredFlg());
  EXPECT_FALSE(list.unit(2)->isAnsweredFlg());
  rt::Clip* row2 = findClass(*list.unit(2), "BtnUnitMc");
  ASSERT_NE(row2, nullptr);
  d.tap(centre(*row2));
  EXPECT_EQ(v.shogibanMc()->currentFrame(), 1) << "a locked row opens nothing";

  // Replaying work 1 from its row leaves the saved count alone.
  rt::Clip* row1 = findClass(*list.unit(1), "BtnUnitMc");
  ASSERT_NE(row1, nullptr);
  d.tap(centre(*row1));
  ASSERT_EQ(v.shogibanMc()->currentFrame(), 2);
  EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "1");
  renderStage(v, "13_replay_w01");
  ASSERT_EQ(playLine(v, d, 0), "");
  EXPECT_EQ(app.stored(kCountStore, "answer_count"), "1");
}

}  // namespace
