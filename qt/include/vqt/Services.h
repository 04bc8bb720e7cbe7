#pragma once
// The Qt implementations of the runtime's services.

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rt/Services.h"
#include "vqt/StageWidget.h"

class QWebEngineView;

namespace vqt {

class StageWidget;
class WebPage;

// One INI file per store under the app's data folder (XDG_DATA_HOME is
// honoured), flushed on every write.
class QtLocalStores : public rt::LocalStores {
 public:
  // `folder` empty: QStandardPaths::AppDataLocation.
  explicit QtLocalStores(QString folder = {});
  std::optional<std::string> read(const std::string& store, const std::string& property) override;
  void write(const std::string& store, const std::string& property, const std::string& value) override;

  const QString& folder() const { return folder_; }
  // The file that holds `store`, or empty for a name that maps to no file
  // (empty). Characters other than letters, digits, '-' and '_' are written
  // as %XX, so no name can reach outside the folder.
  QString fileFor(const std::string& store) const;

 private:
  QString folder_;
};

// Form-encoded POST; replies are dropped unread.
class QtHttpClient : public rt::HttpClient {
 public:
  explicit QtHttpClient(int timeoutMs = 10000);
  ~QtHttpClient() override;
  void postForm(const std::string& url, const rt::FormFields& fields) override;

  // The body as sent: key=value pairs joined by '&', each key and value
  // percent-encoded as UTF-8 (so '+' and ' ' survive a form decoder).
  static QByteArray formBody(const rt::FormFields& fields);
  // Requests started and not yet finished.
  int pending() const { return pending_; }

 private:
  QNetworkAccessManager nam_;
  int timeoutMs_;
  int pending_ = 0;
};

// A web view on the stage widget, placed by its viewport in stage units.
class QtWebView : public rt::WebView {
 public:
  explicit QtWebView(StageWidget* host);
  ~QtWebView() override;
  void setViewport(double x, double y, double w, double h) override;
  void loadUrl(const std::string& url) override;
  std::string location() const override;
  void attach() override;
  void dispose() override;

  bool disposed() const { return disposed_; }
  QWebEngineView* view() const;

  // Called by the page: a navigation the page itself started (link, script,
  // new window). False cancels it.
  bool navigationRequested(const QUrl& url);

 private:
  void loadFinished(bool ok);
  void urlChanged(const QUrl& url);

  QPointer<StageWidget> host_;
  QPointer<QWebEngineView> view_;
  QRectF viewport_;
  bool attached_ = false;
  bool disposed_ = false;
  int inNavigation_ = 0;
};

class QtWebViewFactory : public rt::WebViewFactory {
 public:
  explicit QtWebViewFactory(StageWidget* host) : host_(host) {}
  void setHost(StageWidget* host) { host_ = host; }
  std::unique_ptr<rt::WebView> create() override;

 private:
  QPointer<StageWidget> host_;
};

// Opens http and https addresses in the desktop's browser; nothing else.
class QtLinkOpener : public rt::LinkOpener {
 public:
  // Where an accepted address goes; empty: QDesktopServices::openUrl. Tests
  // hand in a recorder to see the exact address that would leave the app.
  using UrlSink = std::function<void(const QUrl&)>;
  explicit QtLinkOpener(UrlSink sink = {});
  void open(const std::string& url) override;
  // The address as a browser takes it from a link: surrounding blanks
  // dropped, every byte that may never stand raw in an address (controls,
  // space, non-ASCII, " < > \ ^ ` { | }) sent as %XX, the rest as written
  // (existing escapes kept), then parsed strictly. Invalid when it does not parse.
  static QUrl toUrl(const std::string& url);
  static bool isOpenable(const QUrl& url);

 private:
  UrlSink sink_;
};

// What a native extension plugin in <appdir>/plugins provides.
class ExtensionPlugin {
 public:
  virtual ~ExtensionPlugin() = default;
  virtual std::unique_ptr<rt::ExtensionContext> createContext(const std::string& contextType) = 0;
};

// Native extensions: a plugin file named after the extension id in the app's
// own plugin folder. No plugin ships, so every id gives null.
class QtNativeExtensions : public rt::NativeExtensions {
 public:
  // `folder` empty: <application dir>/plugins.
  explicit QtNativeExtensions(QString folder = {});
  std::unique_ptr<rt::ExtensionContext> createContext(const std::string& extensionId,
                                                      const std::string& contextType) override;
  // The plugin file for an id, or empty for an id that is not a plain name.
  QString pluginPathFor(const std::string& extensionId) const;

 private:
  QString folder_;
};

class QtRandom : public rt::Random {
 public:
  double next() override;
};

class QtLog : public rt::Log {
 public:
  void trace(const std::string& line) override;
};

class QtQuitter : public rt::Quitter {
 public:
  void quit() override;
};

// velmora.ini in the app's config folder; VELMORA_<KEY> in the environment
// overrides it (VELMORA_COLLECTION_HOST for collection_host).
class QtSettings : public rt::Settings {
 public:
  // `file` empty: <AppConfigLocation>/velmora.ini.
  explicit QtSettings(QString file = {});
  std::string value(const std::string& key) const override;
  const QString& file() const { return file_; }

 private:
  QString file_;
};

// All of the above, owned together; `services()` hands them to the main screen.
struct QtServices {
  explicit QtServices(StageWidget* host);
  QtLocalStores stores;
  QtHttpClient http;
  QtWebViewFactory webViews;
  QtLinkOpener links;
  QtNativeExtensions extensions;
  QtRandom random;
  QtLog log;
  QtQuitter quitter;
  QtSettings settings;
  rt::Services services();
};

}  // namespace vqt

#define VelmoraExtensionPlugin_iid "app.velmora.ExtensionPlugin/1.0"
Q_DECLARE_INTERFACE(vqt::ExtensionPlugin, VelmoraExtensionPlugin_iid)
