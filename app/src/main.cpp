// The app: the stage widget in a window, the Qt services, the main screen.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "AppRoot.h"
#include "rt/Stage.h"
#include "vqt/QuitOnSignals.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"
#include "vqt/WebView.h"

#include "rt/SanitizerDefaults.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

namespace {

// --help and --version answer before any window or display is needed; every
// other argument is left to Qt (-platform, -style, --webEngineArgs ...).
bool answeredInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("velmora %s\n", VELMORA_VERSION);
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: velmora [Qt options]\n"
          "Fifty tsume-shogi problems, solved by tapping the pieces.\n\n"
          "  -h, --help   show this text and exit\n"
          "  --version    show the version and exit\n\n"
          "Hosts are read from velmora.ini in the app's config folder, or from\n"
          "VELMORA_<KEY> environment variables; see the README.\n");
      return true;
    }
  }
  return false;
}

std::int64_t wallMs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class StartupReport : public QObject {
 public:
  StartupReport(QWidget* window, vqt::QtWebViewFactory* views) {
    if (qEnvironmentVariableIntValue("VELMORA_STARTUP_REPORT") <= 0) return;
    window->installEventFilter(this);
    views->onEngineCreated = [] {
      std::fprintf(stderr, "startup: web view made at %lld\n", static_cast<long long>(wallMs()));
    };
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // After the paint has been done and flushed.
      QTimer::singleShot(
          0, this, [] { std::fprintf(stderr, "startup: first paint at %lld\n", static_cast<long long>(wallMs())); });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (answeredInfoOption(argc, argv)) return 0;
  // Chromium refuses to start its sandbox as root; only then is it turned off.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  vqt::capWebEngine();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  vqt::quitOnSignals(app);
  // These two fix the folders of the saved progress and the settings.
  QCoreApplication::setOrganizationName(QStringLiteral("pellucane"));
  QCoreApplication::setApplicationName(QStringLiteral("velmora"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));

  // Order matters: the web-view factory needs the widget, the main screen
  // needs the services, the stage needs the main screen.
  vqt::StageWidget widget;
  vqt::QtServices qt(&widget);
  // The window shows before the web engine starts.
  qt.webViews.setCreateAfterFirstPaint(true);
  rt::Services services = qt.services();
  std::unique_ptr<rt::Clip> root = velmora::app::createRoot(services);
  rt::Stage stage(root.get());
  stage.setSupportsTouch(vqt::hasTouchScreen());
  widget.setStage(&stage);
  velmora::app::startRoot(*root, stage);

  QSize size(static_cast<int>(rt::kStageWidth), static_cast<int>(rt::kStageHeight));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize avail = screen->availableGeometry().size() * 0.92;
    if (size.width() > avail.width() || size.height() > avail.height()) size.scale(avail, Qt::KeepAspectRatio);
  }
  widget.resize(size);
  widget.setWindowTitle(QStringLiteral("Velmora"));
  // The window is made once, already fit for the banner's web view.
  if (velmora::app::showsBanner(*root)) widget.prepareForWebViews();
  // VELMORA_STARTUP_REPORT=1: when the first frame was painted and when the
  // banner's web engine view was made, in ms of the wall clock (for the bench).
  StartupReport startup(&widget, &qt.webViews);
  widget.show();
  widget.startClock();

  // VELMORA_CLOCK_REPORT=1: the measured tick rate and paints, every 5 s.
  QElapsedTimer since;
  since.start();
  QTimer report;
  if (qEnvironmentVariableIntValue("VELMORA_CLOCK_REPORT") > 0) {
    QObject::connect(&report, &QTimer::timeout, [&] {
      std::fprintf(stderr, "clock: %.2f ticks/s, %d paints in %.1f s\n",
                   static_cast<double>(stage.ticks()) * 1000.0 / static_cast<double>(since.elapsed()),
                   widget.paintCount(), static_cast<double>(since.elapsed()) / 1000.0);
    });
    report.start(5000);
  }
  const int rc = app.exec();
  widget.stopClock();
  return rc;
}
