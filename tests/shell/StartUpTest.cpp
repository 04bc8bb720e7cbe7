/*
 * Launches the main screen through the fixture and checks what a player meets before touching
 * anything: the named children, the parked and shown controls, the input mode and the counter
 * digits. Saved values have to be in the test stores before launch(), because the screen reads
 * them while it is built and started. Several tests then call onBtnTopBack() to see what a return
 * to the top menu changes. The last test leaves the fixture out and builds two screens side by
 * side, without a stage or start(), to compare what each one writes.
 */
#include "ShellFixture.h"

using namespace velmora;
using shelltest::Shell;

TEST_F(Shell, EveryNamedChildExistsWithItsClass) {
  launch();
  struct Want {
    std::string name, className;
  };
  std::vector<Want> wants = {
      {"description_mc", "DescriptionMc"},
      {"worklist_mc", "WorklistMc"},
      {"progress_mc", "ProgressMc"},
      {"btn_answer_mc", "BtnAnswerMc"},
      {"btn_rule_mc", "BtnRuleMc"},
      {"btn_author_mc", "BtnAuthorMc"},
      {"btn_worklist_mc", "BtnWorkListMc"},
      {"twitter_mc", "TwitterMc"},
      {"quorvel_mc", "QuorvelMc"},
      {"rule_mc", "RuleMc"},
      {"author_mc", "AuthorMc"},
      {"game_close_mc", "GameCloseMc"},
      {"mgr_connect_mc", "MgrConnectMc"},
      {"tutorial_mc", "TutorialMc"},
      {"review_mc", "ReviewMc"},
      {"graduation_mc", "GraduationMc"},
  };
  for (int i = 1; i <= 40; ++i) wants.push_back({"km" + std::to_string(i), "KomaMc"});
  // An empty class name means that only existence is checked in the loop below; two of these
  // children get a dynamic_cast of their own instead.
  for (const char* n :
       {"shogiban_mc", "selection_mc", "nari_alert_mc", "work_btn_mc", "alert_check_mc", "collect_mc", "collect_mc2",
        "collect_mc3", "con_mc", "un_collect_mc", "un_collect_des_mc", "arrow_mc1", "arrow_mc2", "arrow_mc3"})
    wants.push_back({n, ""});
  EXPECT_NE(dynamic_cast<ShogibanMc*>(v->child("shogiban_mc")), nullptr);
  EXPECT_NE(dynamic_cast<KomaArrowMc*>(v->child("arrow_mc3")), nullptr);
  for (const auto& w : wants) {
    rt::Clip* c = v->child(w.name);
    // ASSERT and not EXPECT, because the next step calls className() on the pointer and a null
    // would crash the run.
    ASSERT_NE(c, nullptr) << w.name;
    if (!w.className.empty()) {
      EXPECT_EQ(c->className(), w.className) << w.name;
    }
  }
  for (int k = 1; k <= 7; ++k) {
    EXPECT_NE(v->childAs<rt::TextField>("koTxt" + std::to_string(k)), nullptr) << k;
    EXPECT_NE(v->childAs<rt::TextField>("kcTxt" + std::to_string(k)), nullptr) << k;
  }
  EXPECT_NE(v->childAs<rt::TextField>("sente"), nullptr);
  EXPECT_NE(v->childAs<rt::TextField>("gote"), nullptr);
  // A child must be able to find its way back to the main screen that owns it, and to that very
  // object.
  EXPECT_EQ(Velmora::of(v->child("km12")), v.get());
}

