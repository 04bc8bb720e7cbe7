#pragma once
// A screen: a clip hidden on frame 1 and shown on frame 2 or later. While it
// is hidden it is neither drawn nor hit, so its controls cannot be tapped.
// A screen that listens for the back key registers its listener when shown
// and removes it when hidden; the stage decides who hears a press.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rt/Clip.h"
#include "rt/Stage.h"

namespace velmora {

class Velmora;

class ScreenMc : public rt::Clip {
 public:
  ScreenMc(Velmora& main, std::string name, std::string className, int totalFrames);
  Velmora& main() const { return main_; }
  bool isShown() const { return currentFrame() >= 2; }

 protected:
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
  Velmora& main_;
  std::vector<std::pair<rt::Clip*, std::vector<int>>> shownOn_;
  void arrive(int frame);
};

}  // namespace velmora
