/*
 * Implements a tree of display clips and their text fields: frame playback, transforms, and the
 * revision count that tells the front end to repaint. Setters compare first and call markChanged
 * only on a real difference; that climbs the parent links and bumps the counter on the root. Frame
 * moves by goto, by advanceFrame or by a shrinking frame count all end in arriveOnFrame, which
 * runs the action registered for the new frame. Since that action may delete the clip, nothing
 * touches members after the call.
 */
#include "rt/Clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rt/Stage.h"

namespace rt {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
// Artwork may reach a little past its box (shadows, glows, rays).
constexpr double kOffStageMargin = 100;

// Whether `c`'s box or a descendant's, widened by the margin, meets the stage.
bool anyBoxNearStage(const Clip& c) {
  // All four corners are needed because a rotated box can reach further than its two opposite
  // corners show. Their extremes form an upright rectangle in stage units. With a width of 480 and
  // a margin of 100, a left edge at 580 still counts as near, one at 581 does not.
  const Rect& b = c.box();
  const Point corners[4] = {c.localToStage({b.x, b.y}), c.localToStage({b.x + b.w, b.y}),
                            c.localToStage({b.x, b.y + b.h}), c.localToStage({b.x + b.w, b.y + b.h})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& q : corners) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return true;  // cannot tell: assume it shows
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  if (x1 >= -kOffStageMargin && x0 <= kStageWidth + kOffStageMargin && y1 >= -kOffStageMargin &&
      y0 <= kStageHeight + kOffStageMargin)
    return true;
  // Children are not confined to their parent's box, so a parent far outside may still have a
  // child in view.
  for (const auto& ch : c.children())
    if (anyBoxNearStage(*ch)) return true;
  return false;
}
}  // namespace

Point PointerEvent::localTo(const Clip& c) const { return c.stageToLocal(stage); }

// At least one frame is kept, because the later clamps to 1..totalFrames_ need an upper bound no
// lower than 1.
Clip::Clip(std::string name, std::string className, int totalFrames)
    : name_(std::move(name)), className_(std::move(className)), totalFrames_(std::max(1, totalFrames)) {}

Clip::~Clip() = default;

void Clip::setClassName(std::string c) {
  if (c == className_) return;
  className_ = std::move(c);
  markChanged();
}

// ---- frames ----

void Clip::setTotalFrames(int n) {
  n = std::max(1, n);
  if (n == totalFrames_) return;
  totalFrames_ = n;
  markChanged();
  // Shrinking below the current frame counts as an arrival: a clip on frame 10 cut to 5 frames
  // moves to 5 and runs that frame's action. The mark above already covers both changes.
  if (frame_ > totalFrames_) {
    frame_ = totalFrames_;
    arriveOnFrame();
  }
}

void Clip::gotoAndStop(int frame) {
  playing_ = false;
  frame = std::clamp(frame, 1, totalFrames_);
  if (frame == frame_) return;
  frame_ = frame;
  markChanged();
  arriveOnFrame();
}

void Clip::gotoAndPlay(int frame) {
  playing_ = true;
  frame = std::clamp(frame, 1, totalFrames_);
  // playing_ is already set here, so going to the frame already shown still starts playback, but
  // runs no action.
  if (frame == frame_) return;
  frame_ = frame;
  markChanged();
  // Cleared before the action runs, so the action sees a stopped clip and its own call to play()
  // is not overwritten.
  if (playMode_ == PlayMode::Once && frame_ == totalFrames_) playing_ = false;
  arriveOnFrame();
}

void Clip::play() { playing_ = true; }
void Clip::stop() { playing_ = false; }

void Clip::setLoopRange(int first, int last) {
  // Stored without regard to totalFrames_; advanceFrame fits the range to the frame count each
  // time it is used, so the two can be set in either order.
  loopFirst_ = std::max(1, first);
  loopLast_ = std::max(0, last);
}

