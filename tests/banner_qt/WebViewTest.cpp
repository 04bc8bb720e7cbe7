// The banner's web view on a real engine: load-complete, navigations the page
// starts (cancellable), new windows, location changes and disposal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "PageServer.h"
#include "rt/Stage.h"
#include "rt/testing/Doubles.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"

using namespace bannertest;

namespace {

TEST(WebView, EventsOfALoadAndOfNavigationsThePageStarts) {
  // Declared first, so it is destroyed last and the pages stay served until the view and host are
  // gone.
  PageServer server;
  // Both addresses are fetched before any page is registered, because the banner's HTML embeds the
  // other page's address.
  const QString other = QString::fromStdString(server.url("/other.html"));
  const QString banner = QString::fromStdString(server.url("/banner.html"));
  server.pages["/other.html"] = {200, "<html><body>other</body></html>"};
  // The first link takes one line of text at the top and the second is a block 100 pixels high
  // below it, so a click at the middle of the 100-pixel strip, about y = 49, lands on the second
  // link.
  server.pages["/banner.html"] = {
      200, "<html><body style='margin:0'><a id='a' href='" + other.toUtf8() +
               "'>link</a><a id='b' target='_blank' style='display:block;height:100px' href='" + other.toUtf8() +
               "'>new window</a></body></html>"};
  rt::Clip root("root", "Root");
  rt::Stage stage(&root);
  vqt::StageWidget host(&stage);
  host.resize(480, 810);
  host.show();
  vqt::QtWebViewFactory factory(&host);
  auto view = factory.create();
  int completes = 0;
  std::vector<std::string> changing, changed;
  // The handler below reads this by reference at each call, so flipping it later changes the
  // answer without installing a new handler.
  bool cancelNext = true;
  view->onLoadComplete = [&] { ++completes; };
  view->onLocationChanging = [&](const std::string& loc, bool* cancel) {
    changing.push_back(loc);
    *cancel = cancelNext;
  };
  view->onLocationChanged = [&](const std::string& loc) { changed.push_back(loc); };
  view->attach();
  // The strip ends exactly at the host's bottom edge: 710 + 100 = 810.
  view->setViewport(0, 710, 480, 100);
  auto* qv = static_cast<vqt::QtWebView*>(view.get())->view();
  ASSERT_NE(qv, nullptr);
  EXPECT_EQ(qv->geometry(), QRect(0, 710, 480, 100));
  EXPECT_TRUE(qv->isVisible());

  view->loadUrl(banner.toStdString());
  ASSERT_TRUE(waitFor([&] { return completes == 1; }, 20000));
  EXPECT_TRUE(changing.empty()) << "the app's own load is not announced";
  EXPECT_EQ(view->location(), banner.toStdString());
  // This must be an ASSERT, since back() on an empty vector is undefined.
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back(), banner.toStdString());

  // A script navigation, cancelled: the view stays on the banner.
  qv->page()->runJavaScript("location.href = document.getElementById('a').href;");
  // runJavaScript returns before the script has run, so the result has to be waited for.
  ASSERT_TRUE(waitFor([&] { return changing.size() == 1; }, 20000));
  EXPECT_EQ(changing[0], other.toStdString());
  // The predicate is never true, so this simply runs the event loop for 200 ms and gives an
  // unwanted load time to show itself.
  waitFor([] { return false; }, 200);
  EXPECT_EQ(view->location(), banner.toStdString());
  EXPECT_EQ(completes, 1) << "a cancelled navigation completes nothing";

  // A script may not open a window: nothing is asked, nothing opens.
  const auto windows = QApplication::topLevelWidgets().size();
  qv->page()->runJavaScript("window.open('" + other + "');");
  waitFor([] { return false; }, 300);
  EXPECT_EQ(changing.size(), 1u);
  // A clicked target=_blank link asks the same question with its address, and
  // gets no window and no load in the strip whatever the answer.
  cancelNext = false;
  // The engine's view hands input to an inner widget, its focus proxy, so the click goes there
  // when one exists.
  QWidget* target = qv->focusProxy() ? qv->focusProxy() : qv;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
  ASSERT_TRUE(waitFor([&] { return changing.size() == 2; }, 20000));
  EXPECT_EQ(changing[1], other.toStdString());
  waitFor([] { return false; }, 300);
  // The count was taken before window.open ran, so this covers both the script's attempt and the
  // click.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  EXPECT_EQ(view->location(), banner.toStdString());
  EXPECT_EQ(completes, 1);

