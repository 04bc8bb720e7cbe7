#include "vqt/WebView.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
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

}  // namespace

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
    // Loads the app asked for itself go ahead unannounced; so do the server's
    // redirects of them, to the web only.
    if (isMainFrame && (type == NavigationTypeTyped || type == NavigationTypeReload)) return true;
    bool allow = true;
    if (owner_ && isMainFrame && type != NavigationTypeRedirect) allow = owner_->navigationRequested(url);
    return allow && QtWebView::isAllowedInView(url);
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
    if (!attached_) return;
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
    navigationRequested(r.requestedUrl());
  });
  ++factory_->enginesCreated_;
  if (factory_->onEngineCreated) factory_->onEngineCreated();
  // What was asked before the view existed.
  if (attached_) {
    host_->placeChild(view_, viewport_);
    view_->show();
    view_->raise();
  }
  if (!pendingUrl_.isEmpty()) view_->load(pendingUrl_);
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
  view_->show();
  view_->raise();
}

void QtWebView::dispose() {
  if (disposed_) return;
  disposed_ = true;
  attached_ = false;
  paintWatch_.reset();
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

bool QtWebView::navigationRequested(const QUrl& url) {
  if (disposed_) return true;
  // A copy: the handler may replace or clear itself.
  auto handler = onLocationChanging;
  if (!handler) return true;
  bool cancel = false;
  ++inNavigation_;
  handler(url.toString().toStdString(), &cancel);
  --inNavigation_;
  return !cancel;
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
