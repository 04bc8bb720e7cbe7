#include "shell/Screens.h"

#include "model/VelmoraConst.h"
#include "shell/Layout.h"
#include "shell/Velmora.h"

namespace velmora {

BtnBackForMenuMc::BtnBackForMenuMc(std::function<void()> onBtnTopBack)
    : CallButtonMc("btn_back_for_menu_mc", "BtnBackForMenuMc", std::move(onBtnTopBack)) {}

// --- Rules -------------------------------------------------------------------

RuleMc::RuleMc(Velmora& main) : ScreenMc(main, "rule_mc", "RuleMc", kFrames) {
  add<BtnBackForMenuMc>([this] { onBtnTopBack(); });
}

void RuleMc::display() {
  gotoAndStop(2);
  listenKeys([this](rt::KeyEvent& e) { onKeyDownRuleMc(e); });
}

void RuleMc::unDisplay() {
  gotoAndStop(1);
  stopKeys();
}

void RuleMc::onRuleShogi() { gotoAndStop(3); }
void RuleMc::onRuleKoma() { gotoAndStop(4); }
void RuleMc::onRuleTume() { gotoAndStop(7); }
void RuleMc::onRuleNext() { gotoAndStop(currentFrame() + 1); }
void RuleMc::onRulePageBack() { gotoAndStop(currentFrame() - 1); }
void RuleMc::onRuleBack() { gotoAndStop(2); }
void RuleMc::onBtnTopBack() { main().onBtnTopBack(); }
void RuleMc::onKeyDownRuleMc(rt::KeyEvent& event) {
  onBackKey(event, [this] { onBtnTopBack(); });
}

// --- Author ------------------------------------------------------------------

AuthorMc::AuthorMc(Velmora& main) : ScreenMc(main, "author_mc", "AuthorMc", 2) {
  add<BtnBackForMenuMc>([this] { onBtnTopBack(); });
}

void AuthorMc::display() {
  gotoAndStop(2);
  listenKeys([this](rt::KeyEvent& e) { onKeyDownAuthorMc(e); });
}

void AuthorMc::unDisplay() {
  gotoAndStop(1);
  stopKeys();
}

void AuthorMc::onBtnTopBack() { main().onBtnTopBack(); }
void AuthorMc::onKeyDownAuthorMc(rt::KeyEvent& event) {
  onBackKey(event, [this] { onBtnTopBack(); });
}

// --- Review panel ------------------------------------------------------------

ReviewMc::ReviewMc(Velmora& main) : ScreenMc(main, "review_mc", "ReviewMc", 2) {
  add<CallButtonMc>("btn_review_mc", "BtnReviewMc", [this] { onReview(); });
}

std::string ReviewMc::link() const {
  std::string host = main().services().settings->value(VelmoraConst::SETTING_MAKER_HOST);
  if (host.empty()) return "";
  return "http://" + host + VelmoraConst::URL_REVIEW;
}

void ReviewMc::onReview() {
  std::string url = link();
  if (!url.empty()) main().services().links->open(url);
}

// --- Tutorial ----------------------------------------------------------------

TutorialMc::TutorialMc(Velmora& main) : ScreenMc(main, "tutorial_mc", "TutorialMc", 2) {}

void TutorialMc::unDisplay() {
  page = 1;
  gotoAndStop(1);
}

}  // namespace velmora
