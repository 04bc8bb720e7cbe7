// The banner's state machine against a scripted web view, the native-advert
// draws with a seeded random source, and the hint's break.

#include <gtest/gtest.h>

#include "com/pellucane/ZucksExtension.h"
#include "rt/testing/Doubles.h"
#include "services/Advertising.h"

using velmora::Advertising;
namespace rtt = rt::testing;

namespace {

// What bannerUrl() must produce for the host that make() sets. The tests compare loaded addresses
// with it, and a navigation to it counts as the banner's own.
const std::string kUrl = "http://ads.example.test/trelkan/advertises/display_sorvik1";
const std::string kLink = "http://ads.example.test/works/7";

// Each test gets its own fakes, stage and banner object. The member order matters: ads is declared
// last and so destroyed first, while the services and the stage it was given still exist.
struct Ads : ::testing::Test {
  rtt::TestServices t;
  rt::Services s = t.services();
  rt::Clip root{"root", "Root"};
  rt::Stage stage{&root};
  std::unique_ptr<Advertising> ads;

  // An empty host leaves banner_host unset instead of storing an empty text. The setting is
  // written before Advertising is constructed.
  void make(const std::string& host = "ads.example.test") {
    if (!host.empty()) t.settings.set("banner_host", host);
    ads = std::make_unique<Advertising>(s);
    ads->setStage(&stage);
  }
  // The most recently made view, dereferenced without a check, so a banner must have been
  // displayed first. Ask again after a removal and a new showing, as the object is then a
  // different one.
  rtt::ScriptedWebView& view() { return *t.webViews.last(); }
  // Armed means that the callback is set. The tests read the listener state straight from the
  // view's callbacks, not from a flag in Advertising.
  bool completeArmed() { return static_cast<bool>(view().onLoadComplete); }
  bool changingArmed() { return static_cast<bool>(view().onLocationChanging); }
  bool changedArmed() { return static_cast<bool>(view().onLocationChanged); }
  // Load completes, the settle period of 1000 ms (18 ticks) runs out.
  void loadAndSettle() {
    view().fireLoadComplete();
    rtt::ticks(stage, 18);
  }
};

TEST_F(Ads, TheBannerUrlIsTheLocationABrowserReports) {
  EXPECT_EQ(Advertising::bannerUrl("ads.example.test"), kUrl);
  // The host is put in lower case and port 80, the default for http, is dropped. Location checks
  // compare against this form, so any other spelling would make the banner's own page look
  // foreign.
  EXPECT_EQ(Advertising::bannerUrl("Ads.Example.TEST:80"), kUrl);
  EXPECT_EQ(Advertising::bannerUrl("127.0.0.1:8080"), "http://127.0.0.1:8080/trelkan/advertises/display_sorvik1");
  EXPECT_EQ(Advertising::bannerUrl(""), "");
}

TEST_F(Ads, WithoutABannerHostNoWebViewIsEverMade) {
  make("");
  ads->displayAd();
  ads->displayAd();
  ads->onBtnHint();
  // Longer than the hint's break of 21 ticks, so the showing that ends the break has also had its
  // chance to make a view.
  rtt::ticks(stage, 25);
  // Two zeros, one for each draw, both of which win: floor(0.0 x 10) and floor(0.0 x 20) are 0.
  t.random.script({0.0, 0.0});
  ads->displayAneAd();
  ads->displayAneAd3();
  EXPECT_EQ(t.webViews.created(), 0);
  EXPECT_FALSE(ads->adDisplayFlg());
  EXPECT_EQ(t.extensions.calls().size(), 2u) << "the draws still call the extension";
}

TEST_F(Ads, DisplayAdShowsTheStripAndArmsOnlyTheLoadListener) {
  make();
  ads->displayAd();
  ASSERT_EQ(t.webViews.created(), 1);
  // The exact order is checked: the view is attached and given its place before anything loads
  // into it.
  EXPECT_EQ(view().calls, (std::vector<std::string>{"attach", "setViewport 0,710,480,100", "loadUrl " + kUrl}));
  EXPECT_TRUE(ads->adDisplayFlg());
  EXPECT_TRUE(completeArmed());
  EXPECT_FALSE(changingArmed());
  EXPECT_FALSE(changedArmed());
  // Shown again: the same view loads again; one listener stays.
  ads->displayAd();
  ads->displayAd();
  EXPECT_EQ(t.webViews.created(), 1);
  // One load for each of the three displayAd() calls, all in the one view.
  EXPECT_EQ(view().loadedUrls.size(), 3u);
  EXPECT_TRUE(completeArmed());
}

// Each row of the arming table, in the order a banner left alone goes through them.
TEST_F(Ads, ListenersAreArmedAndDisarmedThroughTheStagesOfABanner) {
  make();
  ads->displayAd();
  view().fireLoadComplete();
  // The completion starts the settle period: location-changed armed, load-complete disarmed.
  EXPECT_EQ(ads->adCnt(), 1);
  EXPECT_TRUE(ads->settleTimerRunning());
  EXPECT_TRUE(changedArmed());
  EXPECT_FALSE(completeArmed());
  EXPECT_FALSE(changingArmed());
  // One tick short of the end, so a period that ends early is caught here; the single tick after
  // it catches one that ends late.
  rtt::ticks(stage, 17);
  EXPECT_EQ(ads->adCnt(), 1) << "1000 ms are 18 ticks";
  EXPECT_FALSE(changingArmed());
  rtt::ticks(stage, 1);
  EXPECT_EQ(ads->adCnt(), 0);
  EXPECT_FALSE(ads->settleTimerRunning());
  EXPECT_TRUE(changingArmed()) << "armed when the settle period ends";

  // A tap on a link: cancelled, opened outside, the banner reloads, and the
  // loading step disarms location-changing and arms load-complete again.
  EXPECT_TRUE(view().fireLocationChanging(kLink, /*tap=*/true));
  EXPECT_EQ(t.links.opened, std::vector<std::string>{kLink});
  EXPECT_TRUE(ads->adJumpFlg());
  EXPECT_EQ(view().loadedUrls.size(), 2u);
  EXPECT_EQ(view().loadedUrls.back(), kUrl);
  EXPECT_FALSE(changingArmed());
  EXPECT_TRUE(completeArmed());
  EXPECT_TRUE(changedArmed()) << "location-changed stays armed across reloads";

  // The reload settles; a further tap is not captured, and the banner page
  // stays as it is: the navigation is refused and nothing opens.
  loadAndSettle();
  EXPECT_TRUE(changingArmed());
  // The capture flag is still set from the first tap, since only displayAd() clears it and the
  // reload after a capture did not go through that path.
  EXPECT_TRUE(view().fireLocationChanging(kLink + "/next", true)) << "refused, not squeezed into the strip";
  EXPECT_FALSE(changingArmed()) << "disarmed when it fires";
  EXPECT_EQ(t.links.opened.size(), 1u);
  // With no callback set the view itself refuses a foreign address, so the strip stays on the
  // banner even between two armings.
  EXPECT_TRUE(view().fireLocationChanging(kLink + "/next", true)) << "and refused while no one listens";
  view().fireLocationChanged(kLink + "/next", true);
  EXPECT_FALSE(changedArmed()) << "disarmed only when it fires";
  EXPECT_EQ(t.links.opened.size(), 1u);
  EXPECT_EQ(view().loadedUrls.size(), 2u);

  // The next displayAd clears the capture flag: one more link can be captured.
  ads->displayAd();
  EXPECT_FALSE(ads->adJumpFlg());
  loadAndSettle();
  EXPECT_TRUE(view().fireLocationChanging(kLink + "/again", true));
  EXPECT_EQ(t.links.opened.back(), kLink + "/again");
}

// What a page does by itself (a timer's location change, a form it submits, a
// refresh), before the settle period ends or after, opens nothing and leaves
// the capture to the user's next tap.
TEST_F(Ads, ANavigationWithoutATapIsRefusedAndOpensNothing) {
  make();
  ads->displayAd();
  EXPECT_TRUE(view().fireLocationChanging(kLink)) << "during the load: no one listens, refused";
  view().fireLoadComplete();
  rtt::ticks(stage, 3);
  EXPECT_TRUE(view().fireLocationChanging(kLink)) << "during the settle period";
  // An untapped change uses up this listener without capturing anything: the flag stays clear and
  // no page is opened.
  view().fireLocationChanged(kLink);
  EXPECT_FALSE(changedArmed()) << "disarmed when it fires";
  // Together with the 3 ticks above this makes 18, the end of the settle period, when
  // location-changing becomes armed.
  rtt::ticks(stage, 15);
  // Unlike a tapped navigation, an untapped one leaves location-changing armed. Otherwise a page
  // that navigates by itself could use up the listener before the user taps.
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(view().fireLocationChanging(kLink + "?" + std::to_string(i))) << i;
    EXPECT_TRUE(changingArmed()) << "still listening for the user's tap";
  }
  EXPECT_TRUE(t.links.opened.empty());
  EXPECT_FALSE(ads->adJumpFlg());
  EXPECT_EQ(view().loadedUrls.size(), 1u) << "no reload";
  // A result of false lets the navigation proceed, which only the banner's own address gets here.
  EXPECT_FALSE(view().fireLocationChanging(kUrl)) << "the banner's own page may load again";
  // The user's tap is still captured.
  ads->displayAd();
  loadAndSettle();
  EXPECT_TRUE(view().fireLocationChanging(kLink, true));
  EXPECT_EQ(t.links.opened, std::vector<std::string>{kLink});
}

