#pragma once
// A screen: a clip hidden on frame 1 and shown on frame 2 or later. While it
// is hidden it is neither drawn nor hit, so its controls cannot be tapped.
// A screen that listens for the back key registers its listener when shown
// and removes it when hidden; the stage decides who hears a press.
//
// A screen reaches the main screen it belongs to through the narrowest
// interface that serves it (ScreenOf<Main> below): the shell's own screens see
// the whole main screen, the work list and the commentary only what they call.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rt/Clip.h"
#include "rt/Stage.h"

namespace velmora {

class ScreenMc : public rt::Clip {
 public:
  // Hidden controls stand here, right of the visible area.
  static constexpr double kHiddenX = 600;

  ScreenMc(std::string name, std::string className, int totalFrames);
  bool isShown() const { return currentFrame() >= 2; }

 protected:
  // The stage whose key listeners the screen joins; null before start-up.
  virtual rt::Stage* keyStage() const = 0;
  // Registers this screen's key listener at application level (once; a second
  // registration adds nothing) and removes it. No-ops before the stage exists.
  void listenKeys(rt::KeyHandler onKeyDown);
  void stopKeys();
  // The usual listener body: on the hardware back key, suppress its default
  // action and run `back`; other keys pass untouched.
  static void onBackKey(rt::KeyEvent& event, const std::function<void()>& back);
  // Shows `child` on the listed frames only (a hidden child is neither drawn nor hit).
  void showOn(rt::Clip* child, std::vector<int> frames);

 private:
  std::vector<std::pair<rt::Clip*, std::vector<int>>> shownOn_;
  void arrive(int frame);
};

// A screen of the main screen `Main` (any type with `rt::Stage* stage() const`).
template <class Main>
class ScreenOf : public ScreenMc {
 public:
  ScreenOf(Main& main, std::string name, std::string className, int totalFrames)
      : ScreenMc(std::move(name), std::move(className), totalFrames), main_(main) {}
  Main& main() const { return main_; }

 protected:
  rt::Stage* keyStage() const override { return main_.stage(); }

 private:
  Main& main_;
};

}  // namespace velmora
