#pragma once
// The two-digit solved counter of the top menu. Frame 1 shows the count in
// its digit clips, frame 2 the finished state (all works solved), no digits.

#include "rt/Clip.h"

namespace velmora {

class SavedProgress;

class ProgressMc : public rt::Clip {
 public:
  // `gote` is the main screen's diagnostic field that receives the count text.
  ProgressMc(SavedProgress& saved, rt::TextField* gote);
  // Reads the solved count and shows it; run at creation and by every showing
  // of the top menu.
  void displayAnswerCount();

  rt::Clip* strNumberMc() const { return strNumber_; }
  rt::Clip* unit1() const { return unit1_; }  // ones: digit d on frame d + 2
  rt::Clip* unit2() const { return unit2_; }  // tens

 private:
  SavedProgress& saved_;
  rt::TextField* gote_;
  rt::Clip* strNumber_;
  rt::Clip* unit1_;
  rt::Clip* unit2_;
};

}  // namespace velmora