TEST_F(Ads, ACompletionDuringTheSettlePeriodIsIgnoredAndItsListenerStays) {
  make();
  ads->displayAd();
  view().fireLoadComplete();
  ads->displayAd();  // reload during the settle period re-arms load-complete
  // The 5 ticks here and 13 below add up to 18 counted from the first completion. The second
  // completion therefore neither restarts the period nor adds a timer.
  rtt::ticks(stage, 5);
  view().fireLoadComplete();
  EXPECT_TRUE(completeArmed());
  EXPECT_EQ(stage.pendingTimers(), 1u) << "one settle timer at a time";
  rtt::ticks(stage, 13);
  EXPECT_EQ(ads->adCnt(), 0);
  EXPECT_TRUE(changingArmed()) << "the reload disarmed it, the timer's end arms it again";
}

TEST_F(Ads, TheBannersOwnLocationIsNeverCaptured) {
  make();
  ads->displayAd();
  // Its own load's location change, before and after the settle period.
  view().fireLocationChanged(kUrl);
  loadAndSettle();
  view().fireLocationChanged(kUrl);
  EXPECT_FALSE(changedArmed());
  // Needed to start again with a fresh load, whose settle period arms location-changing for the
  // check below.
  ads->displayAd();
  loadAndSettle();
  EXPECT_FALSE(view().fireLocationChanging(kUrl));
  EXPECT_TRUE(t.links.opened.empty());
  EXPECT_FALSE(ads->adJumpFlg());
  // Two loads for two displayAd() calls; a capture would have added a third.
  EXPECT_EQ(view().loadedUrls.size(), 2u);
}

