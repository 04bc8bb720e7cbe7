#include "ShellFixture.h"

using namespace velmora;
using shelltest::Shell;

namespace {

struct ScreenRoute {
  const char* name;
  rt::Clip* (*button)(Velmora&);
  ScreenMc* (*screen)(Velmora&);
};

const ScreenRoute kRoutes[] = {
    {"rules", [](Velmora& m) -> rt::Clip* { return m.btnRuleMc(); },
     [](Velmora& m) -> ScreenMc* { return m.ruleMc(); }},
    {"author", [](Velmora& m) -> rt::Clip* { return m.btnAuthorMc(); },
     [](Velmora& m) -> ScreenMc* { return m.authorMc(); }},
    {"work list", [](Velmora& m) -> rt::Clip* { return m.btnWorkListMc(); },
     [](Velmora& m) -> ScreenMc* { return m.worklistMc(); }},
};

}  // namespace

TEST_F(Shell, EachMenuButtonHidesTheMenuAndTheBackKeyReturnsToIt) {
  for (bool graduated : {false, true}) {
    t.stores.values.clear();
    if (graduated) preloadGraduated();
    launch();
    for (const auto& r : kRoutes) {
      int drawsBefore = v->adCalls().displayAneAd;
      tap(*r.button(*v));
      ScreenMc* screen = r.screen(*v);
      EXPECT_EQ(screen->currentFrame(), 2) << r.name;
      EXPECT_TRUE(screen->visible()) << r.name;
      for (rt::Clip* c : topMenuControls()) EXPECT_EQ(c->x(), 600) << r.name << " " << c->name();
      EXPECT_EQ(stage->keyListenerCount(), 1u) << r.name;
      back();
      EXPECT_EQ(v->adCalls().displayAneAd, drawsBefore + 1) << r.name;  // one draw per return
      EXPECT_EQ(defaultBacks, 0) << r.name;  // the screen suppressed the key's default action
      expectTopMenu(graduated, r.name);
    }
  }
}

TEST_F(Shell, BackKeyOnTheTopMenuKeepsThePlatformDefault) {
  launch();
  back();
  EXPECT_EQ(defaultBacks, 1);
  EXPECT_EQ(v->adCalls().displayAneAd, 0);
  // Other keys never reach a screen's back operation.
  tap(*v->btnRuleMc());
  stage->keyDown(rt::Key::Other);
  EXPECT_EQ(v->ruleMc()->currentFrame(), 2);
}

TEST_F(Shell, BackButtonsOfTheRulesAndAuthorPagesReturnToTheMenu) {
  launch();
  for (ScreenMc* screen : {static_cast<ScreenMc*>(v->ruleMc()), static_cast<ScreenMc*>(v->authorMc())}) {
    screen == v->ruleMc() ? v->onBtnRule() : v->onBtnAuthor();
    rt::Clip* backBtn = screen->child("btn_back_for_menu_mc");
    ASSERT_NE(backBtn, nullptr);
    tap(*backBtn);
    expectTopMenu(false, screen->name());
  }
  EXPECT_EQ(v->adCalls().displayAneAd, 2);
}

TEST_F(Shell, HiddenScreensTakeNoTaps) {
  launch();
  // Where the rules page's back button stands when shown: on the top menu
  // nothing is there to tap.
  rt::Point p = rt::testing::centreOnStage(*v->ruleMc()->child("btn_back_for_menu_mc"));
  rt::testing::tap(*stage, p.x, p.y);
  EXPECT_EQ(v->adCalls().displayAneAd, 0);
  EXPECT_EQ(v->ruleMc()->currentFrame(), 1);
}

TEST_F(Shell, CommentaryOverTheListEndsOnTheTopMenuByTheBackKey) {
  launch();
  v->onBtnWorkList();
  v->descriptionMc()->display();
  EXPECT_EQ(stage->keyListenerCount(), 2u);
  back();
  // The list's listener ran first (one draw, top menu), then the commentary's
  // (one draw at 2 in 20), although the clearing had removed it already.
  EXPECT_EQ(v->adCalls().displayAneAd, 1);
  EXPECT_EQ(v->adCalls().displayAneAd3, 1);
  expectTopMenu(false, "commentary over list");
}

TEST_F(Shell, CommentaryCloseUncoversTheListBeneath) {
  launch();
  v->onBtnWorkList();
  v->descriptionMc()->display();
  tap(*v->descriptionMc()->child("description_close_mc"));
  EXPECT_EQ(v->worklistMc()->currentFrame(), 2);
  EXPECT_EQ(v->descriptionMc()->currentFrame(), 1);
  EXPECT_EQ(stage->keyListenerCount(), 1u);
  EXPECT_EQ(v->adCalls().displayAneAd3, 1);
  back();
  expectTopMenu(false, "list after commentary closed");
}

