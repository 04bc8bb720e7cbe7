#include "vqt/WebView.h"

#include <signal.h>
#include <unistd.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "vqt/StageWidget.h"

namespace vqt {
namespace {

// Runs `then` once, on the turn of the event loop after the first paint of `host`.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* host, std::function<void()> then) : then_(std::move(then)) {
    host->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && !fired_) {
      fired_ = true;
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { then_(); });
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool fired_ = false;
};

// Keeps a view's page at the stage's scale: its CSS pixels are stage units, so
// a page made for the 480-wide strip fills it at any window size.
class ScaleWatch : public QObject {
 public:
  ScaleWatch(QWebEngineView* view, StageWidget* host) : view_(view), host_(host) { view->installEventFilter(this); }
  void apply() {
    if (!view_ || !host_) return;
    const double s = host_->stageScale();
    // The engine takes 0.25 to 5.
    if (s > 0) view_->setZoomFactor(std::clamp(s, 0.25, 5.0));
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) apply();
    return false;
  }

 private:
  QPointer<QWebEngineView> view_;
  QPointer<StageWidget> host_;
};

// CPU ticks (user and system) and resident bytes of a process, from /proc.
bool readProcess(qint64 pid, long long* ticks, long long* residentBytes) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  // The name, in parentheses, may hold spaces: count the fields after it.
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return false;
  const QList<QByteArray> f = line.mid(close + 2).split(' ');
  // After the name: state is field 3, utime 14, stime 15, rss 24.
  if (f.size() < 22) return false;
  *ticks = f[11].toLongLong() + f[12].toLongLong();
  *residentBytes = f[21].toLongLong() * sysconf(_SC_PAGESIZE);
  return true;
}

}  // namespace

void capWebEngine() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--js-flags")) return;
  if (!flags.isEmpty()) flags += ' ';
  flags += "--js-flags=--max-old-space-size=" + QByteArray::number(PageBounds::kScriptHeapMb);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// Presses and releases of the user's on the view, seen on their way to
// whichever of its widgets takes them. Pages cannot make these.
class TapWatch : public QObject {
 public:
  explicit TapWatch(QtWebView* owner) : owner_(owner) { QCoreApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::TouchBegin:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
        owner_->pointerEvent(watched, e);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QtWebView* owner_;
};

// ---------------------------------------------------------------- the page

class WebPage : public QWebEnginePage {
 public:
  WebPage(QtWebView* owner, QWebEngineProfile* profile, QObject* parent)
      : QWebEnginePage(profile, parent), owner_(owner) {
    // Every permission a page can ask for is refused without asking the user.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature f) {
              setFeaturePermission(origin, f, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest r) { r.reject(); });
    // No log-in dialogs: a null authenticator cancels the request.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl&, QAuthenticator* a) { *a = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* a, const QString&) { *a = QAuthenticator(); });
  }
  void forget() { owner_ = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return owner_ && owner_->navigationAllowed(url, type, isMainFrame);
  }
  // A page gets no window of its own; newWindowRequested decides about the address.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  QtWebView* owner_;
};

// ---------------------------------------------------------------- the view

QtWebView::QtWebView(QtWebViewFactory* factory, StageWidget* host) : factory_(factory), host_(host) {
  if (factory_ && factory_->createAfterFirstPaint() && host_ && host_->paintCount() == 0)
    paintWatch_ = std::make_unique<FirstPaintWatch>(host_, [this] { createEngineView(); });
  else
    createEngineView();
}

QtWebView::~QtWebView() { dispose(); }

bool QtWebView::isAllowedInView(const QUrl& url) {
  const QString s = url.scheme();
  return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("about") ||
         s == QLatin1String("data") || s == QLatin1String("blob");
}

