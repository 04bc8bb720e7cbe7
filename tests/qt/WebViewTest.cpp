// The banner's web view on a real engine: load-complete, navigations the page
// starts (cancellable), new windows, location changes and disposal.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "rt/Stage.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"

namespace {

// Waits on the event loop (never QTest::qWait, which slows the engine) until
// `done` or the time limit.
template <class F>
bool waitFor(F done, int ms) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  poll.start(10);
  if (!done()) loop.exec();
  return done();
}

struct Pages {
  QTemporaryDir dir;
  QString write(const char* name, const QByteArray& html) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(html);
    f.close();
    return QUrl::fromLocalFile(dir.filePath(name)).toString();
  }
};

TEST(WebView, EventsOfALoadAndOfNavigationsThePageStarts) {
  Pages pages;
  const QString other = pages.write("other.html", "<html><body>other</body></html>");
  const QString banner = pages.write("banner.html", "<html><body><a id='a' href='" + other.toUtf8() +
                                                        "'>link</a></body></html>");
  rt::Clip root("root", "Root");
  rt::Stage stage(&root);
  vqt::StageWidget host(&stage);
  host.resize(480, 810);
  host.show();
  vqt::QtWebViewFactory factory(&host);
  auto view = factory.create();
  int completes = 0;
  std::vector<std::string> changing, changed;
  bool cancelNext = true;
  view->onLoadComplete = [&] { ++completes; };
  view->onLocationChanging = [&](const std::string& loc, bool* cancel) {
    changing.push_back(loc);
    *cancel = cancelNext;
  };
  view->onLocationChanged = [&](const std::string& loc) { changed.push_back(loc); };
  view->attach();
  view->setViewport(0, 710, 480, 100);
  auto* qv = static_cast<vqt::QtWebView*>(view.get())->view();
  ASSERT_NE(qv, nullptr);
  EXPECT_EQ(qv->geometry(), QRect(0, 710, 480, 100));
  EXPECT_TRUE(qv->isVisible());

  view->loadUrl(banner.toStdString());
  ASSERT_TRUE(waitFor([&] { return completes == 1; }, 20000));
  EXPECT_TRUE(changing.empty()) << "the app's own load is not announced";
  EXPECT_EQ(view->location(), banner.toStdString());
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back(), banner.toStdString());

  // A script navigation, cancelled: the view stays on the banner.
  qv->page()->runJavaScript("location.href = document.getElementById('a').href;");
  ASSERT_TRUE(waitFor([&] { return changing.size() == 1; }, 20000));
  EXPECT_EQ(changing[0], other.toStdString());
  waitFor([] { return false; }, 200);
  EXPECT_EQ(view->location(), banner.toStdString());
  EXPECT_EQ(completes, 1) << "a cancelled navigation completes nothing";

  // A new window asks the same question with its address.
  qv->page()->runJavaScript("window.open('" + other + "');");
  ASSERT_TRUE(waitFor([&] { return changing.size() == 2; }, 20000));
  EXPECT_EQ(changing[1], other.toStdString());

  // Allowed: the view goes there and reports it.
  cancelNext = false;
  qv->page()->runJavaScript("location.href = document.getElementById('a').href;");
  ASSERT_TRUE(waitFor([&] { return completes == 2; }, 20000));
  EXPECT_EQ(view->location(), other.toStdString());
  EXPECT_EQ(changed.back(), other.toStdString());

  // Disposed: hidden, gone from the host, and silent.
  view->dispose();
  view->loadUrl(banner.toStdString());
  waitFor([] { return false; }, 300);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(host.findChildren<QWebEngineView*>().size(), 0);
}

TEST(WebView, AHandlerMayDisposeOrReloadFromInsideAnEvent) {
  Pages pages;
  const QString page = pages.write("p.html", "<html><body>p</body></html>");
  const QString elsewhere = pages.write("q.html", "<html><body>q</body></html>");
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
    view->loadUrl(page.toStdString());
  };
  view->onLoadComplete = [&] {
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
  waitFor([] { return false; }, 200);
  EXPECT_TRUE(static_cast<vqt::QtWebView*>(view.get())->disposed());
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The engine's own code frees with a mismatched size: not ours to fix. What it
// keeps to the end is in the leak suppressions.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#if defined(VELMORA_LSAN_SUPPRESSIONS)
extern "C" const char* __lsan_default_options() { return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
#endif
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