TEST_F(Shell, ReturnToTheMenuIsTheSameFromAnyStateAndRepeatable) {
  preloadGraduated();
  launch();
  v->onBtnTopBack();
  const auto menu = snapshot();
  // Dirty every piece of state the clearing resets, then return twice.
  v->onBtnWorkList();
  v->descriptionMc()->display();
  v->ruleMc()->display();
  v->ruleMc()->onRuleTume();
  v->authorMc()->display();
  v->reviewMc()->gotoAndStop(2);
  v->tutorialMc()->page = 4;
  v->setPos(12, -30);
  v->mainBoard().koTxt(1)->setText("x");
  v->mainBoard().koma(5)->setX(100);
  v->conMc()->setX(108);
  v->selectionMc()->setX(200);
  v->collectMc()->gotoAndPlay(2);
  v->collectMc2()->gotoAndStop(3);
  v->onBtnTopBack();
  EXPECT_EQ(snapshot(), menu);
  v->onBtnTopBack();
  EXPECT_EQ(snapshot(), menu);
  expectTopMenu(true, "after two returns");
  EXPECT_EQ(v->x(), 0);
  EXPECT_EQ(v->y(), 0);
  EXPECT_EQ(v->tutorialMc()->page, 1);
  EXPECT_EQ(v->adCalls().displayAneAd, 3);
  // The banner is not reloaded by a return (the one reload came with the commentary).
  EXPECT_EQ(v->adCalls().displayAd, 2);
}

TEST_F(Shell, ExitButtonQuitsAtOnceFromAnyScreen) {
  launch();
  tap(*v->gameCloseMc());
  EXPECT_EQ(t.quitter.quits, 1);
  v->onBtnRule();
  v->ruleMc()->onRuleKoma();
  tap(*v->gameCloseMc());
  EXPECT_EQ(t.quitter.quits, 2);
  // Nothing is saved at that moment.
  EXPECT_TRUE(t.stores.writes.empty());
  // No route moves the exit button.
  v->onBtnTopBack();
  EXPECT_EQ(v->gameCloseMc()->x(), 384);
  EXPECT_EQ(v->gameCloseMc()->y(), 692);
}

TEST_F(Shell, RulesPagingAndReopeningStartsOnTheMenuPage) {
  // Each row: the operations in order from the menu page, then the frame.
  enum Op { Shogi, Koma, Tume, Next, Prev, Menu };
  struct Case {
    std::vector<Op> ops;
    int frame;
  };
  const Case cases[] = {
      {{}, 2},
      {{Shogi}, 3},
      {{Koma}, 4},
      {{Tume}, 7},
      {{Tume, Prev}, 6},  // plain frame arithmetic: the last page of the pieces
      {{Shogi, Next}, 4},
      {{Koma, Next, Next}, 6},
      {{Koma, Next, Next, Prev}, 5},
      {{Tume, Next, Next, Next}, 10},
      {{Tume, Next, Next, Next, Prev, Prev}, 8},
      {{Koma, Next, Menu}, 2},
      {{Tume, Next, Next, Menu, Shogi}, 3},
  };
  launch();
  RuleMc* r = v->ruleMc();
  for (const auto& c : cases) {
    v->onBtnTopBack();
    v->onBtnRule();
    for (Op op : c.ops) {
      switch (op) {
        case Shogi:
          r->onRuleShogi();
          break;
        case Koma:
          r->onRuleKoma();
          break;
        case Tume:
          r->onRuleTume();
          break;
        case Next:
          r->onRuleNext();
          break;
        case Prev:
          r->onRulePageBack();
          break;
        case Menu:
          r->onRuleBack();
          break;
      }
    }
    EXPECT_EQ(r->currentFrame(), c.frame) << "case ending on " << c.frame;
  }
  // A second opening starts on the menu page, whichever way the first ended.
  r->onRuleKoma();
  r->onRuleNext();
  back();
  EXPECT_EQ(r->currentFrame(), 1);
  v->onBtnRule();
  EXPECT_EQ(r->currentFrame(), 2);
  r->onRuleTume();
  tap(*r->child("btn_back_for_menu_mc"));
  v->onBtnRule();
  EXPECT_EQ(r->currentFrame(), 2);
}

