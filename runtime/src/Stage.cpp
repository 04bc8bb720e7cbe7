#include "rt/Stage.h"

#include <algorithm>
#include <cmath>

namespace rt {

Stage::Stage(Clip* root) : root_(root) {}

// ---- frame clock ----

namespace {

void collectPlaying(Clip* c, std::vector<std::pair<Clip*, std::weak_ptr<const void>>>& out) {
  if (c->isPlaying()) out.emplace_back(c, c->lifeToken());
  for (const auto& ch : c->children()) collectPlaying(ch.get(), out);
}

}  // namespace

void Stage::tick() {
  ++ticks_;

  // Frame actions may add, remove or delete clips: work from a list and re-check each.
  std::vector<std::pair<Clip*, std::weak_ptr<const void>>> playing;
  collectPlaying(root_, playing);
  for (auto& [clip, life] : playing)
    if (attached(clip, life)) clip->advanceFrame();

  // Listeners added during this tick wait for the next; removed ones stop at once.
  const auto snapshot = enterFrame_;
  for (const auto& [owner, fn] : snapshot) {
    const bool stillThere =
        std::any_of(enterFrame_.begin(), enterFrame_.end(), [&](const auto& e) { return e.second == fn; });
    if (stillThere) (*fn)();
  }

  // Due timers in order of due tick, then of creation; one cleared by another does not run.
  for (;;) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->dueTick > ticks_) continue;
      if (due == timers_.end() || it->dueTick < due->dueTick || (it->dueTick == due->dueTick && it->id < due->id))
        due = it;
    }
    if (due == timers_.end()) break;
    auto fn = std::move(due->fn);
    timers_.erase(due);
    if (fn) fn();
  }
}

void Stage::addEnterFrame(ListenerOwner owner, std::function<void()> fn) {
  if (hasEnterFrame(owner)) return;
  enterFrame_.emplace_back(owner, std::make_shared<std::function<void()>>(std::move(fn)));
}

void Stage::removeEnterFrame(ListenerOwner owner) {
  std::erase_if(enterFrame_, [owner](const auto& e) { return e.first == owner; });
}

bool Stage::hasEnterFrame(ListenerOwner owner) const {
  return std::any_of(enterFrame_.begin(), enterFrame_.end(), [owner](const auto& e) { return e.first == owner; });
}

std::uint64_t Stage::ticksFor(double ms) {
  if (!(ms > 0)) return 1;
  // The small slack keeps k * 1000/18 ms at exactly k ticks despite rounding.
  const double t = std::ceil(ms * kFps / 1000.0 - 1e-9);
  return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(t));
}

int Stage::setTimeout(double ms, std::function<void()> fn) {
  const int id = nextTimer_++;
  timers_.push_back({id, ticks_ + ticksFor(ms), std::move(fn)});
  return id;
}

