/*
 * Checks where the controls that lead out of the app go, and when they must go nowhere, along with
 * the arithmetic that places the arrows. Hosts come from the settings, put there before launch(),
 * and opened addresses are collected in t.links. Most taps go through the stage, so a control's
 * position counts as well as its handler.
 */
#include "ShellFixture.h"

using namespace velmora;
using shelltest::Shell;

namespace {

int countOf(const std::string& s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

}  // namespace

TEST_F(Shell, ShareLinkIsEncodedForTheTweetPage) {
  t.settings.set("maker_host", "maker.example.test");
  t.settings.set("tweet_host", "tweet.example.test");
  t.settings.set("intro_host", "maker.example.test");
  preloadGraduated();
  launch();
  std::string link = v->twitterMc()->shareLink();
  const std::string head = "https://tweet.example.test/intent/tweet?related=trevallo&source=tweetbutton&text=";
  // Searching from position 0 only makes this a prefix test. It is an ASSERT because the substr()
  // below throws if the link is shorter than head.
  ASSERT_EQ(link.rfind(head, 0), 0u) << link;
  // unsigned char matters: where char is signed, bytes from 0x80 up would be negative and pass the
  // comparison.
  for (unsigned char c : link) EXPECT_LT(c, 0x80) << link;  // no raw multibyte character
  EXPECT_EQ(countOf(link, ' '), 1) << link;
  EXPECT_NE(link.find(" %23shogi+http%3A%2F%2Fmaker.example.test%2Fgames%2Fintroductions%2Findex%2F7"),
            std::string::npos)
      << link;
  // The ASCII part of the text stays as it is, the brackets are escaped.
  EXPECT_NE(link.find("No.1"), std::string::npos);
  EXPECT_NE(link.find("%5B"), std::string::npos);
  EXPECT_EQ(link.find('['), std::string::npos);
  // "ヴ" is E3 83 B4 in UTF-8.
  EXPECT_EQ(link.substr(head.size(), 9), "%E3%83%B4");
  EXPECT_EQ(link.back(), '7');

  tap(*v->twitterMc());
  ASSERT_EQ(t.links.opened.size(), 1u);
  EXPECT_EQ(t.links.opened[0], link);
  tap(*v->quorvelMc());
  ASSERT_EQ(t.links.opened.size(), 2u);
  EXPECT_EQ(t.links.opened[1], "http://maker.example.test/vbx/introductions/link/2/1/");
}

TEST_F(Shell, LinksWithoutHostsOpenNothing) {
  // Graduated, so that both buttons stand on the menu and the taps reach them; otherwise the empty
  // list would prove nothing about the hosts.
  preloadGraduated();
  launch();
  EXPECT_EQ(v->twitterMc()->shareLink(), "");
  tap(*v->twitterMc());
  tap(*v->quorvelMc());
  v->reviewMc()->onReview();
  EXPECT_TRUE(t.links.opened.empty());
}

TEST_F(Shell, WithoutGraduationShareButtonsCannotBeTapped) {
  // All three hosts are set, so a tap that did reach a button would show up as an opened link.
  t.settings.set("tweet_host", "tweet.example.test");
  t.settings.set("intro_host", "maker.example.test");
  t.settings.set("maker_host", "maker.example.test");
  launch();
  // Where they would stand on the top menu there is nothing to tap.
  for (double x : {78.0 + 76, 250.0 + 76}) rt::testing::tap(*stage, x, 628 + 25);
  EXPECT_TRUE(t.links.opened.empty());
}

TEST_F(Shell, ReviewButtonOpensTheReviewPage) {
  t.settings.set("maker_host", "maker.example.test");
  launch();
  // The panel shows over the board, with the top menu away.
  v->unDisplayTopMenu();
  v->reviewMc()->gotoAndStop(2);
  tap(*v->reviewMc()->child("btn_review_mc"));
  ASSERT_EQ(t.links.opened.size(), 1u);
  EXPECT_EQ(t.links.opened[0], "http://maker.example.test/vbx/introductions/link/7/1/");
}

TEST_F(Shell, ArrowPositionsFollowTheBoardGrid) {
  launch();
  // Columns are 52.26 apart and run right to left: 448.13 - 8 * 52.26 = 30.05. Rows are 54.33 *
  // 1.01 = 54.8733 apart: 152.43665 + 5 * 54.8733 = 426.80315 for row 6.
  EXPECT_NEAR(v->getArrowX(1), 448.13, 1e-9);
  EXPECT_NEAR(v->getArrowX(9), 30.05, 1e-9);
  EXPECT_NEAR(v->getArrowY(1), 152.43665, 1e-9);
  EXPECT_NEAR(v->getArrowY(9), 591.42305, 1e-9);
  EXPECT_NEAR(v->getArrowY(6), 426.80315, 1e-9);
}

TEST_F(Shell, BlogLinkOpensOnlyWebAddresses) {
  struct Case {
    const char* setting;
    bool opens;
  };
  // An address needs http or https, in either case of letters, and something after the slashes.
  const Case cases[] = {
      {"https://blog.example.test/vantrel/", true},
      {"HTTP://blog.example.test/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:vantrel@example.test", false},
      {"http://", false},
      {"blog.example.test/vantrel", false},
      {"", false},
  };
  for (const auto& c : cases) {
    t.settings.set("link_vantrel", c.setting);
    t.links.opened.clear();
    launch();
    v->onBtnAuthor();
    tap(*v->authorMc()->child("btn_link_ameblo_mc"));
    EXPECT_EQ(t.links.opened.size(), c.opens ? 1u : 0u) << c.setting;
    // The second condition keeps opened[0] from being read when the EXPECT above has failed. The
    // address must arrive unchanged, upper-case scheme included.
    if (c.opens && !t.links.opened.empty()) {
      EXPECT_EQ(t.links.opened[0], c.setting);
    }
  }
}