TEST_F(Ads, ATappedNavigationDuringTheSettlePeriodIsCapturedByTheLocationChange) {
  make();
  ads->displayAd();
  view().fireLoadComplete();
  rtt::ticks(stage, 3);
  // Location-changing is not armed until the settle period ends, so within it a tapped navigation
  // is seen only by this listener. It opens the link and reloads the banner just as the other one
  // does.
  view().fireLocationChanged(kLink, true);
  EXPECT_EQ(t.links.opened, std::vector<std::string>{kLink});
  EXPECT_EQ(view().loadedUrls.back(), kUrl);
  EXPECT_TRUE(ads->adJumpFlg());
  // Only one capture per displayAd, whichever listener saw it.
  loadAndSettle();
  // Both listeners are tried after the reload has settled, and the flag set by the first capture
  // stops them both.
  view().fireLocationChanging(kLink, true);
  view().fireLocationChanged(kLink, true);
  EXPECT_EQ(t.links.opened.size(), 1u);
}

TEST_F(Ads, OnlyWebAddressesAreOpenedOutsideTheRestIsDroppedAndLogged) {
  struct Case {
    std::string location;
    bool opens;
  };
  const Case cases[] = {
      {"https://ads.example.test/x", true}, {"HTTP://ads.example.test/x", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},       {"velmora-test://open", false},      {"http:///nohost", false},
      {"data:text/html,hi", false},
  };
  // New services and a new Advertising for each address, so that neither the capture flag nor the
  // log lines of one case carry over into the next. Only the stage is shared.
  for (const auto& c : cases) {
    rtt::TestServices fresh;
    rt::Services fs = fresh.services();
    fresh.settings.set("banner_host", "ads.example.test");
    Advertising a(fs);
    a.setStage(&stage);
    a.displayAd();
    fresh.webViews.last()->fireLoadComplete();
    rtt::ticks(stage, 18);
    EXPECT_TRUE(fresh.webViews.last()->fireLocationChanging(c.location, true))
        << c.location << ": cancelled in any case";
    EXPECT_EQ(fresh.links.opened.size(), c.opens ? 1u : 0u) << c.location;
    // Exactly the dropped addresses leave this log line, so a refusal is never silent and an
    // opened link is not logged as refused.
    EXPECT_EQ(fresh.log.contains("not http or https"), !c.opens) << c.location;
    EXPECT_EQ(fresh.webViews.last()->loadedUrls.back(), kUrl) << c.location;
  }
}

