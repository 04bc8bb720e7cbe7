// The app in its window: taps as mouse clicks and as touches at window
// positions (through the letterbox), the real frame clock, the real store
// files, and the wrong-answer report arriving at a local collection server.
// Screenshots of what the player sees go to SHOTS_DIR.

#include <QRegularExpression>
#include <QUrl>
#include <set>

#include "AppFixture.h"
#include "content/WorkData.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "progress/ProgressMc.h"
#include "rt/testing/Doubles.h"
#include "shell/TopMenu.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"

using namespace apptest;
using velmora::Velmora;
using velmora::WorkData;

namespace {

std::vector<std::vector<std::string>> answerLines(const std::string& answer) {
  std::vector<std::vector<std::string>> lines;
  for (const QString& l : QString::fromStdString(answer).split('@')) {
    std::vector<std::string> moves;
    for (const QString& m : l.split('_', Qt::SkipEmptyParts)) moves.push_back(m.toStdString());
    lines.push_back(moves);
  }
  return lines;
}

int litSquares(Velmora& v) {
  int n = 0;
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) n += v.shogibanMc()->ms(x, y)->currentFrame() == 2;
  return n;
}

// A headless main screen with recording services, for finding moves in the
// built-in content. Only one main screen may live at a time (the saved
// values follow the newest), so probes run before the window app exists.
struct Probe {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  Velmora v{s};
  rt::Stage stage{&v};
  StageDriver d{stage};
  Probe() { v.start(stage); }
};

// A first move of `workId` that checks, is in no answer line and has no
// explanation: it must end in the plain wrong-answer animation.
std::string unexplainedCheck(int workId) {
  Probe p;
  velmora::AnswerMgr& a = p.v.shogibanMc()->answerMgr;
  p.v.onBtnWorkUnit(workId);
  std::set<std::string> known;
  for (const auto& line : a.answerHand)
    if (!line.empty()) known.insert(line[0]);
  for (const auto& m : WorkData::missAnswerCsv[static_cast<std::size_t>(workId - 1)]) known.insert(m);
  for (int n = 1; n <= 39; ++n) {
    velmora::KomaMc* k = p.v.mainBoard().koma(n);
    if (!velmora::code::isSente(k->xybn)) continue;
    p.d.tap(centre(*k));
    if (!a.komaSelectionFlg) continue;
    std::vector<std::pair<int, int>> targets;
    for (int x = 1; x <= 9; ++x)
      for (int y = 1; y <= 9; ++y)
        if (p.v.shogibanMc()->ms(x, y)->currentFrame() == 2) targets.emplace_back(x, y);
    a.backKoma();
    for (auto [x, y] : targets) {
      p.d.tap(centre(*p.v.mainBoard().koma(n)));
      p.d.tap(squareCentre(x, y));
      if (p.v.nariAlertMc()->displayFlg) p.d.tap(centre(*p.v.nariAlertMc()->btnFuNari()));
      const std::string played = a.ansInfo;
      if (p.v.unCollectMc()->currentFrame() == 2 && !known.count(played)) return played;
      if (p.v.unCollectDesMc()->currentFrame() >= 2) p.v.unCollectDesMc()->onDescriptionClose();
      p.d.runUntil([&] { return a.uncollectCounter == 0 && a.gyokukataCounter == 0; }, 25);
      if (a.nowAnsKind > 0 || !a.tebanFlg) {
        p.v.onBtnTopBack();
        p.v.onBtnWorkUnit(workId);
      }
      if (a.komaSelectionFlg) a.backKoma();
    }
  }
  return "";
}

// The first work, in order, whose main line asks the promotion question.
int workWithPrompt() {
  for (int id = 1; id <= WorkData::kWorkCnt; ++id) {
    Probe p;
    p.v.onBtnWorkUnit(id);
    bool asked = false;
    Hooks h;
    h.prompt = [&](const std::string&) { asked = true; };
    playLine(p.v, p.d, 0, h);
    if (asked) return id;
  }
  return 0;
}