void Clip::setFrameAction(int frame, std::function<void()> action) {
  for (auto& fa : frameActions_) {
    if (fa.first == frame) {
      fa.second = std::move(action);
      return;
    }
  }
  // The frame is not clamped, so an action beyond the last frame waits until the clip has grown
  // enough to reach it.
  frameActions_.emplace_back(frame, std::move(action));
}

void Clip::advanceFrame() {
  if (!playing_) return;
  int next = frame_ + 1;
  switch (playMode_) {
    case PlayMode::Once:
      if (frame_ >= totalFrames_) {
        playing_ = false;
        return;
      }
      break;
    case PlayMode::OnceRest:
      if (frame_ >= totalFrames_) {
        playing_ = false;
        // The last frame stays up for one full tick before the clip goes to frame 1, whose action
        // then runs.
        next = 1;
      }
      break;
    case PlayMode::Loop: {
      const int last = std::clamp(loopLast_ == 0 ? totalFrames_ : loopLast_, 1, totalFrames_);
      // With a range of 2 to 25, frame 25 is followed by 2. A first frame beyond the last is
      // pulled down to it, which holds the clip on that single frame.
      const int first = std::clamp(loopFirst_, 1, last);
      // Frames before the range play through into it; the range then repeats.
      if (frame_ >= last || frame_ >= totalFrames_) next = first;
      break;
    }
  }
  // A one-frame loop ends here on each tick, still playing, with no repaint and no repeated
  // action.
  if (next == frame_) return;
  frame_ = next;
  // A clip playing far outside the stage (parked) changes nothing that shows;
  // whatever later brings it into view changes the tree itself.
  if (anyBoxNearStage(*this)) markChanged();
  if (playMode_ == PlayMode::Once && frame_ == totalFrames_) playing_ = false;
  arriveOnFrame();
}

void Clip::arriveOnFrame() {
  for (const auto& fa : frameActions_) {
    if (fa.first == frame_ && fa.second) {
      // A copy: the action may replace itself or destroy this clip.
      auto action = fa.second;
      action();
      // Leaves at once, as the action may have altered frameActions_ or deleted the clip, and the
      // loop's iterator would then be invalid.
      return;
    }
  }
}

// ---- transform ----

void Clip::setX(double v) {
  if (v == x_) return;
  x_ = v;
  markChanged();
}

void Clip::setY(double v) {
  if (v == y_) return;
  y_ = v;
  markChanged();
}

void Clip::setPos(double px, double py) {
  // Moving both axes together costs one revision step instead of two.
  if (px == x_ && py == y_) return;
  x_ = px;
  y_ = py;
  markChanged();
}

void Clip::setRotation(double deg) {
  if (deg == rotation_) return;
  rotation_ = deg;
  markChanged();
}

void Clip::setScale(double sx, double sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  markChanged();
}

void Clip::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  markChanged();
}

void Clip::setAlpha(double a) {
  if (a == alpha_) return;
  alpha_ = a;
  markChanged();
}

void Clip::setBox(Rect r) {
  if (r.x == box_.x && r.y == box_.y && r.w == box_.w && r.h == box_.h) return;
  box_ = r;
  markChanged();
}

bool Clip::hitsLocal(Point local) const {
  // A custom shape replaces the box entirely, so it can also accept points outside it.
  if (hitShape_) return hitShape_(local);
  return box_.contains(local);
}

// ---- tree ----

Clip* Clip::addChild(std::unique_ptr<Clip> c) {
  if (!c) return nullptr;
  Clip* raw = c.get();
  raw->parent_ = this;
  children_.push_back(std::move(c));
  markChanged();
  return raw;
}

