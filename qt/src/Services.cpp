#include "vqt/Services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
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

QtServices::QtServices(StageWidget* host) : webViews(host), extensions(host) {}

rt::Services QtServices::services() {
  return rt::Services{&stores, &http, &webViews, &links, &extensions, &random, &log, &quitter, &settings};
}

}  // namespace vqt
