#include "vqt/Services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPluginLoader>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

#include "vqt/StageWidget.h"

namespace vqt {

// ---------------------------------------------------------------- local stores

QtLocalStores::QtLocalStores(QString folder) : folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString QtLocalStores::fileFor(const std::string& store) const {
  if (store.empty() || folder_.isEmpty()) return {};
  QString name;
  for (unsigned char c : store) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      name += QChar(c);
    else
      name += QStringLiteral("%%1").arg(c, 2, 16, QChar('0')).toUpper();
  }
  return folder_ + QStringLiteral("/") + name + QStringLiteral(".ini");
}

std::optional<std::string> QtLocalStores::read(const std::string& store, const std::string& property) {
  const QString path = fileFor(store);
  if (path.isEmpty() || property.empty() || !QFileInfo::exists(path)) return std::nullopt;
  QSettings s(path, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return std::nullopt;
  const QVariant v = s.value(QString::fromStdString(property));
  if (!v.isValid() || v.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = v.toString();
  // Only valid text is ever written; a replacement character means the bytes
  // on disk were damaged.
  if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
  return text.toStdString();
}

void QtLocalStores::write(const std::string& store, const std::string& property, const std::string& value) {
  const QString path = fileFor(store);
  if (path.isEmpty() || property.empty()) return;
  QDir().mkpath(folder_);
  QSettings s(path, QSettings::IniFormat);
  s.setValue(QString::fromStdString(property), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
  s.sync();
}

// ---------------------------------------------------------------- HTTP

QtHttpClient::QtHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {}

QtHttpClient::~QtHttpClient() {
  // Requests still under way are abandoned quietly.
  for (QNetworkReply* r : nam_.findChildren<QNetworkReply*>()) {
    QObject::disconnect(r, nullptr, nullptr, nullptr);
    r->abort();
  }
}

QByteArray QtHttpClient::formBody(const rt::FormFields& fields) {
  QByteArray body;
  for (const auto& [k, v] : fields) {
    if (!body.isEmpty()) body += '&';
    body += QUrl::toPercentEncoding(QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())));
    body += '=';
    body += QUrl::toPercentEncoding(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())));
  }
  return body;
}

void QtHttpClient::postForm(const std::string& url, const rt::FormFields& fields) {
  if (url.empty()) return;
  const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
    return;
  QNetworkRequest req(u);
  req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
  req.setTransferTimeout(timeoutMs_);
  QNetworkReply* reply = nam_.post(req, formBody(fields));
  ++pending_;
  // The answer is never read: drop it as soon as the exchange ends.
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
    --pending_;
    reply->deleteLater();
  });
}

// ---------------------------------------------------------------- web view

class WebPage : public QWebEnginePage {
 public:
  WebPage(QtWebView* owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}
  void forget() { owner_ = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!owner_ || !isMainFrame) return true;
    // Loads the app asked for itself are not announced.
    if (type == NavigationTypeTyped || type == NavigationTypeReload) return true;
    return owner_->navigationRequested(url);
  }

 private:
  QtWebView* owner_;
};

QtWebView::QtWebView(StageWidget* host) : host_(host) {
  view_ = new QWebEngineView(host);
  auto* page = new WebPage(this, view_);
  page->setBackgroundColor(QColor(24, 18, 14));
  page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  view_->setPage(page);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->hide();
  QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) { loadFinished(ok); });
  QObject::connect(view_, &QWebEngineView::urlChanged, view_, [this](const QUrl& u) { urlChanged(u); });
  QObject::connect(page, &QWebEnginePage::newWindowRequested, view_, [this](QWebEngineNewWindowRequest& r) {
    // target=_blank and window.open: the same decision as a link in the page.
    const QUrl u = r.requestedUrl();
    if (navigationRequested(u) && view_) view_->load(u);
  });
}

QtWebView::~QtWebView() { dispose(); }

QWebEngineView* QtWebView::view() const { return view_; }

void QtWebView::setViewport(double x, double y, double w, double h) {
  viewport_ = QRectF(x, y, std::max(0.0, w), std::max(0.0, h));
  if (attached_ && host_ && view_) host_->placeChild(view_, viewport_);
}

void QtWebView::loadUrl(const std::string& url) {
  if (disposed_ || !view_) return;
  const QUrl u(QString::fromStdString(url));
  if (inNavigation_ > 0) {
    // Asked from inside a navigation decision: load once it has returned.
    QPointer<QWebEngineView> v = view_;
    QTimer::singleShot(0, v, [v, u] {
      if (v) v->load(u);
    });
    return;
  }
  view_->load(u);
}

