#pragma once
// The Qt implementations of the runtime's services.

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "rt/Services.h"
#include "vqt/Extensions.h"
#include "vqt/Sound.h"
#include "vqt/StageWidget.h"
#include "vqt/WebView.h"

namespace vqt {

class StageWidget;

// One INI file per store under the app's data folder (XDG_DATA_HOME is
// honoured), in the layout QSettings uses. Every write replaces the file
// atomically and flushes it; nothing is ever locked. Only regular files of at
// most kMaxFileBytes are read: anything else in a store's place reads as absent.
class QtLocalStores : public rt::LocalStores {
 public:
  static constexpr qint64 kMaxFileBytes = 64 * 1024;

  // `folder` empty: QStandardPaths::AppDataLocation. Leftovers of writes that
  // were cut short are removed.
  explicit QtLocalStores(QString folder = {});
  std::optional<std::string> read(const std::string& store, const std::string& property) override;
  void write(const std::string& store, const std::string& property, const std::string& value) override;

  const QString& folder() const { return folder_; }
  // The file that holds `store`, or empty for a name that maps to no file
  // (empty). Characters other than letters, digits, '-' and '_' are written
  // as %XX, so no name can reach outside the folder.
  QString fileFor(const std::string& store) const;
  // Removes the temporary files of interrupted writes and the lock files of
  // earlier versions; the number removed.
  int removeLeftovers();

 private:
  QString folder_;
  // Values written by this run: read back even when the disk refused them.
  std::map<std::pair<std::string, std::string>, std::string> written_;
};

// Form-encoded POST; replies are dropped unread. Requests wait in a bounded
// queue and at most kInFlight are on the wire at once, each ended by its
// time-out if the host has not answered in full by then. A full queue drops
// its oldest request.
class QtHttpClient : public rt::HttpClient {
 public:
  static constexpr int kInFlight = 4;
  static constexpr std::size_t kQueueLimit = 500;

  explicit QtHttpClient(int timeoutMs = 10000, std::size_t queueLimit = kQueueLimit);
  ~QtHttpClient() override;
  void postForm(const std::string& url, const rt::FormFields& fields) override;

  // The body as sent: key=value pairs joined by '&', each key and value
  // percent-encoded as UTF-8 (so '+' and ' ' survive a form decoder).
  static QByteArray formBody(const rt::FormFields& fields);
  // Where the drop of a request is told; may be null.
  void setLog(rt::Log* log) { log_ = log; }
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  // Requests accepted and not yet finished (queued or on the wire).
  int pending() const { return static_cast<int>(queue_.size()) + inFlight_; }
  int inFlight() const { return inFlight_; }
  std::size_t queued() const { return queue_.size(); }
  // Counts over the client's life.
  int started() const { return started_; }
  int finished() const { return finished_; }
  int dropped() const { return dropped_; }

 private:
  struct Request {
    QUrl url;
    QByteArray body;
  };
  void startNext();

  QNetworkAccessManager nam_;
  int timeoutMs_;
  std::size_t queueLimit_;
  std::deque<Request> queue_;
  rt::Log* log_ = nullptr;
  int inFlight_ = 0;
  int started_ = 0;
  int finished_ = 0;
  int dropped_ = 0;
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
  // Looked at after the host's first paint.
  QtSound sound;
  rt::Services services();
};

}  // namespace vqt