void QtWebView::createEngineView() {
  if (disposed_ || view_ || !host_ || !factory_) return;
  view_ = new QWebEngineView(host_);
  auto* page = new WebPage(this, factory_->profile(), view_);
  page->setBackgroundColor(QColor(24, 18, 14));
  QWebEngineSettings* s = page->settings();
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
  s->setAttribute(QWebEngineSettings::ShowScrollBars, false);  // a 100-unit strip has nothing to scroll
  view_->setPage(page);
  auto* scale = new ScaleWatch(view_, host_);
  scale->setParent(view_);
  scale->apply();
  // The engine may reset the zoom when a new document commits.
  QObject::connect(page, &QWebEnginePage::loadFinished, scale, [scale] { scale->apply(); });
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setAcceptDrops(false);
  view_->hide();
  QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) { loadFinished(ok); });
  QObject::connect(view_, &QWebEngineView::urlChanged, view_, [this](const QUrl& u) { urlChanged(u); });
  QObject::connect(page, &QWebEnginePage::loadingChanged, view_, [this](const QWebEngineLoadingInfo& info) {
    if (!view_) return;
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && !retryUrl_.isEmpty() && info.url() == retryUrl_) {
      // The engine's end of the refused navigation can arrive after the load
      // asked for in its place, and stop it: ask once more.
      const QUrl u = retryUrl_;
      retryUrl_.clear();
      QPointer<QWebEngineView> v = view_;
      QTimer::singleShot(0, v, [v, u] {
        if (v) v->load(u);
      });
      return;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() == retryUrl_) retryUrl_.clear();
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) appLoadPending_ = false;
    if (!attached_ || dropped_) return;
    // A host that is down or answers with an error leaves the strip empty
    // rather than showing the engine's or the server's error text.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) view_->show();
    const auto d = info.errorDomain();
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
        (d == QWebEngineLoadingInfo::ConnectionErrorDomain || d == QWebEngineLoadingInfo::HttpErrorDomain ||
         d == QWebEngineLoadingInfo::HttpStatusCodeDomain || d == QWebEngineLoadingInfo::DnsErrorDomain ||
         d == QWebEngineLoadingInfo::CertificateErrorDomain))
      view_->hide();
  });
  QObject::connect(page, &QWebEnginePage::newWindowRequested, view_, [this](QWebEngineNewWindowRequest& r) {
    // target=_blank and window.open: never a window. The address goes to the
    // same question as a link in the page, and is dropped whatever the answer
    // (a capture has opened it outside already).
    const bool tap = r.isUserInitiated() && takeTap();
    navigationRequested(r.requestedUrl(), tap);
  });
  QObject::connect(
      page, &QWebEnginePage::renderProcessTerminated, view_,
      [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
        // A renderer the engine or its script heap cap ended (one of ours is dropped already).
        if (status != QWebEnginePage::NormalTerminationStatus)
          drop(status == QWebEnginePage::CrashedTerminationStatus ? "its renderer crashed" : "its renderer was ended");
      });
  tapWatch_ = std::make_unique<TapWatch>(this);
  clock_.start();
  auto* watch = new QTimer(view_);
  QObject::connect(watch, &QTimer::timeout, view_, [this] { watchRenderer(); });
  watch->start(PageBounds::kWatchMs);
  ++factory_->enginesCreated_;
  if (factory_->onEngineCreated) factory_->onEngineCreated();
  // What was asked before the view existed.
  if (attached_) {
    host_->placeChild(view_, viewport_);
    view_->show();
    view_->raise();
  }
  if (!pendingUrl_.isEmpty()) {
    appLoadPending_ = true;
    view_->load(pendingUrl_);
  }
}

QWebEngineView* QtWebView::view() const { return view_; }

void QtWebView::setViewport(double x, double y, double w, double h) {
  viewport_ = QRectF(x, y, std::max(0.0, w), std::max(0.0, h));
  if (attached_ && host_ && view_) host_->placeChild(view_, viewport_);
}

void QtWebView::loadUrl(const std::string& url) {
  if (disposed_) return;
  const QUrl u(QString::fromStdString(url));
  pendingUrl_ = u;
  if (!view_) return;
  retryUrl_.clear();
  appLoadPending_ = true;
  // The app asks again: a dropped page gets its chance, with fresh figures.
  dropped_ = false;
  peakRendererBytes_ = 0;
  peakCpuShare_ = 0;
  cpuSamples_.clear();
  if (inNavigation_ > 0) {
    // Asked from inside a navigation decision: load once it has returned.
    QPointer<QWebEngineView> v = view_;
    retryUrl_ = u;
    QTimer::singleShot(0, v, [v, u] {
      if (v) v->load(u);
    });
    return;
  }
  view_->load(u);
}