std::string QtWebView::location() const {
  if (!view_) return {};
  return view_->url().toString().toStdString();
}

void QtWebView::attach() {
  if (disposed_ || !view_ || !host_) return;
  attached_ = true;
  host_->placeChild(view_, viewport_);
  view_->show();
  view_->raise();
}

void QtWebView::dispose() {
  if (disposed_) return;
  disposed_ = true;
  attached_ = false;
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
  if (disposed_ || !ok) return;  // a page that did not load completes nothing
  auto handler = onLoadComplete;
  if (handler) handler();
}

void QtWebView::urlChanged(const QUrl& url) {
  if (disposed_ || url.isEmpty()) return;
  auto handler = onLocationChanged;
  if (handler) handler(url.toString().toStdString());
}

std::unique_ptr<rt::WebView> QtWebViewFactory::create() { return std::make_unique<QtWebView>(host_); }

// ---------------------------------------------------------------- links

QtLinkOpener::QtLinkOpener(UrlSink sink) : sink_(std::move(sink)) {}

QUrl QtLinkOpener::toUrl(const std::string& url) {
  std::size_t begin = 0, end = url.size();
  const auto blank = [](unsigned char c) { return c <= 0x20; };
  while (begin < end && blank(static_cast<unsigned char>(url[begin]))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(url[end - 1]))) --end;
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(end - begin));
  for (std::size_t i = begin; i < end; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    const bool neverRaw = c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}", c) != nullptr;
    if (neverRaw) {
      bytes += '%';
      bytes += kHex[c >> 4];
      bytes += kHex[c & 0xf];
    } else {
      bytes += static_cast<char>(c);
    }
  }
  return QUrl::fromEncoded(bytes, QUrl::StrictMode);
}

bool QtLinkOpener::isOpenable(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void QtLinkOpener::open(const std::string& url) {
  const QUrl u = toUrl(url);
  if (!isOpenable(u)) return;
  if (sink_)
    sink_(u);
  else
    QDesktopServices::openUrl(u);
}

// ---------------------------------------------------------------- extensions

QtNativeExtensions::QtNativeExtensions(QString folder) : folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

QString QtNativeExtensions::pluginPathFor(const std::string& id) const {
  if (id.empty() || id.front() == '.') return {};
  for (unsigned char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
      return {};
  if (id.find("..") != std::string::npos) return {};
  return folder_ + QStringLiteral("/") + QString::fromStdString(id);
}

std::unique_ptr<rt::ExtensionContext> QtNativeExtensions::createContext(const std::string& id,
                                                                        const std::string& contextType) {
  const QString base = pluginPathFor(id);
  if (base.isEmpty()) return nullptr;
  QString file;
  for (const QString& suffix : {QStringLiteral(".so"), QStringLiteral(".dll"), QStringLiteral(".dylib")})
    if (QFileInfo::exists(base + suffix)) {
      file = base + suffix;
      break;
    }
  if (file.isEmpty()) return nullptr;
  QPluginLoader loader(file);
  auto* plugin = qobject_cast<ExtensionPlugin*>(loader.instance());
  if (!plugin) return nullptr;
  return plugin->createContext(contextType);
}

// ---------------------------------------------------------------- small ones

double QtRandom::next() { return QRandomGenerator::system()->generateDouble(); }

void QtLog::trace(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void QtQuitter::quit() { QCoreApplication::quit(); }

QtSettings::QtSettings(QString file) : file_(std::move(file)) {
  if (file_.isEmpty())
    file_ = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/velmora.ini");
}

std::string QtSettings::value(const std::string& key) const {
  if (key.empty()) return {};
  QString envName = QStringLiteral("VELMORA_") + QString::fromStdString(key).toUpper();
  const QByteArray env = qgetenv(envName.toLatin1().constData());
  if (!env.isNull()) return env.toStdString();
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return {};
  QSettings s(file_, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return {};
  const QVariant v = s.value(QString::fromStdString(key));
  return v.isValid() ? v.toString().trimmed().toStdString() : std::string{};
}

QtServices::QtServices(StageWidget* host) : webViews(host) {}

rt::Services QtServices::services() {
  return rt::Services{&stores, &http, &webViews, &links, &extensions, &random, &log, &quitter, &settings};
}

}  // namespace vqt
