// The banner on a real QWebEngineView: pages served on 127.0.0.1, the stage
// clock running, clicks synthesised on the page. What the app opens outside
// is recorded by the link opener; anything the engine would hand to the
// desktop by itself is caught by URL handlers for every scheme in play.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "PageServer.h"
#include "rt/testing/Doubles.h"
#include "services/Advertising.h"
#include "shell/Velmora.h"
#include "vqt/Extensions.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"
#include "vqt/WebView.h"

using namespace bannertest;

// Addresses that reached QDesktopServices::openUrl (so left the app without our opener).
class DesktopRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& u) { opened.push_back(u); }
};

namespace {

const QStringList kDesktopSchemes = {"http", "https", "file", "velmora-test", "mailto"};

struct Banner : ::testing::Test {
  PageServer server;
  rt::Clip root{"root", "Root"};
  rt::Stage stage{&root};
  vqt::StageWidget host{&stage};
  vqt::QtWebViewFactory factory{&host};
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<velmora::Advertising> ads;
  DesktopRecorder desktop;
  int windowsBefore = 0;

  void SetUp() override {
    for (const QString& scheme : kDesktopSchemes) QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    s.webViews = &factory;
    factory.setLog(&t.log);
    t.settings.set("banner_host", server.host());
    server.pages["/works.html"] = {200, "<html><body style='background:#fff'>works</body></html>"};
    host.resize(450, 760);
    host.show();
    host.startClock();
    windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
  }
  void TearDown() override {
    ads.reset();
    host.stopClock();
    for (const QString& scheme : kDesktopSchemes) QDesktopServices::unsetUrlHandler(scheme);
    spin(50);  // the views' deferred deletion
  }