TEST_F(Shell, FreshInstallOpensWorkOneWithTheAnswerButton) {
  launch();
  tap(*v->btnAnswerMc());
  ShogibanMc* b = v->shogibanMc();
  EXPECT_EQ(b->currentFrame(), 2);
  EXPECT_EQ(b->nowWorkId, 1);
  EXPECT_EQ(b->workIdTxt()->text(), "1");
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 2);
  EXPECT_FALSE(v->fromListFlg);
  for (rt::Clip* c : topMenuControls()) EXPECT_EQ(c->x(), 600) << c->name();
  // Board shown, work opened, solving started: three banner reloads after launch.
  EXPECT_EQ(v->adCalls().displayAd, 4);
  EXPECT_EQ(stage->keyListenerCount(), 1u);
  // The position is laid out: the defender's king stands on the board.
  EXPECT_LT(v->mainBoard().koma(39)->x(), 480);
}

TEST_F(Shell, WrapPastTheLastWorkOpensWorkOneAndRestartsTheMissCount) {
  preloadCount(50);
  t.stores.preload(shelltest::kMissStore, "miss_count", "6");
  launch();
  v->onBtnAnswer();
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 1);
  EXPECT_EQ(t.stores.value(shelltest::kMissStore, "miss_count"), "0");
}

TEST_F(Shell, BackWaysFromTheBoardCountTheirDraws) {
  preloadCount(5);
  launch();
  struct Case {
    const char* name;
    void (*open)(Velmora&);
    void (*leave)(Shell&);
    int draws;
  };
  const Case cases[] = {
      {"back key on a work opened in order", [](Velmora& m) { m.onBtnAnswer(); }, [](Shell& f) { f.back(); }, 2},
      {"bar back button", [](Velmora& m) { m.onBtnAnswer(); }, [](Shell& f) { f.tap(*f.v->workBtnMc()->btnBack()); },
       1},
      // The list's listener is still registered ahead of the board's: the
      // return runs twice and makes three draws in all.
      {"back key on a work opened from the list",
       [](Velmora& m) {
         m.onBtnWorkList();
         m.onBtnWorkUnit(3);
       },
       [](Shell& f) { f.back(); }, 3},
  };
  for (const auto& c : cases) {
    c.open(*v);
    EXPECT_EQ(v->shogibanMc()->currentFrame(), 2) << c.name;
    int before = v->adCalls().displayAneAd;
    c.leave(*this);
    EXPECT_EQ(v->adCalls().displayAneAd - before, c.draws) << c.name;
    expectTopMenu(false, c.name);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(v->mainBoard().koma(i)->x(), 800) << c.name << " km" << i;
    EXPECT_FALSE(v->shogibanMc()->isDriverAttached()) << c.name;
  }
}

TEST_F(Shell, WorkFromTheListIsAReplay) {
  preloadCount(12);
  launch();
  v->onBtnWorkList();
  v->onBtnWorkUnit(7);
  EXPECT_TRUE(v->fromListFlg);
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 7);
  EXPECT_EQ(v->worklistMc()->currentFrame(), 1);
  // Solving it leaves the count; the next work then comes from the list too.
  v->workIdPlus();
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), "12");
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 8);
}

TEST_F(Shell, CommentaryOverTheBoardBackKeyAndCloseButton) {
  preloadCount(2);
  launch();
  v->onBtnAnswer();
  v->onBtnDescription();
  EXPECT_EQ(v->descriptionMc()->currentFrame(), 2);
  v->descriptionMc()->onDescriptionClose();
  EXPECT_EQ(v->shogibanMc()->currentFrame(), 2);  // the close button uncovers the board
  v->onBtnDescription();
  int draws = v->adCalls().displayAneAd;
  back();
  EXPECT_EQ(v->adCalls().displayAneAd - draws, 2);
  EXPECT_EQ(v->adCalls().displayAneAd3, 2);
  expectTopMenu(false, "commentary over board");
}

TEST_F(Shell, InOrderSolveWritesTheCountAndNextWorkOpensTheFollowingOne) {
  preloadCount(6);
  launch();
  v->onBtnAnswer();
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 7);
  v->workIdPlus();
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), "7");
  int ads = v->adCalls().displayAd;
  v->onBtnNextWork();
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 8);
  EXPECT_EQ(v->shogibanMc()->workIdTxt()->text(), "8");
  EXPECT_EQ(v->adCalls().displayAd - ads, 3);
}