TEST_F(Ads, ALoadThatNeverCompletesArmsNoCapture) {
  make();
  ads->displayAd();
  // Far more than 18 ticks: the settle period is counted from the completion of the load, not from
  // displayAd(), so without a completion it never begins.
  rtt::ticks(stage, 100);
  EXPECT_FALSE(changingArmed());
  EXPECT_FALSE(changedArmed());
  EXPECT_EQ(ads->adCnt(), 0);
  ads->displayAd();
  EXPECT_EQ(view().loadedUrls.size(), 2u) << "the next displayAd tries again";
}

TEST_F(Ads, UnDisplayAdRemovesTheViewAndTheNextShowingMakesANewOne) {
  make();
  ads->displayAd();
  view().fireLoadComplete();
  // Removed in the middle of the settle period, so the timer outlives the view it was started for
  // and has to cope with finding none.
  ads->unDisplayAd();
  EXPECT_EQ(t.webViews.alive(), 0);
  EXPECT_FALSE(ads->adDisplayFlg());
  ads->unDisplayAd();     // nothing more
  rtt::ticks(stage, 18);  // the settle timer still runs out, with no view to arm
  EXPECT_EQ(ads->adCnt(), 0);
  ads->displayAd();
  // Two made but one alive: a removed view is not reused.
  EXPECT_EQ(t.webViews.created(), 2);
  EXPECT_EQ(t.webViews.alive(), 1);
  EXPECT_TRUE(view().attached);
}

// floor(random x 10) of 0 or 1 fires displayAneAd; floor(random x 20) of 0 or 1 fires displayAneAd3.
TEST_F(Ads, DrawsFireOnTwoInTenAndTwoInTwenty) {
  struct Case {
    double random;
    bool ane, ane3;
  };
  // Values on both sides of each edge. 0.0999 gives 0 of ten and 1 of twenty, so both fire; 0.1
  // gives 1 and 2, so only the first does; 0.2 gives 2 and 4, and neither does.
  const Case cases[] = {{0.0, true, true},     {0.05, true, true},  {0.0999, true, true}, {0.1, true, false},
                        {0.1999, true, false}, {0.2, false, false}, {0.5, false, false},  {0.9999, false, false}};
  for (const auto& c : cases) {
    for (int which = 0; which < 2; ++which) {
      rtt::TestServices fresh;
      rt::Services fs = fresh.services();
      fresh.settings.set("banner_host", "ads.example.test");
      Advertising a(fs);
      a.setStage(&stage);
      a.displayAd();
      fresh.random.script({c.random});
      which == 0 ? a.displayAneAd() : a.displayAneAd3();
      const bool fires = which == 0 ? c.ane : c.ane3;
      // One random number per call, whether it wins or not. A second draw would shift every later
      // result of a scripted or seeded source.
      EXPECT_EQ(fresh.random.draws, 1);
      EXPECT_EQ(fresh.extensions.calls().size(), fires ? 1u : 0u) << c.random << " " << which;
      // A winning draw takes the banner down as it calls the extension; a losing one leaves it in
      // place.
      EXPECT_EQ(a.adDisplayFlg(), !fires) << c.random << " " << which;
      EXPECT_EQ(fresh.webViews.alive(), fires ? 0 : 1) << c.random << " " << which;
      if (fires) {
        ASSERT_EQ(fresh.extensions.contexts.size(), 1u);
        EXPECT_EQ(fresh.extensions.contexts[0].extensionId, "pellucane.ane.ZucksExtension");
        EXPECT_EQ(fresh.extensions.contexts[0].contextType, "type");
        EXPECT_EQ(fresh.extensions.calls()[0].function, "DisplayZucks");
        EXPECT_TRUE(fresh.extensions.calls()[0].args.empty());
      }
    }
  }
}