  void showBanner(const QByteArray& html) {
    server.pages[kBannerPath] = {200, html};
    ads = std::make_unique<velmora::Advertising>(s);
    ads->setStage(&stage);
    ads->displayAd();
  }
  QWebEngineView* qview() const {
    auto* v = static_cast<vqt::QtWebView*>(ads->webView());
    return v ? v->view() : nullptr;
  }
  bool settled() const { return ads->webView() && ads->webView()->onLocationChanging && ads->adCnt() == 0; }
  std::string location() const { return qview() ? qview()->url().toString().toStdString() : ""; }
  void clickStrip() {
    QWidget* target = qview()->focusProxy() ? qview()->focusProxy() : qview();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
  }
  int engineViews() const { return static_cast<int>(host.findChildren<QWebEngineView*>().size()); }
};

TEST_F(Banner, LoadsSettlesAndACapturedClickOpensOutsideAndReloads) {
  const std::string works = server.url("/works.html");
  showBanner(stripPage("href='" + QByteArray::fromStdString(works) + "'"));
  ASSERT_TRUE(waitFor([&] { return ads->adCnt() == 1; }, 30000)) << "the banner page completes";
  EXPECT_EQ(location(), ads->url());
  EXPECT_EQ(ads->url(), server.url(kBannerPath));
  ASSERT_NE(qview(), nullptr);
  EXPECT_TRUE(qview()->isVisible());
  EXPECT_EQ(qview()->geometry(), host.toWidget(QRectF(0, 710, 480, 100)).toAlignedRect());
  EXPECT_FALSE(ads->webView()->onLocationChanging) << "not listened to during the settle period";
  ASSERT_TRUE(waitFor([&] { return settled(); }, 3000));

  clickStrip();
  ASSERT_TRUE(waitFor([&] { return !t.links.opened.empty(); }, 10000));
  EXPECT_EQ(t.links.opened, std::vector<std::string>{works});
  ASSERT_TRUE(waitFor([&] { return server.hitsOf(kBannerPath) >= 2 && ads->adCnt() == 1; }, 10000))
      << "the banner reloads: " << server.hitsOf(kBannerPath) << " loads, adCnt " << ads->adCnt() << ", at "
      << location() << (t.log.lines.empty() ? "" : ", log: " + t.log.lines.front());
  // Once; asked a second time when the engine's end of the refused link stops the first.
  const int loads = server.hitsOf(kBannerPath);
  EXPECT_LE(loads, 3);
  EXPECT_EQ(location(), ads->url());
  EXPECT_EQ(server.hitsOf("/works.html"), 0) << "the link was never loaded in the strip";

  // Settled again, a second click is no longer captured, and the banner page
  // stays as it is: nothing opens, nothing loads in the strip.
  ASSERT_TRUE(waitFor([&] { return settled(); }, 3000));
  clickStrip();
  ASSERT_TRUE(waitFor([&] { return !ads->webView()->onLocationChanging; }, 10000)) << "the click was heard";
  spin(800);
  EXPECT_EQ(location(), ads->url());
  EXPECT_EQ(server.hitsOf("/works.html"), 0);
  EXPECT_TRUE(qview()->isVisible());
  EXPECT_EQ(t.links.opened.size(), 1u);
  EXPECT_TRUE(desktop.opened.isEmpty());
  EXPECT_EQ(server.hitsOf(kBannerPath), loads);

  // The next displayAd brings the banner back and may capture once more.
  ads->displayAd();
  ASSERT_TRUE(waitFor([&] { return settled() && location() == ads->url(); }, 10000));
  clickStrip();
  ASSERT_TRUE(waitFor([&] { return t.links.opened.size() == 2; }, 10000));
}

TEST_F(Banner, TheStripFollowsTheStageLetterboxAndLeavesWithUnDisplayAd) {
  showBanner(stripPage("href='/works.html'"));
  ASSERT_TRUE(waitFor([&] { return ads->adCnt() == 1; }, 30000));
  // The page's CSS pixels are stage units: it is 480 wide at every window size.
  const auto pageWidth = [&] {
    int w = -1;
    qview()->page()->runJavaScript("window.innerWidth", [&](const QVariant& v) { w = v.toInt(); });
    waitFor([&] { return w >= 0; }, 5000);
    return w;
  };
  for (const QSize size : {QSize(700, 600), QSize(300, 780), QSize(480, 810), QSize(450, 760)}) {
    host.resize(size);
    spin(300);
    EXPECT_EQ(qview()->geometry(), host.toWidget(QRectF(0, 710, 480, 100)).toAlignedRect()) << size.width();
    EXPECT_NEAR(qview()->zoomFactor(), host.stageScale(), 1e-9) << size.width();
    EXPECT_NEAR(pageWidth(), 480, 3) << size.width();
  }
  // A window grab of the strip on the stage.
  QDir().mkpath(SHOTS_DIR);
  EXPECT_TRUE(host.grab().toImage().save(SHOTS_DIR "/banner_strip.png"));
  ads->unDisplayAd();
  spin(50);
  EXPECT_EQ(engineViews(), 0);
}

// Each row: a banner page whose one link (or timer) tries to leave the app in
// a way it must not. After the settle period the strip is clicked twice: once
// captured by the banner, once handled by the page inside the strip.
TEST_F(Banner, AHostilePageOpensNothingOutsideAndNoWindow) {
  struct Case {
    const char* name;
    QByteArray html;
    bool click;
  };
  const Case cases[] = {
      {"javascript", stripPage("href=\"javascript:location.href='file:///etc/passwd'\""), true},
      {"file", stripPage("href='file:///etc/passwd'"), true},
      {"custom scheme", stripPage("href='velmora-test://open/x'"), true},
      {"target blank", stripPage("href='file:///etc/hosts' target='_blank'"), true},
      {"target blank custom", stripPage("href='velmora-test://blank' target='_blank'"), true},
      {"window.open", stripPage("href='#' onclick=\"window.open('velmora-test://w');return false\""), true},
      {"window.open file", stripPage("href='#' onclick=\"window.open('file:///etc/passwd');return false\""), true},
      // After the settle period, so it is captured; then again and again.
      {"meta refresh", stripPage("href='#'", "<meta http-equiv='refresh' content='1.3;url=file:///etc/passwd'>"),
       false},
      {"script loop",
       stripPage("href='#'", "<script>setInterval(function(){location.href='velmora-test://loop'},250)</script>"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.links.opened.clear();
    t.log.lines.clear();
    desktop.opened.clear();
    server.hits.clear();
    showBanner(c.html);
    ASSERT_TRUE(waitFor([&] { return settled(); }, 30000));
    if (c.click) {
      // The first click is the one capture; the second goes to the page itself.
      clickStrip();
      spin(300);
      ASSERT_TRUE(waitFor([&] { return settled(); }, 5000));
      clickStrip();
    }
    spin(c.click ? 800 : 4000);
    EXPECT_TRUE(t.links.opened.empty());
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.value(0).toString().toStdString();
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
    EXPECT_EQ(engineViews(), 1);
    EXPECT_EQ(location(), ads->url()) << "the strip stays on the banner page";
    EXPECT_LE(server.hitsOf(kBannerPath), 2) << "no reload loop";
    ads.reset();
    spin(50);
  }
}

// Each row: a page that tries to leave the strip by itself once it has
// settled. Nothing opens and the strip keeps the banner page; the user's own
// click on its link is still captured, once.
TEST_F(Banner, WhatAPageDoesByItselfOpensNothingOnlyAClickDoes) {
  const QByteArray away = QByteArray::fromStdString(server.url("/away.html"));
  server.pages["/away.html"] = {200, "<html><body>away</body></html>"};
  struct Case {
    const char* name;
    QByteArray head;
  };
  const Case cases[] = {
      {"timer", "<script>setTimeout(function(){location='" + away + "?'+Date.now()},1300)</script>"},
      {"form", "<script>setTimeout(function(){var f=document.createElement('form');f.method='post';f.action='" + away +
                   "';document.documentElement.appendChild(f);f.submit()},1300)</script>"},
      {"meta refresh", "<meta http-equiv='refresh' content='1.3;url=" + away + "'>"},
      {"synthetic click", "<script>setTimeout(function(){document.getElementById('a').click()},1300)</script>"},
      {"window.open", "<script>setTimeout(function(){window.open('" + away + "')},1300)</script>"},
  };
  const std::string works = server.url("/works.html");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.links.opened.clear();
    desktop.opened.clear();
    server.hits.clear();
    showBanner(stripPage("href='" + QByteArray::fromStdString(works) + "'", c.head));
    ASSERT_TRUE(waitFor([&] { return settled(); }, 30000));
    spin(1500);
    EXPECT_TRUE(t.links.opened.empty()) << t.links.opened.front();
    EXPECT_EQ(server.hitsOf("/away.html") + server.hitsOf("/works.html"), 0);
    EXPECT_EQ(location(), ads->url());
    EXPECT_EQ(server.hitsOf(kBannerPath), 1) << "no reload";
    clickStrip();
    ASSERT_TRUE(waitFor([&] { return !t.links.opened.empty(); }, 10000)) << "the user's click is captured";
    EXPECT_EQ(t.links.opened, std::vector<std::string>{works});
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
    ads.reset();
    spin(50);
  }
}

// Each row: a page that costs too much. Its figures are printed; a page above
// a bound is dropped (the strip goes empty, one log line) while the stage's
// clock goes on at its rate.
TEST_F(Banner, AHostilePageIsBoundedAndDropped) {
  struct Case {
    const char* name;
    QByteArray html;
    bool dropped;
    int seconds;
  };
  QByteArray big = "<!doctype html><html><body>";
  big.reserve(51 << 20);
  while (big.size() < (50 << 20)) big += "<div class='c'><span>詰将棋</span><b>五十番</b></div>";
  big += "</body></html>";
  const Case cases[] = {
      {"meta refresh loop", stripPage("href='#'", "<meta http-equiv='refresh' content='0'>"), false, 5},
      {"reload loop", stripPage("href='#'", "<script>setTimeout(function(){location.reload()},10)</script>"), false, 5},
      {"endless script", stripPage("href='#'", "<script>setTimeout(function(){for(;;){}},1200)</script>"), true, 12},
      {"2 GB of arrays",
       stripPage("href='#'",
                 "<script>var k=[];setTimeout(function(){for(var i=0;i<32;i++){var a=new "
                 "Uint8Array(64<<20);a.fill(7);k.push(a);}},1200)</script>"),
       true, 8},
      {"2 GB of script heap",
       stripPage("href='#'",
                 "<script>var k=[];setTimeout(function(){for(var i=0;i<(1<<28);i++)"
                 "k.push({i:i,s:'x'+i});},1200)</script>"),
       true, 8},
      {"50 MB page", big, true, 10},
  };
  // Taps on the stage above the strip, counted as the stage delivers them.
  int presses = 0;
  root.setBox({0, 0, 480, 810});
  root.setPressHandler([&](rt::PointerEvent&) { ++presses; });
  const QPoint onStage = host.toWidget(QRectF(240, 400, 1, 1)).center().toPoint();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.log.lines.clear();
    server.hits.clear();
    server.pages[kBannerPath] = {200, c.html};
    ads = std::make_unique<velmora::Advertising>(s);
    ads->setStage(&stage);
    QElapsedTimer run;
    run.start();
    const auto ticks0 = stage.ticks();
    ads->displayAd();
    auto* view = static_cast<vqt::QtWebView*>(ads->webView());
    const bool dropped = waitFor([&] { return view->dropped(); }, c.seconds * 1000);
    const std::string when = dropped ? "dropped after " + std::to_string(run.elapsed()) + " ms" : "not dropped";
    const int pressesBefore = presses;
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(&host, Qt::LeftButton, {}, onStage);
      spin(300);
    }
    EXPECT_EQ(presses - pressesBefore, 3) << "input reaches the stage as before";
    spin(100);
    const double rate = static_cast<double>(stage.ticks() - ticks0) * 1000.0 / static_cast<double>(run.elapsed());
    int dropLines = 0;
    for (const auto& l : t.log.lines) dropLines += l.find("banner: page dropped") != std::string::npos;
    std::printf(
        "[ figures ] %-20s renderer peak %4lld MB, CPU peak %3.0f %% of a core, %s, %d loads of the page, "
        "%d navigations refused by rate, clock %.2f ticks/s\n",
        c.name, view->peakRendererBytes() >> 20, view->peakCpuShare() * 100, when.c_str(), server.hitsOf(kBannerPath),
        view->refusedByRate(), rate);
    for (const auto& l : t.log.lines) std::printf("[ log     ] %s\n", l.c_str());
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_LE(server.hitsOf(kBannerPath), 3) << "no reload loop";
    EXPECT_EQ(dropLines, c.dropped ? 1 : 0);
    if (c.dropped) {
      EXPECT_FALSE(qview()->isVisible()) << "the strip is empty";
    }
    EXPECT_LE(view->peakRendererBytes(), 2 * vqt::PageBounds::kMaxRendererBytes);
    // The window is a few seconds long, so a tick falling either side of its edges moves the rate by this much.
    const double edge = 1000.0 / static_cast<double>(run.elapsed());
    EXPECT_GE(rate + edge, 17.5);
    EXPECT_LE(rate - edge, 18.3) << "catch-up ticks after a stall of the test's own server are no faster clock";
    ads.reset();
    spin(50);
  }
}

