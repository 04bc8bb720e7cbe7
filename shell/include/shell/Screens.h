#pragma once
// The information screens reached from the top menu, the review panel and the
// tutorial overlay.

#include <string>

#include "screens/Button.h"
#include "screens/ScreenMc.h"

namespace velmora {

class Velmora;

// Back to the top menu from a rules or author page: calls the screen's onBtnTopBack.
class BtnBackForMenuMc : public CallButtonMc {
 public:
  explicit BtnBackForMenuMc(std::function<void()> onBtnTopBack);
};

// Rules: frame 2 the menu, then three sections of pages that follow one
// another: 3 the rules of shogi, 4 to 6 the pieces, 7 to 11 tsume-shogi and
// how to play it here (by touch, then by keyboard).
class RuleMc : public ScreenOf<Velmora> {
 public:
  static constexpr int kShogiPage = 3;
  static constexpr int kKomaPage = 4;
  static constexpr int kTumePage = 7;
  static constexpr int kFrames = 11;
  // First and last frame of each section.
  struct Section {
    int first, last;
  };
  static constexpr Section kSections[] = {
      {kShogiPage, kKomaPage - 1}, {kKomaPage, kTumePage - 1}, {kTumePage, kFrames}};
  explicit RuleMc(Velmora& main);
  void display();
  void unDisplay();
  void onRuleShogi();
  void onRuleKoma();
  void onRuleTume();
  void onRuleNext();
  void onRulePageBack();
  void onRuleBack();
  void onBtnTopBack();
  void onKeyDownRuleMc(rt::KeyEvent& event);
};

// Author page: frame 2, with the link to the author's blog.
class AuthorMc : public ScreenOf<Velmora> {
 public:
  explicit AuthorMc(Velmora& main);
  // The blog's address, or "" while it is not set or is no http(s) address.
  std::string blogLink() const;
  void onLinkAmeblo();
  void display();
  void unDisplay();
  void onBtnTopBack();
  void onKeyDownAuthorMc(rt::KeyEvent& event);
};

// Review request panel, frame 2 after the last work is solved.
class ReviewMc : public ScreenOf<Velmora> {
 public:
  explicit ReviewMc(Velmora& main);
  // Opens the review page outside the app (nothing while its host is not set).
  void onReview();
  std::string link() const;
};

// Tutorial overlay: only ever hidden; its hooks from the solving path do nothing.
class TutorialMc : public ScreenOf<Velmora> {
 public:
  explicit TutorialMc(Velmora& main);
  int page = 1;
  void unDisplay();
  void unCollect() {}
  void nariCancel() {}
};

}  // namespace velmora
