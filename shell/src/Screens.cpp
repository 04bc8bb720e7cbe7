/*
 * Builds the information screens as clips whose pages are frames. Their buttons call back into the
 * screen, which changes its frame, goes up to the main screen, or opens a link made from the
 * settings. On the rules and author screens, display and unDisplay belong together: the first
 * starts the back-key listener and the second stops it.
 */
#include "shell/Screens.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "model/VelmoraConst.h"
#include "shell/Layout.h"
#include "shell/Velmora.h"

namespace velmora {

// The rules and author screens both use this child name; the layout tells the two apart by the
// parent in the path, such as "rule_mc/btn_back_for_menu_mc".
BtnBackForMenuMc::BtnBackForMenuMc(std::function<void()> onBtnTopBack)
    : CallButtonMc("btn_back_for_menu_mc", "BtnBackForMenuMc", std::move(onBtnTopBack)) {}

// --- Rules -------------------------------------------------------------------

RuleMc::RuleMc(Velmora& main) : ScreenOf(main, "rule_mc", "RuleMc", kFrames) {
  // Each page shows only the buttons that lead to an existing page: previous
  // and next step one frame, so they stand only where that frame is a page of
  // the same section.
  std::vector<int> pages, withPrevious, withNext;
  // With sections 3 to 3, 4 to 6 and 7 to 10, previous stands on 5, 6, 8, 9 and 10, next on 4, 5,
  // 7, 8 and 9, and page 3 has neither.
  for (const Section& s : kSections)
    for (int f = s.first; f <= s.last; ++f) {
      pages.push_back(f);
      if (f > s.first) withPrevious.push_back(f);
      if (f < s.last) withNext.push_back(f);
    }
  showOn(add<CallButtonMc>("btn_rule_shogi_mc", "BtnRuleShogiMc", [this] { onRuleShogi(); }), {2});
  showOn(add<CallButtonMc>("btn_rule_koma_mc", "BtnRuleKomaMc", [this] { onRuleKoma(); }), {2});
  showOn(add<CallButtonMc>("btn_rule_tume_mc", "BtnRuleTumeMc", [this] { onRuleTume(); }), {2});
  showOn(add<CallButtonMc>("btn_rule_page_back_mc", "BtnRulePageBackMc", [this] { onRulePageBack(); }), withPrevious);
  showOn(add<CallButtonMc>("btn_rule_back_mc", "BtnRuleBackMc", [this] { onRuleBack(); }), pages);
  showOn(add<CallButtonMc>("btn_rule_next", "BtnRuleNext", [this] { onRuleNext(); }), withNext);
  // Not limited by showOn, so it stands on the rules menu and on every page.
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

// The frame numbers here and in the next two methods repeat kShogiPage, kKomaPage and kTumePage,
// so they must change with them.
void RuleMc::onRuleShogi() { gotoAndStop(3); }
void RuleMc::onRuleKoma() { gotoAndStop(4); }
void RuleMc::onRuleTume() { gotoAndStop(7); }
// Has no bound of its own: from frame 6 it would run on into the next section, and only the hidden
// button prevents that.
void RuleMc::onRuleNext() { gotoAndStop(currentFrame() + 1); }
void RuleMc::onRulePageBack() { gotoAndStop(currentFrame() - 1); }
void RuleMc::onRuleBack() { gotoAndStop(2); }
void RuleMc::onBtnTopBack() { main().onBtnTopBack(); }
void RuleMc::onKeyDownRuleMc(rt::KeyEvent& event) {
  // The back key leaves the rules from any page, while onRuleBack only returns to their menu.
  onBackKey(event, [this] { onBtnTopBack(); });
}

// --- Author ------------------------------------------------------------------

AuthorMc::AuthorMc(Velmora& main) : ScreenOf(main, "author_mc", "AuthorMc", 2) {
  add<CallButtonMc>("btn_link_ameblo_mc", "BtnLinkAmebloMc", [this] { onLinkAmeblo(); });
  add<BtnBackForMenuMc>([this] { onBtnTopBack(); });
}

namespace {

// The blog's address comes whole from the settings: only a web address may
// leave the app, whatever opener is in use.
bool isWebAddress(const std::string& url) {
  std::string head;
  for (char c : url.substr(0, 8)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* scheme : {"http://", "https://"})
    if (head.rfind(scheme, 0) == 0 && url.size() > std::strlen(scheme)) return true;
  return false;
}

}  // namespace

std::string AuthorMc::blogLink() const {
  std::string url = main().services().settings->value(VelmoraConst::SETTING_LINK_VANTREL);
  return isWebAddress(url) ? url : "";
}

void AuthorMc::onLinkAmeblo() {
  std::string url = blogLink();
  if (!url.empty()) main().services().links->open(url);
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

ReviewMc::ReviewMc(Velmora& main) : ScreenOf(main, "review_mc", "ReviewMc", 2) {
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

TutorialMc::TutorialMc(Velmora& main) : ScreenOf(main, "tutorial_mc", "TutorialMc", 2) {}

// page is kept apart from the clip's frame, so both are put back here.
void TutorialMc::unDisplay() {
  page = 1;
  gotoAndStop(1);
}

}  // namespace velmora
