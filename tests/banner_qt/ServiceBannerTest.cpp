// The banner of the local service, as the default run shows it: velmora-services
// started on a free port, its page in the strip, a tap on its first link.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "PageServer.h"
#include "rt/testing/Doubles.h"
#include "services/Advertising.h"
#include "vqt/StageWidget.h"
#include "vqt/WebView.h"

using namespace bannertest;

namespace {

TEST(ServiceBanner, ATapOnTheServedBannersLinkOpensItOutside) {
  QTemporaryDir data;
  QProcess service;
  // Port 0 lets the system pick a free port, which the test then has to learn from the service's
  // output. The reports go to a database in the temporary directory.
  service.start(QStringLiteral(SERVICES_EXE), {"--port", "0", "--db", data.filePath("reports.db")});
  ASSERT_TRUE(service.waitForStarted(10000));
  QString port;
  ASSERT_TRUE(waitFor(
      [&] {
        static const QRegularExpression re("listening on http://127\\.0\\.0\\.1:(\\d+)/");
        // Peeking leaves the output in the buffer, so a line that arrives in two parts is matched
        // whole on a later poll.
        const auto m = re.match(QString::fromUtf8(service.peek(4096)));
        if (m.hasMatch()) port = m.captured(1);
        return !port.isEmpty();
      },
      10000));

  rt::Clip root{"root", "Root"};
  rt::Stage stage{&root};
  vqt::StageWidget host{&stage};
  vqt::QtWebViewFactory factory{&host};
  rt::testing::TestServices t;
  rt::Services s = t.services();
  s.webViews = &factory;
  t.settings.set("banner_host", "127.0.0.1:" + port.toStdString());
  host.resize(450, 760);
  host.show();
  host.startClock();
  auto ads = std::make_unique<velmora::Advertising>(s);
  ads->setStage(&stage);
  ads->displayAd();
  const auto qview = [&] { return static_cast<vqt::QtWebView*>(ads->webView())->view(); };
  // The ad counter is expected to be 0 here and 1 after the tap, which is how the reload is
  // recognised below.
  ASSERT_TRUE(waitFor([&] { return ads->webView()->onLocationChanging && ads->adCnt() == 0; }, 30000));

  // Where the page's first link is, in the view's pixels.
  QRectF link;
  // Set apart from the rectangle, so that a script answering with something other than four
  // numbers ends the wait at once and fails on the empty link instead.
  bool got = false;
  qview()->page()->runJavaScript(
      "(function(){var r=document.querySelector('a[href]').getBoundingClientRect();"
      "return [r.left,r.top,r.width,r.height];})()",
      [&](const QVariant& v) {
        const QVariantList l = v.toList();
        if (l.size() == 4) link = QRectF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble());
        got = true;
      });
  ASSERT_TRUE(waitFor([&] { return got; }, 5000));
  ASSERT_FALSE(link.isEmpty());
  // The engine takes mouse input in a child widget, which the view names as its focus proxy; the
  // view itself is the fallback.
  QWidget* target = qview()->focusProxy() ? qview()->focusProxy() : qview();
  // The script measures in CSS pixels and the click needs widget pixels: a centre of (240, 50) at
  // zoom 0.5 is clicked at (120, 25).
  const QPoint at = (link.center() * qview()->zoomFactor()).toPoint();
  ASSERT_TRUE(target->rect().contains(at)) << at.x() << "," << at.y();
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
  ASSERT_TRUE(waitFor([&] { return !t.links.opened.empty(); }, 10000));
  // Finding the prefix at position 0 means the opened address starts with it; the slash after the
  // port keeps 80801 from passing for 8080.
  EXPECT_TRUE(t.links.opened[0].rfind("http://127.0.0.1:" + port.toStdString() + "/", 0) == 0) << t.links.opened[0];
  EXPECT_TRUE(waitFor([&] { return ads->adCnt() == 1; }, 10000)) << "the banner reloads";
  EXPECT_EQ(qview()->url().toString().toStdString(), ads->url());

  // The ad object goes first, while the host, stage and services it was given still exist.
  ads.reset();
  host.stopClock();
  service.terminate();
  service.waitForFinished(5000);
}

}  // namespace