std::string QtWebView::location() const {
  if (!view_) return pendingUrl_.toString().toStdString();
  return view_->url().toString().toStdString();
}

void QtWebView::attach() {
  if (disposed_ || !host_) return;
  attached_ = true;
  if (!view_) return;
  host_->placeChild(view_, viewport_);
  if (!dropped_) view_->show();
  view_->raise();
}

void QtWebView::dispose() {
  if (disposed_) return;
  disposed_ = true;
  attached_ = false;
  paintWatch_.reset();
  tapWatch_.reset();
  onLoadComplete = nullptr;
  onLocationChanging = nullptr;
  onLocationChanged = nullptr;
  if (view_) {
    if (auto* page = dynamic_cast<WebPage*>(view_->page())) page->forget();
    QObject::disconnect(view_, nullptr, nullptr, nullptr);
    if (view_->page()) QObject::disconnect(view_->page(), nullptr, nullptr, nullptr);
    view_->hide();
    if (host_) host_->forgetChild(view_);
    // Deferred: dispose may be called from one of the view's own signals.
    view_->deleteLater();
    view_ = nullptr;
  }
}

bool QtWebView::navigationAllowed(const QUrl& url, int type, bool isMainFrame) {
  if (disposed_ || dropped_) return false;
  // Frames inside the page stay inside it, at a bounded rate.
  if (!isMainFrame)
    return isAllowedInView(url) &&
           withinRate(frameNavigations_, PageBounds::kMaxFrameNavigationsPerMinute, "frame navigations");
  // Only the app's own loads are typed; the server's redirects of them go
  // ahead too, to the web only.
  if (type == QWebEnginePage::NavigationTypeTyped) return isAllowedInView(url);
  if (type == QWebEnginePage::NavigationTypeRedirect && appLoadPending_) return isAllowedInView(url);
  // The rest the page started: a link, a script, a form, a refresh, a reload.
  // A script's location change comes as a link too; what tells them apart is
  // the user's tap just before.
  const bool tap = type == QWebEnginePage::NavigationTypeLinkClicked && takeTap();
  return navigationRequested(url, tap) && isAllowedInView(url) &&
         withinRate(pageNavigations_, PageBounds::kMaxPageNavigationsPerMinute, "navigations");
}

bool QtWebView::navigationRequested(const QUrl& url, bool tap) {
  if (disposed_) return false;
  // A copy: the handler may replace or clear itself.
  auto handler = onLocationChanging;
  if (!handler) return false;
  bool cancel = false;
  ++inNavigation_;
  announcingTap_ = tap;
  handler(url.toString().toStdString(), &cancel);
  announcingTap_ = false;
  --inNavigation_;
  return !cancel;
}

void QtWebView::pointerEvent(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!view_ || !w || (w != view_ && !view_->isAncestorOf(w))) return;
  QPointF at;
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return;
    at = m->position();
  } else {
    auto* t = static_cast<QTouchEvent*>(e);
    if (e->type() == QEvent::TouchCancel || t->points().isEmpty()) {
      pressInside_ = false;
      return;
    }
    at = t->points().first().position();
  }
  const bool inside = view_->rect().contains(w->mapTo(view_, at.toPoint()));
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::TouchBegin) {
    pressInside_ = inside;
    return;
  }
  if (pressInside_ && inside) {
    tapValid_ = true;
    tapClock_.start();
  }
  pressInside_ = false;
}

bool QtWebView::takeTap() {
  // One tap, one navigation: what the page does next is its own doing.
  if (!tapValid_) return false;
  tapValid_ = false;
  return tapClock_.elapsed() <= PageBounds::kTapMs;
}

