#pragma once
// The work list: fifty works in five pages of ten. Frame 1 hidden, 2 shown.
// While shown it listens for the back key, which returns to the top menu.

#include "shell/ScreenMc.h"

namespace velmora {

class WorklistMc : public ScreenMc {
 public:
  explicit WorklistMc(Velmora& main);
  int page = 1;
  void display();
  void unDisplay();
  void onDeswork(int workId);
  void onBtnTopBack();
  void onKeyDownWorklistMc(rt::KeyEvent& event);
  int displayCount() const { return displays_; }

 private:
  int displays_ = 0;
};

}  // namespace velmora
