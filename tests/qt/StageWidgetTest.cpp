// The stage widget: repaint only on change, input mapped through the
// letterbox, nothing done for input off the stage or in a sliver of a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <vector>

#include "rt/Stage.h"
#include "vqt/StageWidget.h"

namespace {

// Drives a real stage widget with synthetic mouse, touch and key events and checks what reaches
// the stage behind it. Scene ties the parts together: one pad covers the whole 480 x 810 stage,
// and its handlers record each press and click in stage units, so an empty list means the input
// was not passed on. Events go straight to the widget with sendEvent, while resizes and repaints
// need settle() before their effect can be read. Members are built in order, tree, stage, widget,
// and destroyed in reverse, so the pointers between them stay valid.
struct Scene {
  rt::Clip root{"root", "Root"};
  rt::Clip* pad = nullptr;
  rt::Stage stage{&root};
  std::vector<rt::Point> presses;  // in stage units
  std::vector<rt::Point> clicks;
  vqt::StageWidget widget{&stage};
  Scene() {
    root.setBox({0, 0, 480, 810});
    pad = root.add<rt::Clip>("pad", "Pad");
    pad->setBox({0, 0, 480, 810});
    pad->setPressHandler([this](rt::PointerEvent& e) { presses.push_back(e.stage); });
    pad->setClickHandler([this](rt::PointerEvent& e) { clicks.push_back(e.stage); });
  }
  void show(int w, int h) {
    widget.resize(w, h);
    widget.show();
    settle();
  }
  // Handling one event can post another, as a resize posts a paint, so several rounds are run
  // instead of one.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Sends press and release at the same point, which makes a click when it lands on the pad. The
  // release carries NoButton as its state because Qt reports the buttons still held after the
  // event.
  void press(QPointF at, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent down(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(&widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &up);
  }
};

TEST(StageWidget, RepaintsOnlyWhenTheTreeChanged) {
  Scene s;
  s.show(480, 810);
  // The window system may paint more than once while showing a window, so later counts are
  // compared with this one and not with a fixed number.
  const int first = s.widget.paintCount();
  ASSERT_GE(first, 1);
  for (int i = 0; i < 20; ++i) s.widget.tickOnce();
  Scene::settle();
  EXPECT_EQ(s.widget.paintCount(), first) << "idle ticks paint nothing";
  EXPECT_EQ(s.stage.ticks(), 20u);

  // Moving the pad is the one change to the tree, so exactly one more paint must follow, however
  // many ticks come after it.
  s.pad->setX(3);
  s.widget.tickOnce();
  Scene::settle();
  EXPECT_EQ(s.widget.paintCount(), first + 1);
  EXPECT_EQ(s.widget.paintedRevision(), s.stage.revision());
  for (int i = 0; i < 5; ++i) s.widget.tickOnce();
  Scene::settle();
  EXPECT_EQ(s.widget.paintCount(), first + 1);
}

// One window size and one point in it; `expect` is read only when `hits` is true.
struct MapCase {
  const char* name;
  QSize window;
  QPointF at;  // widget point
  bool hits;
  rt::Point expect;  // stage point when it hits
};

TEST(StageWidget, MousePressesMapThroughTheLetterbox) {
  // The scale is the smaller of width/480 and height/810, and the rest is split into two equal
  // bars. At 1080 x 810 the scale is 1 and each bar is (1080 - 480) / 2 = 300 wide, so widget x
  // 400 is stage x 100. At 1200 x 1620 the scale is 2, the stage is 960 wide and the bars are 120,
  // so (320, 400) becomes (100, 200).
  const std::vector<MapCase> cases = {
      {"exact size", {480, 810}, {100, 200}, true, {100, 200}},
      {"wide window: bars left and right", {1080, 810}, {300 + 100, 200}, true, {100, 200}},
      {"wide window, on the left bar", {1080, 810}, {150, 200}, false, {}},
      {"wide window, on the right bar", {1080, 810}, {1000, 200}, false, {}},
      {"tall window: bars above and below", {480, 1210}, {100, 200 + 200}, true, {100, 200}},
      {"tall window, on the top bar", {480, 1210}, {100, 100}, false, {}},
      {"half size", {240, 405}, {50, 100}, true, {100, 200}},
      {"double size, wide", {1200, 1620}, {120 + 200, 400}, true, {100, 200}},
  };
  for (const auto& c : cases) {
    // A new scene for each case keeps presses from one window size out of the next.
    Scene s;
    s.show(c.window.width(), c.window.height());
    s.press(c.at);
    if (!c.hits) {
      EXPECT_TRUE(s.presses.empty()) << c.name;
      EXPECT_TRUE(s.clicks.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(s.presses.size(), 1u) << c.name;
    EXPECT_NEAR(s.presses[0].x, c.expect.x, 0.01) << c.name;
    EXPECT_NEAR(s.presses[0].y, c.expect.y, 0.01) << c.name;
    EXPECT_EQ(s.clicks.size(), 1u) << c.name;
    const auto back = s.widget.toStage(c.at);
    ASSERT_TRUE(back.has_value()) << c.name;
  }
}

TEST(StageWidget, OtherButtonsAndSliversDoNothing) {
  Scene s;
  s.show(480, 810);
  s.press({100, 100}, Qt::RightButton);
  EXPECT_TRUE(s.presses.empty());
  // In windows this small toStage() must give no point at all, so that no press is mapped through
  // a scale near zero.
  for (QSize sliver : {QSize(1, 810), QSize(480, 1), QSize(3, 3)}) {
    s.widget.resize(sliver);
    Scene::settle();
    // repaint() paints at once, so drawing at this size is exercised too and not only input.
    s.widget.repaint();
    s.press({0, 0});
    s.press({0.5, 0.5});
    EXPECT_TRUE(s.presses.empty()) << sliver.width() << "x" << sliver.height();
    EXPECT_FALSE(s.widget.toStage({0, 0}).has_value());
  }
  // A press whose release lands on a bar is no click.
  s.widget.resize(1080, 810);
  Scene::settle();
  // At this size the stage spans widget x 300 to 780: the press at 400 is on it and the release at
  // 50 is on the left bar.
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(400, 200), QPointF(400, 200), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&s.widget, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(50, 200), QPointF(50, 200), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(&s.widget, &up);
  EXPECT_EQ(s.presses.size(), 1u);
  EXPECT_TRUE(s.clicks.empty());
}

TEST(StageWidget, TouchesMapToStagePointsOneFingerAtATime) {
  // Static, so the touch device is created once and outlives the scenes that receive its events.
  static QPointingDevice* device = QTest::createTouchDevice();
  Scene s;
  s.stage.setSupportsTouch(true);
  s.stage.setInputMode(rt::InputMode::TouchPoint);
  s.show(1080, 810);
  QTest::touchEvent(&s.widget, device).press(0, QPoint(300 + 40, 60));
  // The first finger is still down when the second lands, so the second press must be ignored, not
  // queued.
  QTest::touchEvent(&s.widget, device).stationary(0).press(1, QPoint(300 + 400, 700));
  QTest::touchEvent(&s.widget, device).release(0, QPoint(300 + 40, 60)).release(1, QPoint(300 + 400, 700));
  ASSERT_EQ(s.presses.size(), 1u) << "a second finger does nothing";
  EXPECT_NEAR(s.presses[0].x, 40, 0.01);
  EXPECT_NEAR(s.presses[0].y, 60, 0.01);
  EXPECT_EQ(s.clicks.size(), 1u);
  // A touch on a bar does nothing and leaves the next touch working.
  QTest::touchEvent(&s.widget, device).press(2, QPoint(100, 100));
  QTest::touchEvent(&s.widget, device).release(2, QPoint(100, 100));
  QTest::touchEvent(&s.widget, device).press(3, QPoint(300 + 10, 10));
  QTest::touchEvent(&s.widget, device).release(3, QPoint(300 + 10, 10));
  // Only finger 3 adds a press. Had the touch on the bar been kept as the active finger, this
  // count would still be 1.
  EXPECT_EQ(s.presses.size(), 2u);

  // In mouse input mode a touch screen still taps, as a mouse.
  Scene m;
  // This scene keeps the stage's default input settings, unlike the one above, which was switched
  // to touch points.
  m.show(480, 810);
  QTest::touchEvent(&m.widget, device).press(7, QPoint(20, 30));
  QTest::touchEvent(&m.widget, device).release(7, QPoint(20, 30));
  ASSERT_EQ(m.presses.size(), 1u);
  EXPECT_NEAR(m.presses[0].x, 20, 0.01);
}

TEST(StageWidget, BackAndEscapeAreTheBackKey) {
  Scene s;
  s.show(480, 810);
  std::vector<rt::Key> keys;
  s.stage.addKeyListener(&keys, [&](rt::KeyEvent& e) { keys.push_back(e.key); });
  for (int k : {int(Qt::Key_Escape), int(Qt::Key_Back), int(Qt::Key_A)}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&s.widget, &e);
  }
  // The last argument marks the event as an auto-repeat. Holding Escape must not go back several
  // times, so it adds nothing to `keys`.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&s.widget, &repeat);
  EXPECT_EQ(keys, (std::vector<rt::Key>{rt::Key::Back, rt::Key::Back, rt::Key::Other}));
  // With a child focused (the banner), Escape is still the app's back key and
  // other keys stay with the child.
  struct TakesKeys : QWidget {
    using QWidget::QWidget;
    int got = 0;
    void keyPressEvent(QKeyEvent* e) override {
      ++got;
      e->accept();
    }
  } child(&s.widget);
  child.setFocusPolicy(Qt::StrongFocus);
  child.show();
  keys.clear();
  for (int k : {int(Qt::Key_Escape), int(Qt::Key_B)}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&child, &e);
  }
  EXPECT_EQ(keys, (std::vector<rt::Key>{rt::Key::Back}));
  // The child got B alone; Escape was taken before it could reach the child's handler.
  EXPECT_EQ(child.got, 1);
}

TEST(StageWidget, ChildWidgetsFollowTheStageScale) {
  Scene s;
  s.show(960, 1620);
  QWidget child;
  s.widget.placeChild(&child, QRectF(0, 710, 480, 100));
  // The stage rectangle is doubled here: y 710 becomes 1420 and height 100 becomes 200, with no
  // bars to add.
  EXPECT_EQ(child.geometry(), QRect(0, 1420, 960, 200));
  s.widget.resize(1080, 810);
  Scene::settle();
  // The resize alone moves the child, without a second placeChild(): the scale is now 1 and the
  // left bar shifts it by 300.
  EXPECT_EQ(child.geometry(), QRect(300, 710, 480, 100));
  // The child is destroyed before the scene, as it was declared later, so the widget must stop
  // tracking it first.
  s.widget.forgetChild(&child);
  child.setParent(nullptr);
}

}  // namespace
