// The banner and the draws at the main screen's call points, with a banner
// host set: what the scripted web view is asked to do.

#include "ShellFixture.h"

namespace {

using shelltest::Shell;

struct ShellBanner : Shell {
  // Set before the tests call launch(), which already shows the banner.
  void SetUp() override { t.settings.set("banner_host", "ads.example.test"); }
  rt::testing::ScriptedWebView* view() { return t.webViews.last(); }
};

TEST_F(ShellBanner, LaunchShowsTheStripAcrossTheBottomOfTheStage) {
  launch();
  ASSERT_EQ(t.webViews.created(), 1);
  EXPECT_TRUE(view()->attached);
  EXPECT_EQ(view()->viewport.x, 0);
  EXPECT_EQ(view()->viewport.y, 710);
  EXPECT_EQ(view()->viewport.w, 480);
  EXPECT_EQ(view()->viewport.h, 100);
  EXPECT_EQ(view()->loadedUrls, std::vector<std::string>{"http://ads.example.test/trelkan/advertises/display_sorvik1"});
}

TEST_F(ShellBanner, OpeningTheBoardLoadsTheBannerThreeTimesOnOneView) {
  launch();
  tap(*v->btnAnswerMc());
  EXPECT_EQ(t.webViews.created(), 1);
  // One load came from the launch and three from opening the board.
  EXPECT_EQ(view()->loadedUrls.size(), 4u);
  EXPECT_TRUE(view()->onLoadComplete);
  view()->fireLoadComplete();
  EXPECT_FALSE(view()->onLoadComplete) << "one listener, gone with the completion it served";
}

TEST_F(ShellBanner, TheHintButtonTakesTheBannerAwayForTwentyOneTicks) {
  launch();
  v->onBtnAnswer();
  rt::Clip* hint = v->shogibanMc()->find("hint_mc");
  ASSERT_NE(hint, nullptr);
  tap(*hint);
  EXPECT_EQ(t.webViews.alive(), 0);
  // Twenty ticks must still show nothing and the next one must bring the banner back, which pins
  // the delay to exactly 21.
  rt::testing::ticks(*stage, 20);
  EXPECT_EQ(t.webViews.alive(), 0);
  rt::testing::ticks(*stage, 1);
  EXPECT_EQ(t.webViews.alive(), 1);
}

TEST_F(ShellBanner, AReturnThatFiresLeavesTheTopMenuWithoutABanner) {
  launch();
  // A draw of 0.0 makes the return fire: the banner's view goes and the extension is called once.
  t.random.script({0.0});
  v->onBtnTopBack();
  EXPECT_EQ(t.webViews.alive(), 0);
  EXPECT_EQ(t.extensions.calls().size(), 1u);
  v->onBtnRule();
  // A draw of 0.15 fires too, as the second extension call shows.
  t.random.script({0.15});
  v->onBtnTopBack();
  EXPECT_EQ(t.webViews.alive(), 0) << "the rules and the top menu never show it by themselves";
  EXPECT_EQ(t.extensions.calls().size(), 2u) << "the extension is called again";
  // created() counts the views made since the start, so 1 means that neither the rules page nor
  // either return made a new one. alive() alone would miss a view made and removed in between.
  EXPECT_EQ(t.webViews.created(), 1);
}

}  // namespace
