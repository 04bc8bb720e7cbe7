#pragma once
// The window onto the stage: paints the clip tree scaled uniformly into the
// widget (letterbox bars keep the 480 x 810 aspect), runs the frame clock and
// turns Qt input into stage input.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "rt/Stage.h"

namespace vqt {

class StageWidget : public QWidget {
  Q_OBJECT
 public:
  // The stage may be set later (the web-view factory needs the widget before
  // the root clip, and so the stage, exists).
  explicit StageWidget(rt::Stage* stage = nullptr, QWidget* parent = nullptr);
  ~StageWidget() override;

  void setStage(rt::Stage* stage);
  rt::Stage* stage() const { return stage_; }

  // Frame clock: single shots aimed at k * 1000 / 18 ms from the start, so the
  // rate stays at 18 a second whatever each tick costs.
  void startClock();
  void stopClock();
  bool clockRunning() const { return running_; }
  // One tick now, then a repaint request if the tree changed. The clock calls
  // this; tests may too.
  void tickOnce();

  // The area of the widget that shows the stage, and the mapping both ways.
  QRectF stageRect() const;
  double stageScale() const;
  // Null when `widgetPoint` lies outside the stage area (on a bar) or the
  // widget is too small to show anything.
  std::optional<rt::Point> toStage(QPointF widgetPoint) const;
  QRectF toWidget(const QRectF& stageRect) const;

  // Child widgets (web views) placed by a rectangle in stage units; they
  // follow the stage when the widget is resized.
  void placeChild(QWidget* child, const QRectF& stageRect);
  void forgetChild(QWidget* child);
  // Makes the window ready, before it is shown, for child widgets that draw
  // through the GPU (the web view). Without this a window already on screen
  // is destroyed and made again when the first such child joins it.
  void prepareForWebViews();

  // Paint bookkeeping, for tests and diagnostics.
  int paintCount() const { return paintCount_; }
  std::uint64_t paintedRevision() const { return paintedRevision_; }
  // Requests a repaint when the root's revision differs from the last paint.
  void updateIfChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool event(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  // The back key stays the app's while a child (the banner's web view) has focus.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void scheduleNext();
  void onClock();
  void handleTouch(QTouchEvent* e);
  static bool fromTouchScreen(const QMouseEvent* e);
  void deliverKey(const QKeyEvent* e);

  rt::Stage* stage_ = nullptr;
  QTimer clock_;
  QElapsedTimer elapsed_;
  std::int64_t frameIndex_ = 0;
  bool running_ = false;
  int paintCount_ = 0;
  std::uint64_t paintedRevision_ = 0;
  bool paintedOnce_ = false;
  bool updatePending_ = false;
  bool mouseDown_ = false;
  // In mouse input mode a touch screen still works: its first finger acts as the mouse.
  int touchAsMouse_ = -1;
  struct Placed {
    QPointer<QWidget> widget;
    QRectF stageRect;
  };
  std::vector<Placed> placed_;
  void layoutChildren();
};

// Whether a touch screen is attached (QInputDevice::devices()).
bool hasTouchScreen();

}  // namespace vqt
