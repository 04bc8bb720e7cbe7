// All fifty works played in order through the real main screen on a headless
// stage, over real store files: half of them, an app restart on the same
// folder, the rest to graduation, and a last restart that shows the share
// buttons.

#include <QFile>

#include "AppFixture.h"
#include "content/WorkData.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "progress/ProgressMc.h"
#include "rt/testing/Doubles.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "solving/Controls.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"

using namespace apptest;
using velmora::Velmora;
using velmora::WorkData;

namespace {

// Works from..to in order, from the answer button, each solved by one of its
// lines through taps and then left by the next-work button.
void solveInOrder(HeadlessApp& app, int from, int to) {
  Velmora& v = *app.v;
  StageDriver d(*app.stage);
  d.tap(centre(*v.btnAnswerMc()));
  for (int id = from; id <= to; ++id) {
    ASSERT_EQ(v.shogibanMc()->currentFrame(), 2) << "work " << id;
    ASSERT_EQ(v.shogibanMc()->workIdTxt()->text(), std::to_string(id));
    const velmora::WorkRecord& w = WorkData::work[static_cast<std::size_t>(id - 1)];
    EXPECT_EQ(v.shogibanMc()->titleTxt()->text(), w.title) << "work " << id;
    EXPECT_EQ(v.shogibanMc()->lvTxt()->text(), std::to_string(w.level)) << "work " << id;
    ASSERT_EQ(v.mainBoard().getNowCsv(), w.position) << "work " << id;
    // Vary the line played where a work has several.
    const int lines = v.shogibanMc()->answerMgr.answerKindCnt;
    ASSERT_GT(lines, 0) << "work " << id;
    Hooks h;
    if (id == 8 || id == 31) {
      const QString n = QStringLiteral("07_hand_w%1").arg(id, 2, 10, QChar('0'));
      renderStage(v, n + "_start");
      h.selected = [&, n](const std::string& move) {
        if (move[0] == '0' && v.shogibanMc()->answerMgr.progress == 0) renderStage(v, n + "_drop_selected");
      };
    }
    ASSERT_EQ(playLine(v, d, id % lines, h), "") << "work " << id << " line " << id % lines + 1;
    ASSERT_EQ(app.stored(kCountStore, "answer_count"), QString::number(id));
    ASSERT_EQ(v.workBtnMc()->currentFrame(), id < 50 ? 3 : 4) << "work " << id;
    if (id < 50) d.tap(centre(*v.workBtnMc()->btnNextWork()));
  }
  EXPECT_EQ(app.stored(kMissStore, "miss_count"), "") << "no miss was made";
  EXPECT_TRUE(app.t.http.requests.empty());
}

using AppInOrder = AppTest;

TEST_F(AppInOrder, FiftyWorksInOrderWithARestartOnTheSameStoreFiles) {
  const QString folder = dir.path() + "/stores";
  {
    HeadlessApp app(folder);
    EXPECT_EQ(app.counter(), 0);
    solveInOrder(app, 1, 25);
    if (HasFatalFailure()) return;
    EXPECT_EQ(app.stored(kFlagStore, "graduation_flg"), "");
  }
  {
    HeadlessApp app(folder);
    Velmora& v = *app.v;
    EXPECT_EQ(app.counter(), 25) << "the top menu shows the saved count after the restart";
    EXPECT_EQ(v.twitterMc()->x(), Velmora::kHiddenX);
    StageDriver d0(*app.stage);
    solveInOrder(app, 26, 50);
    if (HasFatalFailure()) return;
    EXPECT_EQ(app.stored(kFlagStore, "graduation_flg"), "1");
    EXPECT_EQ(v.conMc()->x(), 108);
    d0.runUntil([] { return false; }, 30);
    renderStage(v, "08_graduated");
    // Once the result clip rests, the completion picture and the review panel
    // leave every piece of the final position in view.
    ASSERT_TRUE(d0.runUntil([&] { return !v.collectMc3()->isPlaying(); }, velmora::kCollectFrames));
    EXPECT_EQ(v.collectMc3()->currentFrame(), 1);
    ASSERT_EQ(v.reviewMc()->currentFrame(), 2);
    const auto onStage = [](const rt::Clip& c) {
      const rt::Point tl = c.localToStage({c.box().x, c.box().y});
      return QRectF(tl.x, tl.y, c.box().w * c.scaleX(), c.box().h * c.scaleY());
    };
    int onBoard = 0;
    for (int i = 1; i <= velmora::MainBoard::kKomaCount; ++i) {
      const velmora::KomaMc& k = *v.mainBoard().koma(i);
      if (k.x() >= 480 || velmora::code::isInHand(k.xybn)) continue;
      ++onBoard;
      for (const rt::Clip* over : {static_cast<const rt::Clip*>(v.conMc()), static_cast<const rt::Clip*>(v.reviewMc())})
        EXPECT_FALSE(onStage(k).intersects(onStage(*over))) << "km" << i << " " << k.xybn << " under " << over->name();
    }
    EXPECT_GT(onBoard, 1);
    renderStage(v, "08b_graduated_at_rest");
    // The top menu after graduation: the count reads 50, the share buttons stand.
    StageDriver d(*app.stage);
    d.tap(centre(*v.workBtnMc()->btnBackHalf()));
    EXPECT_EQ(app.counter(), 50);
    EXPECT_EQ(v.twitterMc()->x(), 78);
    EXPECT_EQ(v.quorvelMc()->x(), 250);
    renderStage(v, "09_top_menu_graduated");
    // Past the last work the answer button starts again at work 1.
    d.tap(centre(*v.btnAnswerMc()));
    EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "1");
  }
  {
    HeadlessApp app(folder);
    Velmora& v = *app.v;
    EXPECT_EQ(app.counter(), 50);
    EXPECT_EQ(v.twitterMc()->x(), 78);
    EXPECT_EQ(v.quorvelMc()->x(), 250);
    EXPECT_NE(v.graduationMc()->x(), Velmora::kHiddenX) << "the graduation mark shows at launch";
    renderStage(v, "10_launch_graduated");
  }
  // The files on disk are plain INI with the values as text.
  QFile f(folder + "/trevallo_velmora4_answer_count.ini");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("answer_count=50"));
}

}  // namespace
