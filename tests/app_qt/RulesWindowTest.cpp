// The rules screen, the author page and the links out of the app in the real
// window: mouse clicks on the stage widget, the Escape key as the back key,
// and every address caught where QDesktopServices hands it to the desktop.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "AppFixture.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"

using namespace apptest;
using velmora::RuleMc;
using velmora::Velmora;

namespace {

// Stands in for the desktop's browser: QDesktopServices::openUrl calls it for
// the schemes it is registered for.
class Browser : public QObject {
  Q_OBJECT

 public:
  Browser() {
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~Browser() override {
    for (const char* scheme : {"http", "https", "file", "javascript"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url.toEncoded().toStdString()); }
  std::vector<std::string> opened;
};

struct Env {
  const char* name;
  ~Env() { qunsetenv(name); }
};

using AppRules = AppTest;

TEST_F(AppRules, RulesPagesPageThroughByClicksAndEndOnTheMenu) {
  WindowApp app(false);
  WindowDriver d(app);
  Velmora& v = *app.v;
  RuleMc& rules = *v.ruleMc();
  d.tap(centre(*v.btnRuleMc()));
  ASSERT_EQ(rules.currentFrame(), 2);
  app.shot("rules_02_menu");
  // Each section from the menu, then next until the page has no next button.
  struct Section {
    const char* button;
    std::vector<int> frames;
  };
  const Section sections[] = {
      {"btn_rule_shogi_mc", {3}}, {"btn_rule_koma_mc", {4, 5, 6}}, {"btn_rule_tume_mc", {7, 8, 9, 10, 11}}};
  for (const Section& s : sections) {
    d.tap(centre(*rules.child(s.button)));
    std::vector<int> seen{rules.currentFrame()};
    app.shot(QStringLiteral("rules_%1").arg(rules.currentFrame(), 2, 10, QChar('0')));
    while (rules.child("btn_rule_next")->visible() && seen.size() < 10) {
      d.tap(centre(*rules.child("btn_rule_next")));
      seen.push_back(rules.currentFrame());
      app.shot(QStringLiteral("rules_%1").arg(rules.currentFrame(), 2, 10, QChar('0')));
    }
    EXPECT_EQ(seen, s.frames) << s.button;
    d.tap(centre(*rules.child("btn_rule_back_mc")));
    EXPECT_EQ(rules.currentFrame(), 2);
  }
  // The back key on a page: the top menu, and the next opening is on the menu page.
  d.tap(centre(*rules.child("btn_rule_tume_mc")));
  QTest::keyClick(&app.widget, Qt::Key_Escape);
  EXPECT_EQ(rules.currentFrame(), 1);
  EXPECT_EQ(v.btnRuleMc()->x(), 59);
  d.tap(centre(*v.btnRuleMc()));
  EXPECT_EQ(rules.currentFrame(), 2);
}

TEST_F(AppRules, LinksReachTheDesktopOnlyAsWebAddresses) {
  Env tweet{"VELMORA_TWEET_HOST"}, intro{"VELMORA_INTRO_HOST"}, maker{"VELMORA_MAKER_HOST"},
      blog{"VELMORA_LINK_VANTREL"};
  qputenv(tweet.name, "tweet.example.test");
  qputenv(intro.name, "intro.example.test");
  qputenv(maker.name, "127.0.0.1:8088");
  qputenv(blog.name, "https://blog.example.test/vantrel/");
  {
    vqt::QtLocalStores stores(dataFolder());
    stores.write(kFlagStore, "graduation_flg", "1");
  }
  Browser browser;
  {
    WindowApp app(false);
    WindowDriver d(app);
    Velmora& v = *app.v;
    ASSERT_EQ(v.twitterMc()->x(), 78);
    app.shot("top_menu_graduated_window");
    d.tap(centre(*v.twitterMc()));
    d.tap(centre(*v.quorvelMc()));
    d.tap(centre(*v.btnAuthorMc()));
    ASSERT_EQ(v.authorMc()->currentFrame(), 2);
    app.shot("author_window");
    d.tap(centre(*v.authorMc()->child("btn_link_ameblo_mc")));
    EXPECT_EQ(v.authorMc()->currentFrame(), 2);
  }
  const std::vector<std::string> want = {
      "https://tweet.example.test/intent/tweet?related=trevallo&source=tweetbutton&text="
      "%E3%83%B4%E3%82%A1%E3%83%B3%E3%83%88%E3%83%AC%E3%83%AB%E3%81%AE%E8%A9%B0%E5%B0%86%E6%A3%8B"
      "No.1%E3%82%92%E5%8D%92%E6%A5%AD%E3%81%97%E3%81%BE%E3%81%97%E3%81%9F%E3%80%82"
      "%5B%E4%B8%89%E6%AE%B5%E4%BB%A5%E4%B8%8A%E8%AA%8D%E5%AE%9A%5D"
      "%20%23shogi+http%3A%2F%2Fintro.example.test%2Fgames%2Fintroductions%2Findex%2F7",
      "http://127.0.0.1:8088/vbx/introductions/link/2/1/",
      "https://blog.example.test/vantrel/",
  };
  EXPECT_EQ(browser.opened, want);

  // A blog setting that is no web address never reaches the desktop.
  browser.opened.clear();
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd"}) {
    qputenv(blog.name, bad);
    WindowApp app(false);
    WindowDriver d(app);
    d.tap(centre(*app.v->btnAuthorMc()));
    d.tap(centre(*app.v->authorMc()->child("btn_link_ameblo_mc")));
  }
  EXPECT_EQ(browser.opened, std::vector<std::string>{});
}

}  // namespace

#include "RulesWindowTest.moc"
