// The commentary in the real window: opened from a row of the work list by
// mouse clicks, paged with its buttons, left with Escape (the desktop's back
// key), which ends on the top menu.

#include "AppFixture.h"
#include "commentary/DescriptionMc.h"
#include "content/WorkData.h"
#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"
#include "progress/WorklistMc.h"
#include "shell/TopMenu.h"

using namespace apptest;
using velmora::WorkData;

namespace {

using CommentaryWindow = AppTest;

TEST_F(CommentaryWindow, ClicksOpenAListRowsCommentaryAndPageItAndEscapeEndsOnTheTopMenu) {
  WindowApp app(false);
  app.v->savedProgress().setAnswerCountFromAll(12);
  WindowDriver d(app);
  velmora::Velmora& v = *app.v;
  velmora::DescriptionMc& des = *v.descriptionMc();

  d.tap(centre(*v.btnWorkListMc()));
  velmora::WorklistMc& list = *v.worklistMc();
  ASSERT_TRUE(d.runUntil([&] { return list.currentFrame() == 2; }, 10));
  d.tap(centre(*list.btnListNextMc()));
  ASSERT_TRUE(d.runUntil([&] { return list.page == 2; }, 10));
  d.tap(centre(*list.unit(2)->ansflgMc()->child("btn_deswork_mc")));  // work 12
  ASSERT_TRUE(d.runUntil([&] { return des.currentFrame() == 2; }, 10));

  const auto& data = WorkData::descriptionData[11];
  ASSERT_GE(data.size(), 4u);
  for (int i = 0; i < 3; ++i) d.tap(centre(*des.pageNextMc()));
  d.tap(centre(*des.pageBackMc()));
  d.tap(centre(*des.pageNextMc()));
  ASSERT_TRUE(d.runUntil([&] { return des.page == 4; }, 10));
  EXPECT_EQ(des.descriptionTxt()->text(), data[3]);
  // What the window shows: the marked square carries the marker's vermilion.
  const QImage shot = app.shot("commentary_window_w12_p4");
  const velmora::SelectionForDesMc& m = *des.selectionMc();
  ASSERT_LT(m.x(), rt::kStageWidth);
  const QColor ring = shot.pixelColor(app.toWidget({m.x() + 1, m.y() + m.box().h / 2}));
  EXPECT_GT(ring.red(), 150);
  EXPECT_LT(ring.green(), 120);

  QTest::keyClick(&app.widget, Qt::Key_Escape);
  EXPECT_EQ(des.currentFrame(), 1);
  EXPECT_EQ(list.currentFrame(), 1);
  EXPECT_EQ(v.btnAnswerMc()->x(), velmora::VelmoraConst::TOP_BTN_X);
}

}  // namespace