  // Allowed: the view goes there and reports it.
  cancelNext = false;
  qv->page()->runJavaScript("location.href = document.getElementById('a').href;");
  // The count goes from 1 to 2 only here, because neither the cancelled navigation nor the clicked
  // link completed a load.
  ASSERT_TRUE(waitFor([&] { return completes == 2; }, 20000));
  EXPECT_EQ(view->location(), other.toStdString());
  EXPECT_EQ(changed.back(), other.toStdString());

  // Disposed: hidden, gone from the host, and silent.
  view->dispose();
  // A load requested after disposal must be harmless; the counter staying at 2 shows that it
  // reports nothing.
  view->loadUrl(banner.toStdString());
  waitFor([] { return false; }, 300);
  EXPECT_EQ(completes, 2);
  // findChildren searches recursively, so a view left deeper inside the host would be found too.
  EXPECT_EQ(host.findChildren<QWebEngineView*>().size(), 0);
}

TEST(WebView, AHandlerMayDisposeOrReloadFromInsideAnEvent) {
  PageServer server;
  const QString page = QString::fromStdString(server.url("/p.html"));
  const QString elsewhere = QString::fromStdString(server.url("/q.html"));
  server.pages["/p.html"] = {200, "<html><body>p</body></html>"};
  server.pages["/q.html"] = {200, "<html><body>q</body></html>"};
  rt::Clip root("root", "Root");
  rt::Stage stage(&root);
  vqt::StageWidget host(&stage);
  host.resize(240, 405);
  vqt::QtWebViewFactory factory(&host);
  auto view = factory.create();
  int completes = 0;
  bool cleared = false;
  view->onLocationChanging = [&](const std::string&, bool* cancel) {
    // As the banner does: stop listening, cancel, load the banner again.
    view->onLocationChanging = nullptr;
    cleared = true;
    *cancel = true;
    // The new load starts while the page's own navigation is still awaiting its answer, which is
    // the reentrancy under test.
    view->loadUrl(page.toStdString());
  };
  view->onLoadComplete = [&] {
    // Load 1 is the first page, load 2 the reload made inside the handler and load 3 the explicit
    // one below, which disposes the view from its own callback.
    if (++completes == 3) view->dispose();
  };
  view->attach();
  view->loadUrl(page.toStdString());
  ASSERT_TRUE(waitFor([&] { return completes == 1; }, 20000));
  static_cast<vqt::QtWebView*>(view.get())->view()->page()->runJavaScript("location.href = '" + elsewhere + "';");
  ASSERT_TRUE(waitFor([&] { return completes == 2; }, 20000));
  EXPECT_TRUE(cleared);
  EXPECT_EQ(view->location(), page.toStdString()) << "the reload asked for inside the event";
  view->loadUrl(page.toStdString());
  ASSERT_TRUE(waitFor([&] { return completes == 3; }, 20000));
  // Keeps events running after the disposal, so work still queued for the view is delivered while
  // the host and server exist.
  waitFor([] { return false; }, 200);
  EXPECT_TRUE(static_cast<vqt::QtWebView*>(view.get())->disposed());
}

// Even with a listener that lets every navigation go, a page that reloads
// itself without end gets only so many loads a minute.
TEST(WebView, APageThatReloadsItselfIsHeldToItsRate) {
  PageServer server;
  server.pages["/loop.html"] = {200,
                                "<html><body><script>setTimeout(function(){location.reload()},0)</script>"
                                "</body></html>"};
  rt::Clip root("root", "Root");
  rt::Stage stage(&root);
  vqt::StageWidget host(&stage);
  host.resize(480, 810);
  host.show();
  vqt::QtWebViewFactory factory(&host);
  rt::testing::RecordingLog log;
  factory.setLog(&log);
  auto view = factory.create();
  view->onLocationChanging = [&](const std::string&, bool*) {};
  view->attach();
  view->loadUrl(server.url("/loop.html"));
  // The app's own load comes on top of the page's allowance: with 10 navigations a minute, 1 + 10
  // = 11 requests reach the server.
  const int most = 1 + vqt::PageBounds::kMaxPageNavigationsPerMinute;
  const auto* qt = static_cast<vqt::QtWebView*>(view.get());
  ASSERT_TRUE(waitFor([&] { return qt->refusedByRate() > 0; }, 20000)) << server.hitsOf("/loop.html");
  // The page gets another second after the first refusal, so a reload slipping past the limit
  // would raise the hit count.
  spin(1000);
  std::printf("[ figures ] reload loop with every navigation let through: %d loads, %d refused by rate\n",
              server.hitsOf("/loop.html"), qt->refusedByRate());
  EXPECT_EQ(server.hitsOf("/loop.html"), most);
  // Refusals may repeat but must leave a single log line; ASSERT guards the index used next.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("over 10 a minute"), std::string::npos) << log.lines[0];
}

}  // namespace