TEST_F(Shell, StartUpShowsOrHidesTheGraduationControlsByTheFlag) {
  // The three numbers are x positions. 600 is where a control is parked while it is not offered;
  // 78, 250 and 372 are the places on the menu. In these rows only the text "1" counts as
  // graduated, so a missing or odd value behaves like "0".
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    double twitter, quorvel, mark;
  };
  const Case cases[] = {
      {"graduated", "1", 78, 250, 372},
      {"not graduated", "0", 600, 600, 600},
      {"fresh install", std::nullopt, 600, 600, 600},
      {"damaged flag", "yes", 600, 600, 600},
  };
  for (const auto& c : cases) {
    // The stores outlive each launch. Without the clear, the fresh install case would still find
    // the "0" left by the case before it.
    t.stores.values.clear();
    if (c.flag) t.stores.preload(shelltest::kFlagStore, "graduation_flg", *c.flag);
    launch();
    EXPECT_EQ(v->twitterMc()->x(), c.twitter) << c.name;
    EXPECT_EQ(v->quorvelMc()->x(), c.quorvel) << c.name;
    EXPECT_EQ(v->graduationMc()->x(), c.mark) << c.name;
    // After the first return to the top menu the mark stays away.
    v->onBtnTopBack();
    // The two link controls come back to the same place, while the mark does not: in the graduated
    // case it goes from 372 to 600.
    EXPECT_EQ(v->twitterMc()->x(), c.twitter) << c.name;
    EXPECT_EQ(v->quorvelMc()->x(), c.quorvel) << c.name;
    EXPECT_EQ(v->graduationMc()->x(), 600) << c.name;
  }
}

TEST_F(Shell, StartUpOpensOnTheTopMenuWithEverythingElseHidden) {
  launch();
  EXPECT_EQ(stage->inputMode(), rt::InputMode::Mouse);
  EXPECT_EQ(v->adCalls().displayAd, 1);
  EXPECT_EQ(v->adCalls().displayAneAd, 0);
  EXPECT_EQ(v->progressMc()->x(), 19);
  for (rt::Clip* b : {static_cast<rt::Clip*>(v->btnAnswerMc()), static_cast<rt::Clip*>(v->btnRuleMc()),
                      static_cast<rt::Clip*>(v->btnAuthorMc()), static_cast<rt::Clip*>(v->btnWorkListMc())})
    EXPECT_EQ(b->x(), 59) << b->name();
  // Screens are picked by type and not by name, so a new ScreenMc child falls under this check
  // without a list to update.
  for (const auto& c : v->children()) {
    if (auto* screen = dynamic_cast<ScreenMc*>(c.get())) {
      EXPECT_EQ(screen->currentFrame(), 1) << c->name();
      EXPECT_FALSE(screen->visible()) << c->name();
    }
  }
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(v->mainBoard().koma(i)->x(), 800) << i;
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(v->mainBoard().koTxt(k)->text(), "") << k;
    EXPECT_EQ(v->mainBoard().kcTxt(k)->text(), "") << k;
  }
  EXPECT_EQ(stage->keyListenerCount(), 0u);
  // Nothing is written at start-up.
  EXPECT_TRUE(t.stores.writes.empty());
}

TEST_F(Shell, InputModeFollowsTouchSupport) {
  launch(true);
  EXPECT_EQ(stage->inputMode(), rt::InputMode::TouchPoint);
  // A touch reaches a button; the mouse no longer does.
  rt::Point p = rt::testing::centreOnStage(*v->btnRuleMc());
  // The mouse goes first, while the rules screen is still on frame 1. In the other order the touch
  // would already have opened it and a mouse click that got through would go unnoticed.
  stage->mouseDown(p);
  stage->mouseUp(p);
  EXPECT_EQ(v->ruleMc()->currentFrame(), 1);
  stage->touchBegin(0, p);
  stage->touchEnd(0, p);
  EXPECT_EQ(v->ruleMc()->currentFrame(), 2);
  launch(false);
  EXPECT_EQ(stage->inputMode(), rt::InputMode::Mouse);
}

TEST_F(Shell, CounterShowsTheSavedCount) {
  // ones and tens are frames, not digits: 49 gives 9 + 2 = 11 and 4 + 2 = 6, and 7 still shows a
  // leading zero on frame 2. In the rows with frame 2 they are fillers that are not compared. gote
  // is the plain count without padding.
  struct Case {
    std::optional<int> count;
    int frame, ones, tens;
    std::string gote;
  };
  // Digit d shows on frame d + 2; 50 or more is the finished state.
  const Case cases[] = {
      {std::nullopt, 1, 2, 2, "0"}, {7, 1, 9, 2, "7"},   {12, 1, 4, 3, "12"},
      {49, 1, 11, 6, "49"},         {50, 2, 0, 0, "50"}, {77, 2, 0, 0, "77"},
  };
  for (const auto& c : cases) {
    t.stores.values.clear();
    if (c.count) preloadCount(*c.count);
    launch();
    ProgressMc* p = v->progressMc();
    EXPECT_EQ(p->currentFrame(), c.frame) << c.gote;
    EXPECT_EQ(v->gote()->text(), c.gote);
    if (c.frame == 1) {
      EXPECT_EQ(p->unit1()->currentFrame(), c.ones) << c.gote;
      EXPECT_EQ(p->unit2()->currentFrame(), c.tens) << c.gote;
      EXPECT_TRUE(p->strNumberMc()->visible());
    } else {
      EXPECT_FALSE(p->strNumberMc()->visible()) << c.gote;
    }
  }
}