std::unique_ptr<Clip> Clip::removeChild(Clip* c) {
  // Matches by address without dereferencing c, so a pointer that is not a child just yields null.
  // The caller receives ownership; dropping the result destroys the whole subtree.
  auto it = std::find_if(children_.begin(), children_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Clip> out = std::move(*it);
  children_.erase(it);
  markChanged();
  out->parent_ = nullptr;
  return out;
}

Clip* Clip::child(const std::string& n) const {
  for (const auto& c : children_)
    if (c->name_ == n) return c.get();
  return nullptr;
}

Clip* Clip::find(const std::string& path) const {
  const Clip* cur = this;
  std::size_t start = 0;
  bool any = false;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    // Empty segments are skipped, so "a//b" finds the same clip as "a/b", while an empty path
    // gives null.
    if (slash > start) {
      cur = cur->child(path.substr(start, slash - start));
      if (!cur) return nullptr;
      any = true;
    }
    start = slash + 1;
  }
  return any ? const_cast<Clip*>(cur) : nullptr;
}

void Clip::raiseToTop(Clip* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == children_.end() || std::next(it) == children_.end()) return;
  // Rotation keeps the order of the others: raising A in A, B, C gives B, C, A.
  std::rotate(it, std::next(it), children_.end());
  markChanged();
}

Clip* Clip::root() {
  Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

const Clip* Clip::root() const {
  const Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

bool Clip::isInside(const Clip* ancestor) const {
  for (const Clip* c = this; c; c = c->parent_)
    if (c == ancestor) return true;
  return false;
}

// ---- coordinates ----
// Own coordinates are scaled, then rotated (clockwise on a y-down screen), then moved.

Point Clip::localToParent(Point p) const {
  const double sx = p.x * scaleX_, sy = p.y * scaleY_;
  if (rotation_ == 0) return {sx + x_, sy + y_};
  const double r = rotation_ * kDegToRad, c = std::cos(r), s = std::sin(r);
  // At 90 degrees the point (1, 0) lands on (0, 1), which is downwards on the screen.
  return {sx * c - sy * s + x_, sx * s + sy * c + y_};
}

Point Clip::parentToLocal(Point p) const {
  // Undoes localToParent in reverse order: the move, then the rotation, then the scale. NaN from a
  // zero scale fails each comparison in Rect::contains, so the box is not hit.
  double dx = p.x - x_, dy = p.y - y_;
  if (rotation_ != 0) {
    const double r = rotation_ * kDegToRad, c = std::cos(r), s = std::sin(r);
    const double ux = dx * c + dy * s, uy = -dx * s + dy * c;
    dx = ux;
    dy = uy;
  }
  // A zero scale collapses the clip; no point maps back into it.
  return {scaleX_ != 0 ? dx / scaleX_ : NAN, scaleY_ != 0 ? dy / scaleY_ : NAN};
}

Point Clip::localToStage(Point p) const {
  for (const Clip* c = this; c; c = c->parent_) p = c->localToParent(p);
  return p;
}

Point Clip::stageToLocal(Point p) const {
  // The outermost transform must be undone first, hence the recursion up to the root before this
  // clip's own step.
  if (parent_) p = parent_->stageToLocal(p);
  return parentToLocal(p);
}

// A detached subtree counts on its own top clip; addChild marks the new tree when it is attached.
void Clip::markChanged() { ++root()->revision_; }

// ---- text fields ----

TextField::TextField(std::string name, Rect box, double fontSize, std::uint32_t argb, TextAlign align)
    : Clip(std::move(name), "TextField"), fontSize_(fontSize), color_(argb), align_(align) {
  setBox(box);
}

void TextField::setText(std::string t) {
  // Setting unchanged text on each tick therefore causes no repaint.
  if (t == text_) return;
  text_ = std::move(t);
  markChanged();
}

void TextField::setFontSize(double s) {
  if (s == fontSize_) return;
  fontSize_ = s;
  markChanged();
}

void TextField::setColor(std::uint32_t argb) {
  if (argb == color_) return;
  color_ = argb;
  markChanged();
}

void TextField::setAlign(TextAlign a) {
  if (a == align_) return;
  align_ = a;
  markChanged();
}

void TextField::setBold(bool b) {
  if (b == bold_) return;
  bold_ = b;
  markChanged();
}

void TextField::setHaloColor(std::uint32_t argb) {
  if (argb == halo_) return;
  halo_ = argb;
  markChanged();
}

}  // namespace rt