// The report's address and body as the collection server received them.
void expectReport(const Collector::Request& r, const std::string& value, const QString& sessionKey,
                  const std::string& where) {
  const QRegularExpression line("^POST /check/collections/data\\?(0|[1-9][0-9]{0,4}) HTTP/1\\.1$");
  EXPECT_TRUE(line.match(QString::fromLatin1(r.requestLine)).hasMatch())
      << where << ": " << r.requestLine.toStdString();
  EXPECT_TRUE(r.headers.count("content-type") &&
              r.headers.at("content-type").startsWith("application/x-www-form-urlencoded"))
      << where;
  // Each field exactly as a form decoder needs it: UTF-8, %XX for all but
  // letters, digits and -._~ (a raw '+' would decode as a space).
  std::map<QByteArray, QByteArray> expected{{"session_key", sessionKey.toUtf8().toPercentEncoding()},
                                            {"game_id", "7"},
                                            {"value", QByteArray::fromStdString(value).toPercentEncoding()}};
  std::map<QByteArray, QByteArray> got;
  for (const QByteArray& pair : r.body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    got[pair.left(eq)] = pair.mid(eq + 1);
  }
  EXPECT_EQ(got, expected) << where << ": body " << r.body.toStdString();
}

using AppWindow = AppTest;

TEST_F(AppWindow, MouseClicksSolveWorkOneAndTheStoreFileKeepsTheCount) {
  WindowApp app(false);
  WindowDriver d(app);
  Velmora& v = *app.v;
  ASSERT_EQ(app.stage->inputMode(), rt::InputMode::Mouse);
  EXPECT_GT(app.widget.stageRect().x(), 10) << "the 600 x 800 window shows bars left and right";
  app.shot("01_top_menu");
  EXPECT_EQ(v.progressMc()->unit1()->currentFrame(), 2);  // "00"

  // A click on a bar outside the stage does nothing.
  QTest::mouseClick(&app.widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 400));
  EXPECT_EQ(v.shogibanMc()->currentFrame(), 1);

  d.tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(v.shogibanMc()->currentFrame(), 2);
  const velmora::WorkRecord& w1 = WorkData::work[0];
  EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "1");
  EXPECT_EQ(v.shogibanMc()->titleTxt()->text(), w1.title);
  EXPECT_EQ(v.mainBoard().getNowCsv(), w1.position);
  ASSERT_EQ(lineMoves(v, 0), answerLines(w1.answer).at(0));

  bool shotTaken = false;
  Hooks h;
  h.selected = [&](const std::string& move) {
    if (shotTaken) return;
    shotTaken = true;
    EXPECT_GT(litSquares(v), 0) << move;
    EXPECT_NE(v.selectionMc()->x(), Velmora::kHiddenX) << move;
    app.shot("02_board_selected");
  };
  ASSERT_EQ(playLine(v, d, 0, h), "");
  EXPECT_EQ(v.workBtnMc()->currentFrame(), 3);
  EXPECT_EQ(app.stored(kCountStore, "answer_count"), "1");
  EXPECT_EQ(app.stored(kMissStore, "miss_count"), "");  // no miss, never written
  // The result clip plays for a while; look at it mid-way and at rest.
  spinUntil([] { return false; }, 400);
  app.shot("05_solved");
  EXPECT_TRUE(collector.requests().empty());

  // The result clip (work 1: collect_mc2) plays once and rests on its empty
  // frame 1, so the final mate shows again; the next-work button opens work 2.
  EXPECT_TRUE(v.collectMc2()->isPlaying());
  ASSERT_TRUE(d.runUntil([&] { return !v.collectMc2()->isPlaying(); }, velmora::kCollectFrames));
  EXPECT_EQ(v.collectMc2()->currentFrame(), 1);
  app.shot("05b_solved_at_rest");
  d.tap(centre(*v.workBtnMc()->btnNextWork()));
  EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "2");
  EXPECT_EQ(v.workBtnMc()->currentFrame(), 2);
  app.shot("05c_next_work_opened");

  // Escape is the back key on the desktop: the counter reads 01 and the answer
  // button opens work 2 again.
  QTest::keyClick(&app.widget, Qt::Key_Escape);
  EXPECT_EQ(v.shogibanMc()->currentFrame(), 1);
  EXPECT_EQ(v.progressMc()->unit1()->currentFrame(), 3);
  app.shot("06_top_menu_after_one");
  d.tap(centre(*v.btnAnswerMc()));
  EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "2");
}