void Stage::clearTimeout(int id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

// ---- input ----

namespace {

bool onStage(Point p) { return Rect{0, 0, kStageWidth, kStageHeight}.contains(p); }

bool hasHandler(const Clip* c) {
  for (; c; c = c->parent())
    if (c->pressHandler() || c->clickHandler()) return true;
  return false;
}

// Whether p (in c's parent's coordinates) falls on c or anything visible inside it.
bool shapeHits(const Clip* c, Point p) {
  if (!c->visible()) return false;
  const Point local = c->parentToLocal(p);
  if (c->hitsLocal(local)) return true;
  for (const auto& ch : c->children())
    if (shapeHits(ch.get(), local)) return true;
  return false;
}

// p in c's parent's coordinates.
const Clip* hitIn(const Clip* c, Point p) {
  if (!c->visible()) return nullptr;
  const Point local = c->parentToLocal(p);
  const bool takes = c->mouseEnabled() && hasHandler(c);
  if (!c->mouseChildren()) {
    // Children count as part of this clip's shape but are never targets themselves.
    if (!takes) return nullptr;
    if (c->hitsLocal(local)) return c;
    for (const auto& ch : c->children())
      if (shapeHits(ch.get(), local)) return c;
    return nullptr;
  }
  const auto& kids = c->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (const Clip* h = hitIn(it->get(), local)) return h;
  if (takes && c->hitsLocal(local)) return c;
  return nullptr;
}

}  // namespace

Clip* Stage::hitTest(Point p) const {
  if (!root_ || !onStage(p)) return nullptr;
  return const_cast<Clip*>(hitIn(root_, p));
}

bool Stage::attached(const Clip* c, const std::weak_ptr<const void>& life) const {
  return c && !life.expired() && c->isInside(root_);
}

void Stage::dispatch(Clip* target, Point p, bool click) {
  // The path is fixed before any handler runs; clips that a handler removes or deletes
  // drop out of it.
  std::vector<std::pair<Clip*, std::weak_ptr<const void>>> path;
  for (Clip* c = target; c; c = c->parent()) path.emplace_back(c, c->lifeToken());
  const auto targetLife = path.front().second;
  PointerEvent ev;
  ev.stage = p;
  ev.target = target;
  for (auto& [clip, life] : path) {
    if (ev.stopped) break;
    if (targetLife.expired()) ev.target = nullptr;
    if (!attached(clip, life)) continue;
    PointerHandler h = click ? clip->clickHandler() : clip->pressHandler();
    if (!h) continue;
    ev.current = clip;
    h(ev);
  }
}

void Stage::press(Point p) {
  pressed_ = nullptr;
  pressedLife_.reset();
  Clip* target = hitTest(p);
  if (!target) return;
  pressed_ = target;
  pressedLife_ = target->lifeToken();
  dispatch(target, p, false);
}

void Stage::release(Point p) {
  Clip* was = pressed_;
  auto life = pressedLife_;
  pressed_ = nullptr;
  pressedLife_.reset();
  if (!attached(was, life)) return;
  if (hitTest(p) != was) return;
  dispatch(was, p, true);
}

void Stage::mouseDown(Point p) {
  if (mode_ != InputMode::Mouse) return;
  press(p);
  afterInput(true);
}

void Stage::mouseUp(Point p) {
  if (mode_ != InputMode::Mouse) return;
  release(p);
  afterInput(true);
}

void Stage::afterInput(bool pointer) {
  if (inputObserver_) {
    auto fn = inputObserver_;
    fn(pointer);
  }
}

void Stage::touchBegin(int id, Point p) {
  if (mode_ != InputMode::TouchPoint) return;
  if (activeTouch_ != -1) return;  // a second finger
  if (!onStage(p)) return;
  activeTouch_ = id;
  press(p);
  afterInput(true);
}

void Stage::touchEnd(int id, Point p) {
  if (mode_ != InputMode::TouchPoint) return;
  if (id != activeTouch_) return;
  activeTouch_ = -1;
  release(p);
  afterInput(true);
}

// ---- keys ----

void Stage::addKeyListener(ListenerOwner owner, KeyHandler fn) {
  if (hasKeyListener(owner)) return;
  keyListeners_.push_back({owner, std::make_shared<KeyHandler>(std::move(fn))});
}

void Stage::removeKeyListener(ListenerOwner owner) {
  std::erase_if(keyListeners_, [owner](const Listener& l) { return l.owner == owner; });
}

bool Stage::hasKeyListener(ListenerOwner owner) const {
  return std::any_of(keyListeners_.begin(), keyListeners_.end(),
                     [owner](const Listener& l) { return l.owner == owner; });
}

void Stage::keyDown(Key k, std::string text) {
  // Everyone registered at the moment of the press hears it, even if removed meanwhile.
  const auto snapshot = keyListeners_;
  KeyEvent ev;
  ev.key = k;
  ev.text = std::move(text);
  for (const auto& l : snapshot)
    if (l.fn && *l.fn) (*l.fn)(ev);
  if (k == Key::Back) {
    if (!ev.defaultPrevented && defaultBack_) {
      auto fn = defaultBack_;
      fn();
    }
  } else if (!ev.defaultPrevented && navigator_) {
    auto fn = navigator_;
    fn(ev);
  }
  afterInput(false);
}

void Stage::tap(Point p) {
  press(p);
  release(p);
}

}  // namespace rt
