#include "screens/Button.h"

namespace velmora {

ButtonMc::ButtonMc(std::string name, std::string className, int totalFrames)
    : rt::Clip(std::move(name), std::move(className), totalFrames) {
  setTakesFocus(true);
  setPressHandler([this](rt::PointerEvent& e) {
    // The press is this button's alone; a screen beneath must not also act on it.
    e.stopPropagation();
    ++presses_;
    onPress();
  });
}

CallButtonMc::CallButtonMc(std::string name, std::string className, std::function<void()> call, int totalFrames)
    : ButtonMc(std::move(name), std::move(className), totalFrames), call_(std::move(call)) {}

void CallButtonMc::onPress() {
  if (call_) call_();
}

}  // namespace velmora
