#include "vqt/StageWidget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTouchEvent>
#include <cmath>
#include <cstdio>
#include <exception>

#include "vqt/Art.h"

namespace vqt {
namespace {

constexpr double kFrameMs = 1000.0 / rt::kFps;
// Below this many device pixels across, the stage is not shown and takes no input.
constexpr double kMinShown = 2.0;
// A point no clip can be under: used to end a press that finished off the stage.
constexpr rt::Point kNowhere{-1e9, -1e9};

// Exceptions are printed and dropped here, so the caller carries on: a tick that throws is still
// followed by the revision check and the next clock shot.
template <class F>
void guarded(const char* what, F&& f) {
  // Handlers of the screens must not take the event loop down with them.
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stage %s: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "stage %s: unknown error\n", what);
  }
}

}  // namespace

bool hasTouchScreen() {
  for (const QInputDevice* d : QInputDevice::devices())
    if (d && d->type() == QInputDevice::DeviceType::TouchScreen) return true;
  return false;
}

StageWidget::StageWidget(rt::Stage* stage, QWidget* parent) : QWidget(parent), stage_(stage) {
  setAttribute(Qt::WA_AcceptTouchEvents, true);
  // Qt no longer clears the background, so paintEvent() has to fill the whole widget, bars
  // included.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setFocusPolicy(Qt::StrongFocus);
  clock_.setSingleShot(true);
  clock_.setTimerType(Qt::PreciseTimer);
  connect(&clock_, &QTimer::timeout, this, &StageWidget::onClock);
  // Key events go to the focused child, not to this widget, so the filter sits on the application
  // and eventFilter() narrows them down.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

StageWidget::~StageWidget() { clock_.stop(); }

void StageWidget::setStage(rt::Stage* stage) {
  stage_ = stage;
  // The new stage may happen to have the revision painted last, so the comparison alone could miss
  // the change.
  paintedOnce_ = false;
  update();
}

void StageWidget::startClock() {
  if (running_) return;
  running_ = true;
  frameIndex_ = 0;
  elapsed_.start();
  scheduleNext();
}

void StageWidget::stopClock() {
  running_ = false;
  clock_.stop();
}

void StageWidget::scheduleNext() {
  if (!running_) return;
  const std::int64_t now = elapsed_.elapsed();
  // Measured from the clock's start, so rounding does not add up: at index 0 the tick is due at
  // 55.56 ms, and at 3 ms the wait is ceil(52.56) = 53.
  double due = static_cast<double>(frameIndex_ + 1) * kFrameMs;
  if (now - due > 10 * kFrameMs) {
    // Far behind (a stalled machine, a suspended laptop): pick up the beat
    // from now instead of firing a burst of catch-up ticks.
    frameIndex_ = static_cast<std::int64_t>(std::floor(static_cast<double>(now) / kFrameMs));
    due = static_cast<double>(frameIndex_ + 1) * kFrameMs;
  }
  const int wait = std::max(0, static_cast<int>(std::ceil(due - static_cast<double>(now))));
  clock_.start(wait);
}

void StageWidget::onClock() {
  ++frameIndex_;
  tickOnce();
  // Comes after the tick so that its cost shortens the next wait; if the tick stopped the clock,
  // this does nothing.
  scheduleNext();
}

void StageWidget::tickOnce() {
  if (!stage_) return;
  guarded("tick", [&] { stage_->tick(); });
  updateIfChanged();
}

void StageWidget::updateIfChanged() {
  if (!stage_) return;
  if (!paintedOnce_ || stage_->revision() != paintedRevision_) update();
}

QRectF StageWidget::stageRect() const {
  const double s = stageScale();
  const double w = rt::kStageWidth * s, h = rt::kStageHeight * s;
  return QRectF((width() - w) / 2.0, (height() - h) / 2.0, w, h);
}

double StageWidget::stageScale() const {
  if (width() <= 0 || height() <= 0) return 0;
  // The tighter side decides. A 960 x 810 widget gets scale min(2, 1) = 1, and stageRect() leaves
  // a 240-pixel bar on each side.
  return std::min(width() / rt::kStageWidth, height() / rt::kStageHeight);
}

std::optional<rt::Point> StageWidget::toStage(QPointF wp) const {
  const double s = stageScale();
  const QRectF r = stageRect();
  if (r.width() < kMinShown || r.height() < kMinShown || !(s > 0)) return std::nullopt;
  rt::Point p{(wp.x() - r.x()) / s, (wp.y() - r.y()) / s};
  // The right and bottom edges are outside: x = 480 is already on the bar. Written as a negation,
  // the test also rejects NaN.
  if (!(p.x >= 0 && p.x < rt::kStageWidth && p.y >= 0 && p.y < rt::kStageHeight)) return std::nullopt;
  return p;
}

QRectF StageWidget::toWidget(const QRectF& sr) const {
  const double s = stageScale();
  const QRectF r = stageRect();
  return QRectF(r.x() + sr.x() * s, r.y() + sr.y() * s, sr.width() * s, sr.height() * s);
}

void StageWidget::placeChild(QWidget* child, const QRectF& sr) {
  if (!child) return;
  bool found = false;
  for (auto& pl : placed_)
    if (pl.widget == child) {
      pl.stageRect = sr;
      found = true;
    }
  if (!found) placed_.push_back({child, sr});
  // setParent() hides the widget, so it is skipped when the parent is already right; after a
  // change the child must be shown again.
  if (child->parentWidget() != this) child->setParent(this);
  layoutChildren();
}

void StageWidget::forgetChild(QWidget* child) {
  std::erase_if(placed_, [&](const Placed& pl) { return pl.widget.isNull() || pl.widget == child; });
}

void StageWidget::prepareForWebViews() {
  if (findChild<QOpenGLWidget*>(QStringLiteral("web_surface"), Qt::FindDirectChildrenOnly)) return;
  // Only windowing systems that composite GL children into the window have
  // the window to make again (offscreen and minimal refuse the widget).
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return;
  // Never shown, so it makes no GL context of its own; being there when the
  // window is made is enough for the window to be made for GPU children.
  auto* surface = new QOpenGLWidget(this);
  surface->setObjectName(QStringLiteral("web_surface"));
  surface->setAttribute(Qt::WA_TransparentForMouseEvents);
  surface->setGeometry(0, 0, 1, 1);
  surface->hide();
}

void StageWidget::layoutChildren() {
  // Children destroyed elsewhere leave null pointers, which must go before the loop dereferences
  // them.
  std::erase_if(placed_, [](const Placed& pl) { return pl.widget.isNull(); });
  const QRectF shown = stageRect();
  for (auto& pl : placed_) {
    // Web views are clipped to the stage like everything drawn on it.
    const QRectF r = toWidget(pl.stageRect).intersected(shown);
    pl.widget->setGeometry(r.toAlignedRect());
  }
}

void StageWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutChildren();
}

void StageWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(18, 14, 12));  // letterbox bars
  const QRectF r = stageRect();
  if (stage_ && r.width() >= kMinShown && r.height() >= kMinShown) paintStage(p, *stage_->root(), r);
  ++paintCount_;
  if (stage_) {
    // Recorded after painting, so updateIfChanged() stays quiet until the revision moves again.
    paintedRevision_ = stage_->revision();
    paintedOnce_ = true;
  }
}

bool StageWidget::fromTouchScreen(const QMouseEvent* e) {
  const QInputDevice* d = e->device();
  return d && d->type() == QInputDevice::DeviceType::TouchScreen;
}

void StageWidget::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // Presses synthesised from a touch arrive as touch events already.
  if (!stage_ || e->button() != Qt::LeftButton || fromTouchScreen(e)) return;
  auto p = toStage(e->position());
  if (!p) return;
  mouseDown_ = true;
  guarded("mouse down", [&] { stage_->mouseDown(*p); });
  updateIfChanged();
}

void StageWidget::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // Without mouseDown_, a press that began on a bar would send the stage a release with no
  // matching press.
  if (!stage_ || e->button() != Qt::LeftButton || fromTouchScreen(e) || !mouseDown_) return;
  mouseDown_ = false;
  // A release off the stage still ends the press, so no click is left pending.
  const rt::Point p = toStage(e->position()).value_or(kNowhere);
  guarded("mouse up", [&] { stage_->mouseUp(p); });
  updateIfChanged();
}

// Needs a stage; event() checks that. Points that only moved or stayed put are ignored.
void StageWidget::handleTouch(QTouchEvent* e) {
  const bool cancel = e->type() == QEvent::TouchCancel;
  const bool asMouse = stage_->inputMode() == rt::InputMode::Mouse;
  for (const QEventPoint& pt : e->points()) {
    const int id = pt.id();
    const bool released = cancel || pt.state() == QEventPoint::State::Released;
    if (released) {
      // A cancelled touch ends off the stage, so it clicks nothing.
      const rt::Point p = cancel ? kNowhere : toStage(pt.position()).value_or(kNowhere);
      // The id is compared as well as the mode, so a finger that went down as the mouse also ends
      // as the mouse if the input mode changed meanwhile. In mouse mode, other fingers' releases
      // are dropped.
      if (asMouse || touchAsMouse_ == id) {
        if (touchAsMouse_ == id) {
          touchAsMouse_ = -1;
          guarded("touch up", [&] { stage_->mouseUp(p); });
        }
      } else {
        guarded("touch end", [&] { stage_->touchEnd(id, p); });
      }
    } else if (pt.state() == QEventPoint::State::Pressed) {
      auto p = toStage(pt.position());
      if (!p) continue;
      if (asMouse) {
        if (touchAsMouse_ != -1) continue;  // one finger at a time
        touchAsMouse_ = id;
        guarded("touch down", [&] { stage_->mouseDown(*p); });
      } else {
        guarded("touch begin", [&] { stage_->touchBegin(id, *p); });
      }
    }
  }
  updateIfChanged();
}

bool StageWidget::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (stage_) handleTouch(static_cast<QTouchEvent*>(e));
      e->accept();
      // Accepting TouchBegin makes Qt deliver the rest of that touch sequence here.
      return true;
    default:
      return QWidget::event(e);
  }
}

static bool isBackKey(int key) { return key == Qt::Key_Back || key == Qt::Key_Escape; }

void StageWidget::deliverKey(const QKeyEvent* e) {
  // A held key counts as one press.
  if (!stage_ || e->isAutoRepeat()) return;
  const bool back = isBackKey(e->key());
  guarded("key", [&] { stage_->keyDown(back ? rt::Key::Back : rt::Key::Other); });
  updateIfChanged();
}

void StageWidget::keyPressEvent(QKeyEvent* e) {
  e->accept();
  deliverKey(e);
}

bool StageWidget::eventFilter(QObject* watched, QEvent* e) {
  // Keys sent to this widget itself are left to keyPressEvent(); handling them here too would
  // deliver them twice.
  if (e->type() != QEvent::KeyPress || watched == this) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !isAncestorOf(w)) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (!isBackKey(k->key())) return false;  // other keys belong to the page
  deliverKey(k);
  // Consumes the event, so the child does not act on the back key as well.
  return true;
}

}  // namespace vqt