bool QtWebView::withinRate(std::deque<qint64>& times, int perMinute, const char* what) {
  const qint64 now = clock_.isValid() ? clock_.elapsed() : 0;
  while (!times.empty() && now - times.front() >= 60000) times.pop_front();
  if (static_cast<int>(times.size()) < perMinute) {
    times.push_back(now);
    return true;
  }
  ++refusedByRate_;
  if ((rateLoggedAt_ < 0 || now - rateLoggedAt_ >= 60000) && factory_ && factory_->log_) {
    rateLoggedAt_ = now;
    factory_->log_->trace("banner: the page's " + std::string(what) + " are over " + std::to_string(perMinute) +
                          " a minute; the rest are refused");
  }
  return false;
}

void QtWebView::watchRenderer() {
  if (!view_ || dropped_ || !view_->page()) return;
  const qint64 pid = view_->page()->renderProcessPid();
  if (pid <= 0) return;
  if (pid != watchedPid_) {
    watchedPid_ = pid;
    cpuSamples_.clear();
  }
  long long ticks = 0, bytes = 0;
  if (!readProcess(pid, &ticks, &bytes)) return;
  const qint64 now = clock_.elapsed();
  peakRendererBytes_ = std::max(peakRendererBytes_, bytes);
  if (bytes > PageBounds::kMaxRendererBytes) {
    drop("its renderer holds " + std::to_string(bytes >> 20) + " MB (bound " +
         std::to_string(PageBounds::kMaxRendererBytes >> 20) + " MB)");
    return;
  }
  cpuSamples_.emplace_back(now, ticks);
  while (cpuSamples_.size() > 2 && now - cpuSamples_[1].first >= PageBounds::kCpuWindowMs) cpuSamples_.pop_front();
  const auto& first = cpuSamples_.front();
  const qint64 span = now - first.first;
  if (span < PageBounds::kCpuWindowMs * 9 / 10) return;
  const double share =
      static_cast<double>(ticks - first.second) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / span;
  peakCpuShare_ = std::max(peakCpuShare_, share);
  if (share > PageBounds::kMaxCpuShare)
    drop("its renderer used " + std::to_string(static_cast<int>(share * 100)) + " % of a core for " +
         std::to_string(span / 1000) + "." + std::to_string(span % 1000 / 100) + " s (bound " +
         std::to_string(static_cast<int>(PageBounds::kMaxCpuShare * 100)) + " %)");
}

void QtWebView::drop(const std::string& why) {
  if (dropped_ || !view_) return;
  dropped_ = true;
  view_->hide();
  QWebEnginePage* page = view_->page();
  const qint64 pid = page ? page->renderProcessPid() : 0;
  if (page) page->triggerAction(QWebEnginePage::Stop);
  // A renderer caught in a script loop answers nothing the engine asks: end it.
  if (pid > 0 && pid != getpid()) ::kill(static_cast<pid_t>(pid), SIGKILL);
  if (factory_ && factory_->log_) factory_->log_->trace("banner: page dropped, " + why);
}

void QtWebView::loadFinished(bool ok) {
  // A load that failed completes nothing, and neither does a navigation the
  // page refused (the engine ends it as a failed load): only a page that has
  // loaded starts a settle period, so a refused link cannot start a reload.
  if (disposed_ || !ok) return;
  auto handler = onLoadComplete;
  if (handler) handler();
}

void QtWebView::urlChanged(const QUrl& url) {
  if (disposed_ || url.isEmpty()) return;
  auto handler = onLocationChanged;
  if (handler) handler(url.toString().toStdString());
}

// ---------------------------------------------------------------- the factory

QWebEngineProfile* QtWebViewFactory::profile() {
  if (!profile_) {
    // No storage name: off the record. Parented to the application so that it
    // outlives every page, which the engine requires.
    profile_ = new QWebEngineProfile(QCoreApplication::instance());
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                     [](QWebEngineDownloadRequest* d) { d->cancel(); });
  }
  return profile_;
}

std::unique_ptr<rt::WebView> QtWebViewFactory::create() { return std::make_unique<QtWebView>(this, host_); }

}  // namespace vqt
