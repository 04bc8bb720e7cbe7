// The served banner in a real web engine at the strip's size, 480 x 100 CSS
// px: nothing spills out of the strip, both links and the picture are inside
// it, and a grab of it is kept for a look (SHOTS_DIR/banner.png).

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "TestHttp.h"
#include "server/Pages.h"

namespace {

// Spins a local event loop until done() holds or ms milliseconds pass, testing the condition every
// 10 ms so that Qt keeps handling events meanwhile. A predicate that is always false turns it into
// a plain delay.
template <class F>
bool waitFor(F done, int ms) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  // The loop is the receiver, so a timeout still pending when the loop is destroyed is dropped.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  poll.start(10);
  // A condition that already holds skips the loop; the final done() tells success from a timeout.
  if (!done()) loop.exec();
  return done();
}

// Makes the asynchronous runJavaScript call look synchronous: the callback stores the value and
// waitFor keeps events flowing until then. With no answer in 10 seconds the result is an invalid
// QVariant.
QVariant runScript(QWebEnginePage* page, const QString& js) {
  QVariant result;
  bool done = false;
  page->runJavaScript(js, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  waitFor([&] { return done; }, 10000);
  return result;
}

}  // namespace

TEST(BannerView, TheServedBannerFitsItsStrip) {
  QTemporaryDir dir;
  testhttp::ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();

  QWebEngineView view;
  view.resize(480, 100);
  view.show();
  // Counted apart from ok, so a page that has not finished loading is told from one that finished
  // with a failure.
  int loads = 0;
  bool ok = false;
  QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool good) {
    ++loads;
    ok = good;
  });
  view.load(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(service.port()).arg(velmora::server::kBannerPath)));
  ASSERT_TRUE(waitFor([&] { return loads > 0; }, 30000));
  ASSERT_TRUE(ok);

  // The script runs in an isolated world: the page itself runs none.
  const QVariant v = runScript(view.page(), QStringLiteral(R"js(
    (() => {
      const box = e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      return JSON.stringify({
        width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
        links: [...document.querySelectorAll('a')].map(a => ({href: a.href, box: box(a), text: a.textContent})),
        svg: box(document.querySelector('svg')),
        words: [...document.querySelectorAll('.title, .sub')].map(box)
      });
    })())js"));
  // The script returns a single JSON string, so the nested boxes arrive as text; an empty object
  // here means that the script failed or gave no answer.
  const QJsonObject o = QJsonDocument::fromJson(v.toString().toUtf8()).object();
  ASSERT_FALSE(o.isEmpty()) << v.toString().toStdString();
  // The scroll size is at least the viewport's, so it exceeds 480 or 100 only when content spills
  // over.
  EXPECT_LE(o.value("width").toInt(), 480);
  EXPECT_LE(o.value("height").toInt(), 100);
  // Boxes are left, top, right, bottom. The strict comparisons at the end also refuse an element
  // of no width or height, which would otherwise pass as lying inside.
  auto inside = [](const QJsonValue& b) {
    const QJsonArray a = b.toArray();
    return a.size() == 4 && a[0].toDouble() >= 0 && a[1].toDouble() >= 0 && a[2].toDouble() <= 480 &&
           a[3].toDouble() <= 100 && a[2].toDouble() > a[0].toDouble() && a[3].toDouble() > a[1].toDouble();
  };
  EXPECT_TRUE(inside(o.value("svg")));
  const QJsonArray links = o.value("links").toArray();
  ASSERT_EQ(links.size(), 2);
  for (const QJsonValue& l : links) {
    EXPECT_TRUE(inside(l.toObject().value("box"))) << l.toObject().value("text").toString().toStdString();
    // Links lead to plain http pages of the same service.
    EXPECT_TRUE(
        l.toObject().value("href").toString().startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(service.port())));
  }
  for (const QJsonValue& w : o.value("words").toArray()) EXPECT_TRUE(inside(w));
  // The words stop short of the links.
  const double wordsRight = o.value("words").toArray().at(0).toArray().at(2).toDouble();
  // Compares the right edge (index 2) of the first text box with the left edge (index 0) of the
  // first link.
  EXPECT_LE(wordsRight, links.at(0).toObject().value("box").toArray().at(0).toDouble());

  QDir().mkpath(QStringLiteral(SHOTS_DIR));
  waitFor([] { return false; }, 300);  // let the first frame reach the view
  view.grab().save(QStringLiteral(SHOTS_DIR "/banner.png"));
}

TEST(BannerView, TheLinkedPagesAndTheReportsFitAPhoneWidth) {
  QTemporaryDir dir;
  testhttp::ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  // Gives the reports page rows to lay out: three reports for work 1, two of them with the same
  // line, and one for work 4.
  for (const char* value : {"1:84830_92910_73820", "1:84830_92910_73820", "1:73830", "4:01940_93940_41850"})
    ASSERT_EQ(testhttp::post(service.port(),
                             testhttp::reportBody(QStringLiteral("aZ09bY18cX27dW36eV45"), QString::fromLatin1(value)))
                  .status,
              200);
  QDir().mkpath(QStringLiteral(SHOTS_DIR));
  QWebEngineView view;
  view.resize(400, 760);
  view.show();
  for (const char* path :
       {velmora::server::kWorksPagePath, velmora::server::kAuthorPagePath, velmora::server::kReportsPagePath}) {
    int loads = 0;
    bool ok = false;
    auto c = QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool good) {
      ++loads;
      ok = good;
    });
    view.load(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(service.port()).arg(QLatin1String(path))));
    ASSERT_TRUE(waitFor([&] { return loads > 0; }, 30000)) << path;
    // The handler refers to locals of this iteration, so it must go before they do; the next page
    // connects its own.
    QObject::disconnect(c);
    ASSERT_TRUE(ok) << path;
    // 400 is the width of the view, so a larger value would mean sideways scrolling.
    EXPECT_LE(runScript(view.page(), QStringLiteral("document.documentElement.scrollWidth")).toInt(), 400) << path;
    waitFor([] { return false; }, 300);
    // The picture is named after the last segment of the page's path.
    view.grab().save(QStringLiteral(SHOTS_DIR "/") + QString::fromLatin1(path).section(QLatin1Char('/'), -1) +
                     QStringLiteral(".png"));
  }
}

#include "rt/SanitizerDefaults.h"

// The web view needs a QApplication, so the test brings its own main. Both environment variables
// must be set before that object is built, since the platform plugin is chosen then.
int main(int argc, char** argv) {
  // Runs without a display by default, but a platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Chromium refuses to start its sandbox as root, which is a common case in containers.
  if (::getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