TEST_F(Ads, OverASeededRunTheDrawsFireAtTheirRates) {
  make();
  t.random.reseed(20261225);
  int fired = 0, fired3 = 0;
  for (int i = 0; i < 2000; ++i) {
    // Comparing the number of calls before and after tells whether this draw fired, as a call that
    // loses adds none.
    const auto before = t.extensions.calls().size();
    ads->displayAneAd();
    fired += static_cast<int>(t.extensions.calls().size() - before);
  }
  for (int i = 0; i < 2000; ++i) {
    const auto before = t.extensions.calls().size();
    ads->displayAneAd3();
    fired3 += static_cast<int>(t.extensions.calls().size() - before);
  }
  // 2000 draws at 2 in 10 give 400 on average with a standard deviation of about 18, and at 2 in
  // 20 give 200 with about 13. Both margins are more than three deviations wide, and the fixed
  // seed keeps the result the same from run to run.
  EXPECT_NEAR(fired, 400, 60);
  EXPECT_NEAR(fired3, 200, 45);
  EXPECT_EQ(t.extensions.contexts.size(), static_cast<std::size_t>(fired + fired3)) << "a new context per fired draw";
}

TEST_F(Ads, WithoutTheExtensionAFiredDrawStillRemovesTheBannerAndLogsOnce) {
  make();
  t.extensions.setMissing("pellucane.ane.ZucksExtension");
  for (int i = 0; i < 3; ++i) {
    // Shown again in every round, so that each draw has a banner to remove.
    ads->displayAd();
    t.random.script({0.0});
    ads->displayAneAd();
    EXPECT_EQ(t.webViews.alive(), 0);
    EXPECT_FALSE(ads->adDisplayFlg());
  }
  EXPECT_TRUE(t.extensions.calls().empty());
  int lines = 0;
  for (const auto& l : t.log.lines) lines += l.find("pellucane.ane.ZucksExtension") != std::string::npos;
  // Three winning draws found the extension missing, yet its name appears in one log line only.
  EXPECT_EQ(lines, 1);
}

TEST_F(Ads, TheHintHidesTheBannerForTwentyOneTicksHoweverOftenItIsTapped) {
  make();
  ads->displayAd();
  ads->onBtnHint();
  EXPECT_EQ(t.webViews.alive(), 0);
  rtt::ticks(stage, 7);
  // Tapped 7 ticks into the break. The count goes on from 7, so 13 more ticks make 20 and the
  // banner returns on the one after, counted from the first tap.
  ads->onBtnHint();  // removes nothing further, does not restart the count
  EXPECT_EQ(ads->counter(), 7);
  rtt::ticks(stage, 13);
  EXPECT_EQ(t.webViews.alive(), 0) << "still away after 20 ticks";
  rtt::ticks(stage, 1);
  EXPECT_EQ(t.webViews.alive(), 1) << "back on the 21st";
  EXPECT_EQ(t.webViews.created(), 2);
  EXPECT_TRUE(view().attached);
  EXPECT_EQ(ads->counter(), 0);
  // The per-tick handler is removed once the break is over; left in place, it would go on counting
  // and show the banner again.
  EXPECT_FALSE(stage.hasEnterFrame(ads.get()));
  rtt::ticks(stage, 30);
  EXPECT_EQ(t.webViews.created(), 2);
  // One call from the test and one from the end of the break; the second tap and the 30 further
  // ticks added none.
  EXPECT_EQ(ads->calls().displayAd, 2);
}

TEST(ZucksExtension, OpensItsContextOnceAndCallsDisplayZucks) {
  rtt::FakeExtensions ext;
  com::pellucane::ZucksExtension z(&ext);
  EXPECT_TRUE(z.isOpen());
  z.displayZucks();
  z.displayZucks();
  // The context is opened on construction and shared by both calls, which is why there is one
  // context for two calls.
  ASSERT_EQ(ext.contexts.size(), 1u);
  EXPECT_EQ(ext.contexts[0].extensionId, "pellucane.ane.ZucksExtension");
  EXPECT_EQ(ext.contexts[0].contextType, "type");
  EXPECT_EQ(ext.calls().size(), 2u);
  ext.setMissing("pellucane.ane.ZucksExtension");
  com::pellucane::ZucksExtension missing(&ext);
  EXPECT_FALSE(missing.isOpen());
  // Without a context the call does nothing, so the count checked next is still the 2 from the
  // first object.
  missing.displayZucks();
  EXPECT_EQ(ext.calls().size(), 2u);
  // A null pointer in place of the extension host is accepted too: the object can be built and
  // called without reaching anything.
  com::pellucane::ZucksExtension none(nullptr);
  none.displayZucks();
}

}  // namespace
