#include "commentary/DescriptionMc.h"

#include "shell/Button.h"
#include "shell/Velmora.h"

namespace velmora {

DescriptionMc::DescriptionMc(Velmora& main) : ScreenMc(main, "description_mc", "DescriptionMc", 2) {
  descriptionTxt_ = add<rt::TextField>("descriptionTxt", rt::Rect{0, 0, 440, 120}, 18);
  descriptionTxt_->setPos(20, 470);
  add<CallButtonMc>("description_close_mc", "DescriptionCloseMc", [this] { onDescriptionClose(); });
}

void DescriptionMc::display() {
  ++displays_;
  main().displayAd();
  gotoAndStop(2);
  page = 1;
  listenKeys([this](rt::KeyEvent& e) { onKeyDownDescriptionMc(e); });
}

void DescriptionMc::unDisplay() {
  gotoAndStop(1);
  stopKeys();
}

void DescriptionMc::onDescriptionClose() {
  main().displayAneAd3();
  unDisplay();
}

void DescriptionMc::onPageNext() { ++page; }

void DescriptionMc::onPageBack() {
  if (--page <= 1) page = 1;
}

void DescriptionMc::onKeyDownDescriptionMc(rt::KeyEvent& event) {
  onBackKey(event, [this] { onDescriptionClose(); });
}

}  // namespace velmora
