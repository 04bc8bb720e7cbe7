// Work 2 in a real window on the private X server, played with real mouse
// clicks: a wrong check and its explanation, the retry from before it, the
// hint in two stages, the solve, the work list's record of it; and 終了,
// which acts on release and asks first while a work is being solved.

#include <QProcess>
#include <QWindow>

#include "AppFixture.h"
#include "XServer.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "progress/WorklistMc.h"
#include "shell/TopMenu.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ShogibanMc.h"

using namespace apptest;

namespace {

struct XWindow : AppTest {
  std::unique_ptr<WindowApp> app;

  void SetUp() override {
    if (!xwindow::available) GTEST_SKIP() << "no Xvfb or xdotool";
    AppTest::SetUp();
  }
  void open() {
    app = std::make_unique<WindowApp>(false, QSize(540, 900));
    ASSERT_TRUE(spinUntil([&] { return app->widget.windowHandle() && app->widget.windowHandle()->isExposed(); }, 5000));
  }
  void TearDown() override { app.reset(); }

  // The mouse, through the X server, at a stage point.
  bool xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }
  QPoint onScreen(rt::Point p) { return app->widget.mapToGlobal(app->toWidget(p)); }
  void moveTo(rt::Point p) {
    const QPoint g = onScreen(p);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())}));
  }
  void click(rt::Point p) {
    moveTo(p);
    ASSERT_TRUE(xdotool({"click", "1"}));
    spinUntil([] { return false; }, 120);  // the press and release reach the stage
  }
  void click(const rt::Clip& c) { click(centre(c)); }
  void clickMove(const std::string& move) {
    velmora::KomaMc* piece = pieceFor(*app->v, move);
    ASSERT_NE(piece, nullptr) << move;
    click(*piece);
    click(squareCentre(move[2] - '0', move[3] - '0'));
    velmora::NariAlertMc& prompt = *app->v->nariAlertMc();
    if (prompt.displayFlg) click(move[4] == '1' ? *prompt.btnNari() : *prompt.btnFuNari());
  }
  velmora::AnswerMgr& a() { return app->v->shogibanMc()->answerMgr; }
  bool settled() {
    return spinUntil([&] { return a().gyokukataCounter == 0 && a().collectCounter == 0; }, 4000);
  }
};

TEST_F(XWindow, WorkTwoWithAWrongCheckTheRetryFromThereAHintAndTheSolve) {
  vqt::QtLocalStores(dataFolder()).write(kCountStore, "answer_count", "1");
  open();
  click(*app->v->btnAnswerMc());
  velmora::ShogibanMc& board = *app->v->shogibanMc();
  ASSERT_EQ(board.nowWorkId, 2);
  const std::vector<std::string> line = lineMoves(*app->v, 0);

  // A wrong check the work explains, then 直前から in the panel.
  std::string wrong;
  for (const std::string& w : board.missAnswerCsv)
    if (w.size() == 5) wrong = w;
  ASSERT_FALSE(wrong.empty());
  const std::string start = app->v->mainBoard().getNowCsv();
  clickMove(wrong);
  velmora::UnCollectDescriptionMc& panel = *app->v->unCollectDesMc();
  ASSERT_GE(panel.currentFrame(), 2) << wrong;
  app->shot("xwindow_w2_wrong_check");
  click(*panel.btnRetryHere());
  EXPECT_EQ(panel.currentFrame(), 1);
  EXPECT_EQ(app->v->mainBoard().getNowCsv(), start);
  EXPECT_TRUE(a().tebanFlg);

  // The first move, its reply, then the hint twice.
  clickMove(line[0]);
  ASSERT_TRUE(settled());
  EXPECT_EQ(a().progress, 2);
  click(*board.hintMc());
  click(*board.hintMc());
  auto* hintTo = dynamic_cast<velmora::SquareMarkMc*>(app->v->child("hint_to_mc"));
  ASSERT_NE(hintTo, nullptr);
  EXPECT_TRUE(hintTo->shown());
  app->shot("xwindow_w2_hint");
  // 待った and the move again: the same reply comes.
  click(*board.mattaMc());
  EXPECT_EQ(a().progress, 0);
  EXPECT_EQ(app->v->mainBoard().getNowCsv(), start);
  for (std::size_t i = 0; i < line.size(); i += 2) {
    clickMove(line[i]);
    ASSERT_TRUE(settled()) << line[i];
  }
  ASSERT_TRUE(spinUntil([&] { return app->v->workBtnMc()->currentFrame() == 3; }, 3000));
  app->shot("xwindow_w2_solved");
  // One miss and a hint: the list says so beside the work.
  EXPECT_EQ(app->stored("trevallo_velmora4_work_record2", "work_record"), "4");
  click(*app->v->workBtnMc()->btnBackHalf());
  click(*app->v->btnWorkListMc());
  ASSERT_EQ(app->v->worklistMc()->currentFrame(), 2);
  EXPECT_EQ(app->v->worklistMc()->unit(2)->recordTxt()->text(), "×1");
  app->shot("xwindow_worklist");
}

TEST_F(XWindow, TheExitButtonActsOnReleaseAndAsksWhileAWorkIsOpen) {
  open();
  click(*app->v->btnAnswerMc());
  ASSERT_EQ(app->v->shogibanMc()->currentFrame(), 2);
  velmora::QuitConfirmMc& question = *app->v->quitConfirmMc();
  // A press alone quits nothing and asks nothing.
  moveTo(centre(*app->v->gameCloseMc()));
  ASSERT_TRUE(xdotool({"mousedown", "1"}));
  spinUntil([] { return false; }, 120);
  EXPECT_FALSE(question.shown());
  // Sliding off before the release: still nothing.
  moveTo({240, 400});
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  spinUntil([] { return false; }, 120);
  EXPECT_FALSE(question.shown());
  // A click on it asks; 続ける keeps the attempt.
  click(*app->v->gameCloseMc());
  ASSERT_TRUE(question.shown());
  app->shot("xwindow_quit_question");
  click(*question.btnStay());
  EXPECT_FALSE(question.shown());
  EXPECT_EQ(app->v->shogibanMc()->currentFrame(), 2);
  EXPECT_TRUE(app->v->shogibanMc()->komaLocationFlg);
}

}  // namespace