TEST_F(Shell, ClearingPutsTheResultsOfTheLastWorkAway) {
  launch();
  v->onBtnAnswer();
  v->conMc()->setX(108);
  v->reviewMc()->gotoAndStop(2);
  v->onBtnTopBack();
  EXPECT_EQ(v->conMc()->x(), 600);
  EXPECT_EQ(v->reviewMc()->currentFrame(), 1);
  EXPECT_EQ(v->nariAlertMc()->currentFrame(), 1);
  EXPECT_EQ(v->unCollectDesMc()->currentFrame(), 1);
}

TEST_F(Shell, RulesPagesShowOnlyTheButtonsThatLeadToAPage) {
  launch();
  v->onBtnRule();
  RuleMc* r = v->ruleMc();
  ASSERT_EQ(r->totalFrames(), 11);
  auto shown = [&](const char* n) { return r->child(n)->visible(); };
  struct Case {
    int frame;
    bool menuItems, prev, toMenu, next;
  };
  const Case cases[] = {
      {2, true, false, false, false}, {3, false, false, true, false}, {4, false, false, true, true},
      {5, false, true, true, true},   {6, false, true, true, false},  {7, false, false, true, true},
      {8, false, true, true, true},   {9, false, true, true, true},   {10, false, true, true, true},
      {11, false, true, true, false},
  };
  for (const auto& c : cases) {
    r->gotoAndStop(c.frame);
    for (const char* n : {"btn_rule_shogi_mc", "btn_rule_koma_mc", "btn_rule_tume_mc"})
      EXPECT_EQ(shown(n), c.menuItems) << c.frame << " " << n;
    EXPECT_EQ(shown("btn_rule_page_back_mc"), c.prev) << c.frame;
    EXPECT_EQ(shown("btn_rule_back_mc"), c.toMenu) << c.frame;
    EXPECT_EQ(shown("btn_rule_next"), c.next) << c.frame;
    EXPECT_TRUE(shown("btn_back_for_menu_mc")) << c.frame;
  }
  // Every button a page shows, tapped where it stands on the stage, leads to
  // a page of the rules screen (or, for the back button, to the top menu),
  // and next and previous never leave the section they start in.
  const int sectionOf[RuleMc::kFrames + 1] = {0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3, 3};
  for (int f = 2; f <= RuleMc::kFrames; ++f) {
    for (const char* n : {"btn_rule_shogi_mc", "btn_rule_koma_mc", "btn_rule_tume_mc", "btn_rule_page_back_mc",
                          "btn_rule_back_mc", "btn_rule_next", "btn_back_for_menu_mc"}) {
      v->onBtnTopBack();
      v->onBtnRule();
      r->gotoAndStop(f);
      if (!shown(n)) continue;
      rt::Point at = rt::testing::centreOnStage(*r->child(n));
      rt::testing::tap(*stage, at.x, at.y);
      const int to = r->currentFrame();
      if (std::string(n) == "btn_back_for_menu_mc") {
        EXPECT_EQ(to, 1) << f << " " << n;
        expectTopMenu(false, n);
        continue;
      }
      EXPECT_GE(to, 2) << f << " " << n;
      EXPECT_LE(to, RuleMc::kFrames) << f << " " << n;
      EXPECT_NE(to, f) << f << " " << n;
      if (std::string(n) == "btn_rule_next" || std::string(n) == "btn_rule_page_back_mc") {
        EXPECT_EQ(sectionOf[to], sectionOf[f]) << f << " " << n;
      }
    }
  }
}

TEST_F(Shell, AuthorPageOpensTheBlog) {
  t.settings.set("link_vantrel", "https://blog.example.test/vantrel/");
  launch();
  v->onBtnAuthor();
  tap(*v->authorMc()->child("btn_link_ameblo_mc"));
  ASSERT_EQ(t.links.opened.size(), 1u);
  EXPECT_EQ(t.links.opened[0], "https://blog.example.test/vantrel/");
  EXPECT_EQ(v->authorMc()->currentFrame(), 2);  // the app stays where it was
}

TEST_F(Shell, ShareButtonsAppearWithTheFirstMenuAfterGraduation) {
  launch();
  v->onBtnRule();
  v->savedProgress().setGraduationFlgFromAll("1");  // the last work was solved meanwhile
  EXPECT_EQ(v->twitterMc()->x(), 600);
  back();
  EXPECT_EQ(v->twitterMc()->x(), 78);
  EXPECT_EQ(v->quorvelMc()->x(), 250);
  EXPECT_EQ(v->graduationMc()->x(), 600);
  // From then on every way out of the menu hides them and every return shows them.
  v->onBtnAuthor();
  EXPECT_EQ(v->twitterMc()->x(), 600);
  v->onBtnTopBack();
  EXPECT_EQ(v->twitterMc()->x(), 78);
}
