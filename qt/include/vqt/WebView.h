#pragma once
// The banner's web view on QtWebEngine, placed on the stage widget by a
// rectangle in stage units.
//
// The page is kept on a short lead: an off-the-record profile (nothing kept on
// disk), scripts that may run but open no window, reach no local file and get
// no permission, no downloads, no dialogs. A navigation the page starts is put
// to onLocationChanging, and refused while no one listens; one to a scheme
// other than the web's is refused whatever the answer, since the engine would
// hand it to the desktop. followsTap() holds only for a link followed after a
// press and a release of the user's inside the view.
//
// What a page may cost is bounded: its script heap (capWebEngine), the
// navigations it makes a minute, and its renderer's CPU and memory; a page
// above a bound, or whose renderer ends, is dropped: the strip goes empty
// until the app's next load, with one log line.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "rt/Services.h"
#include "vqt/StageWidget.h"

class QWebEngineView;
class QWebEngineProfile;

namespace vqt {

class QtWebViewFactory;

// Caps the script heap of every page the engine runs; call before the first
// web view is made (the engine reads its flags once).
void capWebEngine();

// What a banner page may cost.
struct PageBounds {
  static constexpr int kScriptHeapMb = 128;
  // A renderer above this resident size is dropped at once.
  static constexpr long long kMaxRendererBytes = 384LL << 20;
  // ... and one busy for this share of a core over the last kCpuWindowMs.
  static constexpr double kMaxCpuShare = 0.5;
  static constexpr int kCpuWindowMs = 3000;
  static constexpr int kWatchMs = 250;
  // Navigations a page starts that go ahead, a minute (the app's own loads
  // are not counted).
  static constexpr int kMaxPageNavigationsPerMinute = 10;
  static constexpr int kMaxFrameNavigationsPerMinute = 60;
  // A navigation follows a tap when it comes this soon after the release.
  static constexpr int kTapMs = 1000;
};

class QtWebView : public rt::WebView {
 public:
  QtWebView(QtWebViewFactory* factory, StageWidget* host);
  ~QtWebView() override;
  void setViewport(double x, double y, double w, double h) override;
  void loadUrl(const std::string& url) override;
  std::string location() const override;
  void attach() override;
  void dispose() override;

  bool disposed() const { return disposed_; }
  // Null until the engine's view exists (made at once, or after the host's
  // first paint when the factory says so) and after dispose().
  QWebEngineView* view() const;

  bool followsTap() const override { return announcingTap_; }

  // Called by the page for every navigation (`type` a
  // QWebEnginePage::NavigationType); false refuses it.
  bool navigationAllowed(const QUrl& url, int type, bool isMainFrame);
  // A navigation the page itself started (link, script, form, new window),
  // put to the listener. False cancels it.
  bool navigationRequested(const QUrl& url, bool tap);
  // Schemes a page may go to inside the view.
  static bool isAllowedInView(const QUrl& url);
  // Whether the page was dropped for its cost since the last load asked for.
  bool dropped() const { return dropped_; }
  // Peak resident size and CPU share of the renderer seen since the last
  // load asked for (the tests' figures).
  long long peakRendererBytes() const { return peakRendererBytes_; }
  double peakCpuShare() const { return peakCpuShare_; }
  int refusedByRate() const { return refusedByRate_; }

 private:
  void createEngineView();
  void loadFinished(bool ok);
  void urlChanged(const QUrl& url);
  void watchRenderer();
  void drop(const std::string& why);
  bool takeTap();
  bool withinRate(std::deque<qint64>& times, int perMinute, const char* what);
  void pointerEvent(QObject* watched, QEvent* e);
  friend class TapWatch;

  QtWebViewFactory* factory_;
  QPointer<StageWidget> host_;
  QPointer<QWebEngineView> view_;
  std::unique_ptr<QObject> paintWatch_;  // waits for the host's first paint
  QRectF viewport_;
  QUrl pendingUrl_;  // the last load asked for before the view existed
  QUrl retryUrl_;    // a load asked for inside a navigation decision, not yet started
  bool attached_ = false;
  bool disposed_ = false;
  int inNavigation_ = 0;
  bool announcingTap_ = false;
  bool appLoadPending_ = false;
  // A press inside the view not yet released, and the last release inside it.
  bool pressInside_ = false;
  bool tapValid_ = false;
  QElapsedTimer tapClock_;
  std::unique_ptr<QObject> tapWatch_;
  QElapsedTimer clock_;
  std::deque<qint64> pageNavigations_, frameNavigations_;
  qint64 rateLoggedAt_ = -1;
  int refusedByRate_ = 0;
  // Renderer samples: (ms on clock_, CPU ticks used so far).
  std::deque<std::pair<qint64, long long>> cpuSamples_;
  qint64 watchedPid_ = 0;
  bool dropped_ = false;
  long long peakRendererBytes_ = 0;
  double peakCpuShare_ = 0;
};

class QtWebViewFactory : public rt::WebViewFactory {
 public:
  explicit QtWebViewFactory(StageWidget* host) : host_(host) {}
  void setHost(StageWidget* host) { host_ = host; }
  // On: a view's engine is made only once the host has painted its first
  // frame, so the window shows before the web engine starts.
  void setCreateAfterFirstPaint(bool on) { afterFirstPaint_ = on; }
  bool createAfterFirstPaint() const { return afterFirstPaint_; }
  std::unique_ptr<rt::WebView> create() override;
  // Where a dropped page or a refused burst of navigations is told.
  void setLog(rt::Log* log) { log_ = log; }

  // The profile every banner page shares: off the record, made on first need,
  // kept until the application ends (pages must not outlive it).
  QWebEngineProfile* profile();
  // Engine views made so far.
  int enginesCreated() const { return enginesCreated_; }
  // Called after each engine view is made (start-up figures).
  std::function<void()> onEngineCreated;

 private:
  friend class QtWebView;
  QPointer<StageWidget> host_;
  QPointer<QWebEngineProfile> profile_;
  bool afterFirstPaint_ = false;
  int enginesCreated_ = 0;
  rt::Log* log_ = nullptr;
};

}  // namespace vqt
