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
#include "vqt/Extensions.h"
#include "vqt/StageWidget.h"
#include "vqt/WebView.h"

namespace vqt {

class StageWidget;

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
