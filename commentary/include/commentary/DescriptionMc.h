#pragma once
// The commentary viewer: pages through the commentary of one work over the
// board or the work list. Frame 1 hidden, 2 shown; while shown it listens for
// the back key, which closes it.

#include "shell/ScreenMc.h"

namespace velmora {

class DescriptionMc : public ScreenMc {
 public:
  explicit DescriptionMc(Velmora& main);
  int page = 1;
  void display();
  void unDisplay();
  void onDescriptionClose();
  void onPageNext();
  void onPageBack();
  void onKeyDownDescriptionMc(rt::KeyEvent& event);
  rt::TextField* descriptionTxt() const { return descriptionTxt_; }
  int displayCount() const { return displays_; }

 private:
  rt::TextField* descriptionTxt_;
  int displays_ = 0;
};

}  // namespace velmora