TEST_F(Banner, ARefusedLinkReloadsOnceAndSettlesAgain) {
  // The capture cancels the navigation, which the engine ends as a failed load.
  showBanner(stripPage("href='velmora-test://x'"));
  ASSERT_TRUE(waitFor([&] { return settled(); }, 30000));
  clickStrip();
  ASSERT_TRUE(waitFor([&] { return t.log.contains("not http or https"); }, 5000));
  EXPECT_TRUE(ads->adJumpFlg());
  ASSERT_TRUE(waitFor([&] { return settled(); }, 5000)) << "the reload completes and settles";
  EXPECT_EQ(server.hitsOf(kBannerPath), 2);
  spin(1500);
  EXPECT_EQ(server.hitsOf(kBannerPath), 2);
  EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(Banner, AHostThatFailsLeavesAnEmptyStripAndTheClockTicks) {
  server.pages[kBannerPath] = {500, "<html><body style='background:#fff'>Internal error text</body></html>"};
  struct Case {
    const char* name;
    std::string host;
  };
  QTcpServer closed;
  closed.listen(QHostAddress(QHostAddress::LocalHost), 0);
  const std::string downHost = "127.0.0.1:" + std::to_string(closed.serverPort());
  closed.close();
  // A host that takes the connection and never answers.
  QTcpServer silent;
  silent.listen(QHostAddress(QHostAddress::LocalHost), 0);
  const std::string slowHost = "127.0.0.1:" + std::to_string(silent.serverPort());
  for (const Case& c : {Case{"error status", server.host()}, Case{"down", downHost}, Case{"slow", slowHost}}) {
    SCOPED_TRACE(c.name);
    t.settings.set("banner_host", c.host);
    ads = std::make_unique<velmora::Advertising>(s);
    ads->setStage(&stage);
    const auto ticks0 = stage.ticks();
    for (int i = 0; i < 5; ++i) ads->displayAd();  // reloads do not pile up
    spin(2500);
    EXPECT_EQ(ads->adCnt(), 0) << "a failed load completes nothing";
    EXPECT_FALSE(ads->webView()->onLocationChanging);
    ASSERT_NE(qview(), nullptr);
    if (c.host != slowHost) {
      EXPECT_FALSE(qview()->isVisible()) << "the strip shows no error text";
    }
    EXPECT_GE(stage.ticks() - ticks0, 36u) << "18 ticks a second went on";
    EXPECT_EQ(engineViews(), 1);
    ads.reset();
    spin(50);
  }
  EXPECT_LE(server.hitsOf(kBannerPath), 5);
}

TEST_F(Banner, ThePageGetsNoPermissionNoDownloadAndKeepsNothingOnDisk) {
  QWebEngineProfile* profile = factory.profile();
  EXPECT_TRUE(profile->isOffTheRecord());
  EXPECT_EQ(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
  EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
  QTemporaryDir downloads;
  profile->setDownloadPath(downloads.path());
  // The page asks for a place, for notifications and for the camera, and
  // writes what it was told into its title.
  server.pages["/file.bin"] = {200, QByteArray(4096, 'x')};
  showBanner(stripPage(
      "href='/file.bin' download",
      "<script>var said=[];function tell(w){said.push(w);document.title=said.sort().join(',');}"
      "navigator.geolocation.getCurrentPosition(function(){tell('geo-granted')},function(){tell('geo-denied')});"
      "Notification.requestPermission().then(function(p){tell('note-'+p)});"
      "navigator.mediaDevices.getUserMedia({video:true}).then(function(){tell('cam-granted')},"
      "function(){tell('cam-denied')});</script>"));
  ASSERT_TRUE(waitFor([&] { return qview() && qview()->title().count(',') == 2; }, 30000))
      << qview()->title().toStdString();
  EXPECT_EQ(qview()->title(), "cam-denied,geo-denied,note-denied");
  // A download link is no navigation: the engine asks for a download, which is refused.
  ASSERT_TRUE(waitFor([&] { return settled(); }, 5000));
  clickStrip();
  ASSERT_TRUE(waitFor([&] { return server.hitsOf("/file.bin") > 0; }, 5000));
  spin(800);
  EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
  EXPECT_EQ(location(), ads->url());
}

// The main screen as main() builds it, with a banner host: the window paints
// before the engine view exists, then the banner shows on the top menu.
TEST(BannerApp, TheWindowPaintsFirstThenTheTopMenuShowsTheBanner) {
  PageServer server;
  server.pages[kBannerPath] = {200, stripPage("href='/works.html'")};
  vqt::StageWidget widget;
  vqt::QtServices qt(&widget);
  qt.webViews.setCreateAfterFirstPaint(true);
  rt::testing::MapSettings settings({{"banner_host", server.host()}});
  rt::testing::RecordingLinkOpener links;
  rt::Services services = qt.services();
  services.settings = &settings;
  services.links = &links;
  auto v = std::make_unique<velmora::Velmora>(services);
  rt::Stage stage(v.get());
  widget.setStage(&stage);
  v->start(stage);
  EXPECT_TRUE(v->advertising().adDisplayFlg());
  EXPECT_EQ(qt.webViews.enginesCreated(), 0) << "nothing of the engine before the first paint";
  int paintsAtCreation = -1;
  qt.webViews.onEngineCreated = [&] { paintsAtCreation = widget.paintCount(); };
  widget.resize(450, 760);
  widget.show();
  widget.startClock();
  ASSERT_TRUE(waitFor([&] { return v->advertising().adCnt() == 1; }, 30000));
  EXPECT_GE(paintsAtCreation, 1);
  spin(600);
  QDir().mkpath(SHOTS_DIR);
  EXPECT_TRUE(widget.grab().toImage().save(SHOTS_DIR "/top_menu_banner.png"));

  // A draw that fires: the banner goes, the house advert covers the top menu.
  vqt::QtNativeExtensions extensions(&widget, QStringLiteral(EXTENSIONS_DIR));
  rt::testing::SeededRandom random;
  services.extensions = &extensions;
  services.random = &random;
  auto again = std::make_unique<velmora::Velmora>(services);
  rt::Stage stage2(again.get());
  widget.setStage(&stage2);
  again->start(stage2);
  v.reset();
  ASSERT_TRUE(waitFor([&] { return again->advertising().adCnt() == 1; }, 30000));
  random.script({0.1});
  again->displayAneAd();
  spin(300);
  EXPECT_EQ(widget.findChildren<QWebEngineView*>().size(), 0);
  QWidget* advert = widget.findChild<QWidget*>(QStringLiteral("house_advert"));
  ASSERT_NE(advert, nullptr);
  EXPECT_TRUE(widget.grab().toImage().save(SHOTS_DIR "/top_menu_house_advert.png"));
  QTest::mouseClick(advert, Qt::LeftButton, {}, advert->rect().center());
  spin(50);
  EXPECT_EQ(widget.findChild<QWidget*>(QStringLiteral("house_advert")), nullptr);
  widget.stopClock();
  widget.setStage(nullptr);
  again.reset();
  spin(50);
}

}  // namespace

#include "BannerTest.moc"

namespace {

// The board with its banner, and the hint button's break of it on the real clock.
TEST(BannerApp, TheHintButtonTakesTheStripAwayForAMoment) {
  PageServer server;
  server.pages[kBannerPath] = {200, stripPage("href='/works.html'")};
  vqt::StageWidget widget;
  vqt::QtServices qt(&widget);
  rt::testing::MapSettings settings({{"banner_host", server.host()}});
  rt::testing::RecordingLinkOpener links;
  rt::Services services = qt.services();
  services.settings = &settings;
  services.links = &links;
  auto v = std::make_unique<velmora::Velmora>(services);
  rt::Stage stage(v.get());
  widget.setStage(&stage);
  v->start(stage);
  widget.resize(450, 760);
  widget.show();
  widget.startClock();
  v->onBtnAnswer();
  ASSERT_TRUE(waitFor([&] { return v->advertising().adCnt() == 1; }, 30000));
  spin(500);
  QDir().mkpath(SHOTS_DIR);
  EXPECT_TRUE(widget.grab().toImage().save(SHOTS_DIR "/board_banner.png"));
  const auto views = [&] { return widget.findChildren<QWebEngineView*>().size(); };
  EXPECT_EQ(views(), 1);

  QElapsedTimer away;
  away.start();
  v->onBtnHint();
  spin(100);
  EXPECT_EQ(views(), 0);
  ASSERT_TRUE(waitFor([&] { return views() == 1; }, 5000));
  // 21 ticks of 1000/18 ms.
  EXPECT_GE(away.elapsed(), 1000);
  EXPECT_LE(away.elapsed(), 3000);
  EXPECT_TRUE(waitFor([&] { return v->advertising().adCnt() == 1; }, 10000)) << "the new strip loads";
  widget.stopClock();
  widget.setStage(nullptr);
  v.reset();
  spin(50);
}

}  // namespace
