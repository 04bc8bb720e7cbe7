#pragma once
// A button: one press listener, registered when the button is made and kept
// for the life of the app. The stage delivers touch-begin or mouse-down to it,
// whichever matches the input mode; the listener ignores the event's details
// and makes exactly one call. A button has no enabled state of its own.

#include <functional>
#include <string>

#include "rt/Clip.h"

namespace velmora {

class ButtonMc : public rt::Clip {
 public:
  ButtonMc(std::string name, std::string className, int totalFrames = 1);
  // Number of presses handled, for tests and diagnostics.
  int pressCount() const { return presses_; }

 protected:
  // The one call of this button.
  virtual void onPress() = 0;

 private:
  int presses_ = 0;
};

// A button whose one call is given as a function (for buttons inside screens).
class CallButtonMc : public ButtonMc {
 public:
  CallButtonMc(std::string name, std::string className, std::function<void()> call, int totalFrames = 1);

 protected:
  void onPress() override;

 private:
  std::function<void()> call_;
};

}  // namespace velmora