TEST_F(AppWindow, WrongChecksAreExplainedOrAnimatedReportedAndRestarted) {
  const std::string explained = WorkData::missAnswerCsv[0].at(0);
  ASSERT_EQ(explained.size(), 5u) << "work 1 has an explanation slot";
  const std::string plain = unexplainedCheck(1);
  ASSERT_EQ(plain.size(), 5u) << "work 1 has a checking first move without an explanation";

  WindowApp app(false);
  WindowDriver d(app);
  Velmora& v = *app.v;
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  d.tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(v.shogibanMc()->workIdTxt()->text(), "1");

  // The explained wrong move: the panel with its text and marks, the report.
  ASSERT_EQ(tapMove(v, d, explained), "");
  velmora::UnCollectDescriptionMc& panel = *v.unCollectDesMc();
  EXPECT_EQ(panel.currentFrame(), a.selectionY <= 5 ? 2 : 3);
  EXPECT_EQ(panel.descriptionTxt()->text(), WorkData::missHintCsv[0].at(0));
  EXPECT_FALSE(panel.descriptionTxt()->text().empty());
  EXPECT_NE(v.arrowMc(1)->x(), velmora::KomaArrowMc::kResetX) << "the first mark is placed";
  spinUntil([] { return false; }, 200);
  app.shot("04_explanation_panel");
  ASSERT_TRUE(collector.waitFor(1)) << "the report reaches the collection server";
  const QString key = app.stored(kKeyStore, "sessionKey");
  EXPECT_EQ(key.size(), 20);
  expectReport(collector.requests()[0], "1:" + explained, key, "explained");
  EXPECT_EQ(app.stored(kMissStore, "miss_count"), "1");

  // The panel waits for the player; close restarts the work.
  spinUntil([] { return false; }, 1500);
  EXPECT_GE(panel.currentFrame(), 2);
  d.tap(centre(*panel.btnClose()));
  EXPECT_EQ(panel.currentFrame(), 1);
  EXPECT_EQ(v.mainBoard().getNowCsv(), WorkData::work[0].position);
  EXPECT_EQ(v.arrowMc(1)->x(), velmora::KomaArrowMc::kResetX);
  EXPECT_TRUE(a.tebanFlg);

  // The second slot, left by the retry button.
  const std::string explained2 = WorkData::missAnswerCsv[0].at(1);
  ASSERT_EQ(tapMove(v, d, explained2), "");
  EXPECT_EQ(panel.descriptionTxt()->text(), WorkData::missHintCsv[0].at(1));
  spinUntil([] { return false; }, 200);
  app.shot("04c_explanation_panel_slot2");
  ASSERT_TRUE(collector.waitFor(2));
  expectReport(collector.requests()[1], "1:" + explained2, key, "explained, second slot");
  d.tap(centre(*panel.btnRetry()));
  EXPECT_EQ(panel.currentFrame(), 1);
  EXPECT_EQ(v.mainBoard().getNowCsv(), WorkData::work[0].position);

  // The move with no explanation: the animation, the report, a restart by itself.
  ASSERT_EQ(tapMove(v, d, plain), "");
  EXPECT_EQ(v.unCollectMc()->currentFrame(), 2);
  EXPECT_EQ(panel.currentFrame(), 1);
  spinUntil([] { return false; }, 300);
  app.shot("04b_wrong_animation");
  ASSERT_TRUE(collector.waitFor(3));
  expectReport(collector.requests()[2], "1:" + plain, key, "animated");
  ASSERT_TRUE(d.runUntil([&] { return a.tebanFlg; }, 22)) << "the work restarts after the delay";
  EXPECT_EQ(v.mainBoard().getNowCsv(), WorkData::work[0].position);
  EXPECT_EQ(app.stored(kMissStore, "miss_count"), "3");
  EXPECT_EQ(collector.requests().size(), 3u);

  // And the work can still be solved after both restarts.
  ASSERT_EQ(playLine(v, d, 0), "");
  EXPECT_EQ(app.stored(kCountStore, "answer_count"), "1");
}

