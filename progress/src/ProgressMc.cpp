/*
 * Turns the stored solved count into frames of two digit clips, or into the finished frame once it
 * reaches the number of works. The constructor has to build the digit clips before its first
 * display call, which uses them.
 */
#include "progress/ProgressMc.h"

#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"

namespace velmora {

ProgressMc::ProgressMc(SavedProgress& saved, rt::TextField* gote)
    : rt::Clip("progress_mc", "ProgressMc", 2), saved_(saved), gote_(gote) {
  strNumber_ = add<rt::Clip>("str_number_mc", "StrNumberMc");
  unit2_ = strNumber_->add<rt::Clip>("unit2", "DigitMc", 11);
  unit1_ = strNumber_->add<rt::Clip>("unit1", "DigitMc", 11);
  displayAnswerCount();
}

void ProgressMc::displayAnswerCount() {
  std::string text = saved_.getAnswerCountFromAll();
  if (gote_) gote_->setText(text);
  gotoAndStop(1);
  int n = VelmoraUtil::savedNumber(text);
  strNumber_->setVisible(n < VelmoraConst::WORK_CNT);
  if (n >= VelmoraConst::WORK_CNT) {
    gotoAndStop(2);
    return;
  }
  // A count of 37 puts unit1 on frame 9 and unit2 on frame 5.
  unit1_->gotoAndStop(n % 10 + 2);
  unit2_->gotoAndStop(n / 10 + 2);
}

}  // namespace velmora