TEST_F(Shell, CounterIsRefreshedByEveryShowingOfTheTopMenu) {
  preloadCount(3);
  launch();
  // Changes the store behind the running screen. The digit stays at 3 + 2 = 5 until the menu is
  // shown again; then 21 gives frames 3 and 4.
  t.stores.preload(shelltest::kCountStore, "answer_count", "21");
  EXPECT_EQ(v->progressMc()->unit1()->currentFrame(), 5);
  v->onBtnTopBack();
  EXPECT_EQ(v->progressMc()->unit1()->currentFrame(), 3);
  EXPECT_EQ(v->progressMc()->unit2()->currentFrame(), 4);
  EXPECT_EQ(v->gote()->text(), "21");
}

// Two main screens in one process: each reads and writes only the stores it
// was handed, and one going away leaves the other's saved values working.
TEST(TwoMainScreens, EachKeepsToItsOwnStores) {
  rt::testing::TestServices a, b;
  a.stores.preload(shelltest::kCountStore, "answer_count", "7");
  b.stores.preload(shelltest::kCountStore, "answer_count", "30");
  a.settings.set("collection_host", "a.example.test");
  b.settings.set("collection_host", "b.example.test");
  // Declared before the screens, so at the end of the test they are destroyed after them.
  rt::Services sa = a.services(), sb = b.services();
  auto va = std::make_unique<Velmora>(sa);
  auto vb = std::make_unique<Velmora>(sb);

  // The digits are already set by construction alone, as no start() has run here.
  EXPECT_EQ(va->progressMc()->unit1()->currentFrame(), 7 + 2);
  EXPECT_EQ(va->progressMc()->unit2()->currentFrame(), 0 + 2);
  EXPECT_EQ(vb->progressMc()->unit1()->currentFrame(), 0 + 2);
  EXPECT_EQ(vb->progressMc()->unit2()->currentFrame(), 3 + 2);

  // Each write goes to one side only, so the other side's store must stay without a value for that
  // key.
  va->setMissCountFromSo(3);
  vb->setGraduationFlgFromAll("1");
  vb->sendData("1:11");
  EXPECT_EQ(a.stores.value(shelltest::kMissStore, "miss_count"), "3");
  EXPECT_EQ(b.stores.value(shelltest::kMissStore, "miss_count"), std::nullopt);
  EXPECT_EQ(b.stores.value(shelltest::kFlagStore, "graduation_flg"), "1");
  EXPECT_EQ(a.stores.value(shelltest::kFlagStore, "graduation_flg"), std::nullopt);
  // ASSERT guards the requests[0] read below.
  ASSERT_EQ(b.http.requests.size(), 1u);
  EXPECT_TRUE(a.http.requests.empty());
  // The key kept in the store is the one the request carried; the screen that sent nothing has
  // none.
  EXPECT_EQ(b.stores.value(VelmoraUtil::sessionKeyStoreName(), "sessionKey"), b.http.requests[0].field("session_key"));
  EXPECT_EQ(a.stores.value(VelmoraUtil::sessionKeyStoreName(), "sessionKey"), std::nullopt);

  // The first screen built goes away first, so anything the second one had borrowed from it would
  // fail in the calls below.
  va.reset();
  vb->setMissCountFromSo(5);
  EXPECT_EQ(b.stores.value(shelltest::kMissStore, "miss_count"), "5");
  EXPECT_EQ(vb->getAnswerCountFromAll(), "30");
  EXPECT_EQ(vb->getMissCountFromSo(), "5");
}