TEST_F(AppWindow, PromotionPromptAsksAndItsButtonsWork) {
  const int id = workWithPrompt();
  ASSERT_GT(id, 0) << "some main line asks whether to promote";
  if (id > 1) vqt::QtLocalStores(dataFolder()).write(kCountStore, "answer_count", std::to_string(id - 1));

  WindowApp app(false);
  WindowDriver d(app);
  Velmora& v = *app.v;
  d.tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(v.shogibanMc()->nowWorkId, id);
  bool seen = false;
  Hooks h;
  h.prompt = [&](const std::string& move) {
    if (seen) return;
    seen = true;
    EXPECT_EQ(v.nariAlertMc()->currentFrame(), (move[3] - '0') < 5 ? 2 : 3) << move;
    spinUntil([] { return false; }, 150);
    app.shot("03_promotion_prompt");
    // Taps on the board do nothing while it asks.
    d.tap(squareCentre(5, 5));
    EXPECT_TRUE(v.nariAlertMc()->displayFlg);
  };
  ASSERT_EQ(playLine(v, d, 0, h), "") << "work " << id;
  EXPECT_TRUE(seen);
  EXPECT_EQ(app.stored(kCountStore, "answer_count"), QString::number(id));
}

// The idle top menu costs no paints: the clips that loop out of view (the
// explanation marks parked left of the stage) change nothing that shows.
TEST_F(AppWindow, TheIdleTopMenuPaintsNothing) {
  WindowApp app(false);
  app.widget.stopClock();
  ASSERT_EQ(app.v->shogibanMc()->currentFrame(), 1);
  for (int i = 0; i < 3; ++i) app.widget.tickOnce();
  QCoreApplication::processEvents();
  const int before = app.widget.paintCount();
  const int ticks = 2 * rt::kFps;
  for (int i = 0; i < ticks; ++i) {
    app.widget.tickOnce();
    QCoreApplication::processEvents();
  }
  const int paints = app.widget.paintCount() - before;
  std::printf("idle top menu: %d paints in %d ticks\n", paints, ticks);
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(app.widget.paintedRevision(), app.stage->revision());
}

// Last in this file: the touch screen it registers stays for the process.
TEST_F(AppWindow, TouchesPlayTheSecondWorkFromTheSavedCount) {
  vqt::QtLocalStores(dataFolder()).write(kCountStore, "answer_count", "1");
  static QPointingDevice* screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  ASSERT_TRUE(vqt::hasTouchScreen());

  // A narrow window: the bars stand above and below the stage.
  WindowApp app(vqt::hasTouchScreen(), QSize(360, 760));
  ASSERT_GT(app.widget.stageRect().y(), 10);
  ASSERT_EQ(app.stage->inputMode(), rt::InputMode::TouchPoint);
  Velmora& v = *app.v;
  EXPECT_EQ(v.progressMc()->unit1()->currentFrame(), 3) << "the counter reads the saved 01";

  // In touch mode a mouse click is not a tap for the buttons.
  WindowDriver mouse(app);
  mouse.tap(centre(*v.btnAnswerMc()));
  const bool mouseOpened = v.shogibanMc()->currentFrame() == 2;
  if (mouseOpened) v.onBtnTopBack();

  WindowDriver d(app, screen);
  d.tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(v.shogibanMc()->currentFrame(), 2);
  EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "2");
  EXPECT_EQ(v.shogibanMc()->titleTxt()->text(), WorkData::work[1].title);
  ASSERT_EQ(playLine(v, d, 0), "");
  EXPECT_EQ(v.workBtnMc()->currentFrame(), 3);
  EXPECT_EQ(app.stored(kCountStore, "answer_count"), "2");
  app.shot("14_narrow_window_solved");
  // The next-work button, by touch, opens work 3.
  d.tap(centre(*v.workBtnMc()->btnNextWork()));
  EXPECT_EQ(v.shogibanMc()->workIdTxt()->text(), "3");
  d.tap(centre(*v.workBtnMc()->btnBack()));
  EXPECT_EQ(v.shogibanMc()->currentFrame(), 1);
  EXPECT_EQ(v.progressMc()->unit1()->currentFrame(), 4) << "the counter reads 02";
  EXPECT_FALSE(mouseOpened) << "a mouse click opened the board in touch mode";
}

}  // namespace
