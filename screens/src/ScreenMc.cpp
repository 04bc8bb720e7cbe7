#include "screens/ScreenMc.h"

#include <algorithm>

namespace velmora {

ScreenMc::ScreenMc(std::string name, std::string className, int totalFrames)
    : rt::Clip(std::move(name), std::move(className), totalFrames) {
  // However the frame changes (display, unDisplay, or a plain goto by another
  // screen), frame 1 takes the screen out of view and out of hit testing.
  for (int f = 1; f <= totalFrames; ++f) setFrameAction(f, [this, f] { arrive(f); });
  setVisible(false);
  setBox({0, 0, rt::kStageWidth, rt::kStageHeight});
  // A shown screen is opaque to taps: what lies beneath (a list row under the
  // commentary, say) must not act on a tap meant for the screen.
  setPressHandler([](rt::PointerEvent& e) { e.stopPropagation(); });
}

void ScreenMc::arrive(int frame) {
  setVisible(frame >= 2);
  for (auto& [child, frames] : shownOn_)
    child->setVisible(std::find(frames.begin(), frames.end(), frame) != frames.end());
}

void ScreenMc::showOn(rt::Clip* child, std::vector<int> frames) {
  child->setVisible(std::find(frames.begin(), frames.end(), currentFrame()) != frames.end());
  shownOn_.emplace_back(child, std::move(frames));
}

void ScreenMc::listenKeys(rt::KeyHandler onKeyDown) {
  if (rt::Stage* s = keyStage()) s->addKeyListener(this, std::move(onKeyDown));
}

void ScreenMc::stopKeys() {
  if (rt::Stage* s = keyStage()) s->removeKeyListener(this);
}

void ScreenMc::onBackKey(rt::KeyEvent& event, const std::function<void()>& back) {
  if (event.key != rt::Key::Back) return;
  event.preventDefault();
  back();
}

}  // namespace velmora
