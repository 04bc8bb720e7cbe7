#include "progress/WorklistMc.h"

#include "shell/Velmora.h"

namespace velmora {

WorklistMc::WorklistMc(Velmora& main) : ScreenMc(main, "worklist_mc", "WorklistMc", 2) {}

void WorklistMc::display() {
  ++displays_;
  gotoAndStop(2);
  page = 1;
  listenKeys([this](rt::KeyEvent& e) { onKeyDownWorklistMc(e); });
}

void WorklistMc::unDisplay() {
  gotoAndStop(1);
  stopKeys();
}

void WorklistMc::onDeswork(int workId) { main().onDeswork(workId); }

void WorklistMc::onBtnTopBack() { main().onBtnTopBack(); }

void WorklistMc::onKeyDownWorklistMc(rt::KeyEvent& event) {
  onBackKey(event, [this] { onBtnTopBack(); });
}

}  // namespace velmora
