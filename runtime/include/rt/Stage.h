#pragma once
// The stage: the frame clock, input dispatch and application-level keys.
// It owns nothing of the screens; it drives the tree under `root`.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/Clip.h"

namespace rt {

inline constexpr int kFps = 18;
inline constexpr double kStageWidth = 480;
inline constexpr double kStageHeight = 810;

enum class InputMode { Mouse, TouchPoint };

// Back is the hardware back key (Escape on a desktop). The others are the keys a
// keyboard player moves and presses with; a key that is none of them arrives as
// Other, with the text it typed, if any.
enum class Key {
  Back,
  Other,
  Left,
  Right,
  Up,
  Down,
  Enter,
  Space,
  Tab,
  BackTab,
  PageUp,
  PageDown,
  Home,
  End,
  Backspace
};

struct KeyEvent {
  Key key = Key::Other;
  // UTF-8 text the key (or an input method) typed: "8", "+", "G", "成"; "" for none.
  std::string text;
  bool defaultPrevented = false;
  void preventDefault() { defaultPrevented = true; }
};

using KeyHandler = std::function<void(KeyEvent&)>;

// Identifies a listener for add/remove; registering the same owner twice adds nothing.
using ListenerOwner = const void*;

class Stage {
 public:
  explicit Stage(Clip* root);
  Clip* root() const { return root_; }

  // Frame clock. The front end calls tick() kFps times a second; tests call it directly.
  // A tick first advances every playing clip, then runs each enter-frame listener once,
  // in registration order, then fires due timers.
  void tick();
  std::uint64_t ticks() const { return ticks_; }
  void addEnterFrame(ListenerOwner owner, std::function<void()> fn);
  void removeEnterFrame(ListenerOwner owner);
  bool hasEnterFrame(ListenerOwner owner) const;

  // One-shot timers on the stage clock (ms rounded up to whole ticks of 1000/18 ms).
  int setTimeout(double ms, std::function<void()> fn);
  void clearTimeout(int id);
  std::size_t pendingTimers() const { return timers_.size(); }
  // The number of ticks a delay of ms waits (at least one).
  static std::uint64_t ticksFor(double ms);

  // Input. Coordinates are stage units. Outside the stage or on nothing: nothing happens.
  void setInputMode(InputMode m) { mode_ = m; }
  InputMode inputMode() const { return mode_; }
  void setSupportsTouch(bool on) { supportsTouch_ = on; }
  bool supportsTouch() const { return supportsTouch_; }
  // A press reaches press handlers only if its source matches the input mode.
  void mouseDown(Point p);
  void mouseUp(Point p);
  // Only the first finger down counts until it lifts; other fingers do nothing.
  void touchBegin(int id, Point p);
  void touchEnd(int id, Point p);
  // The deepest clip under p that takes input, or null.
  Clip* hitTest(Point p) const;

  // Application-level keys. A press reaches every listener registered at the moment of
  // the press, in registration order, also one removed during the delivery.
  void addKeyListener(ListenerOwner owner, KeyHandler fn);
  void removeKeyListener(ListenerOwner owner);
  std::size_t keyListenerCount() const { return keyListeners_.size(); }
  void keyDown(Key k, std::string text = {});
  bool hasKeyListener(ListenerOwner owner) const;
  // Hears every key but the back key, after the listeners and unless one of them
  // suppressed it: the keyboard player's moves. One at a time; empty removes it.
  void setKeyNavigator(KeyHandler fn) { navigator_ = std::move(fn); }
  // Runs after each input event has been handled: `pointer` for a finger or the
  // mouse, false for a key. For what draws itself from the tree's state (the
  // keyboard's marks). One at a time; empty removes it.
  void setInputObserver(std::function<void(bool pointer)> fn) { inputObserver_ = std::move(fn); }
  // A tap at p from a source that is neither finger nor mouse (a key standing in
  // for one): press and release, whatever the input mode.
  void tap(Point p);
  // What an unsuppressed back key does (the platform's default; none by default).
  void setDefaultBackAction(std::function<void()> fn) { defaultBack_ = std::move(fn); }

  std::uint64_t revision() const { return root_->revision(); }

 private:
  struct Listener {
    ListenerOwner owner;
    std::shared_ptr<KeyHandler> fn;
  };
  struct Timer {
    int id;
    std::uint64_t dueTick;
    std::function<void()> fn;
  };
  Clip* root_;
  std::uint64_t ticks_ = 0;
  std::vector<std::pair<ListenerOwner, std::shared_ptr<std::function<void()>>>> enterFrame_;
  std::vector<Timer> timers_;
  int nextTimer_ = 1;
  InputMode mode_ = InputMode::Mouse;
  bool supportsTouch_ = false;
  Clip* pressed_ = nullptr;                // for click: press and release on the same clip
  std::weak_ptr<const void> pressedLife_;  // pressed_ may be deleted by a handler
  int activeTouch_ = -1;
  std::vector<Listener> keyListeners_;
  std::function<void()> defaultBack_;
  KeyHandler navigator_;
  std::function<void(bool)> inputObserver_;

  void press(Point p);
  void release(Point p);
  void afterInput(bool pointer);
  void dispatch(Clip* target, Point p, bool click);
  // Still alive and still under root_ (a handler may have removed or deleted it).
  bool attached(const Clip* c, const std::weak_ptr<const void>& life) const;
};

}  // namespace rt
