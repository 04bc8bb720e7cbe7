/*
 * Adapts the desktop to the service interfaces of the runtime: links, random numbers, logging,
 * quitting and settings. QtServices holds one of each, passes its log to the HTTP and web view
 * services, and hands them all out as one bundle of pointers. A link text is cleaned into a URL,
 * checked, then given to the sink or, without one, to the desktop.
 */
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
    // '%' is not in the set, so escapes already present stay as they are: "a b%20c" becomes
    // "a%20b%20c". Bytes from 0x7f up are escaped singly, so 0xC3 0xA9 gives "%C3%A9".
    const bool neverRaw = c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}", c) != nullptr;
    if (neverRaw) {
      bytes += '%';
      bytes += kHex[c >> 4];
      bytes += kHex[c & 0xf];
    } else {
      bytes += static_cast<char>(c);
    }
  }
  // Strict parsing leaves a malformed text as an invalid QUrl, which isOpenable() then refuses.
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
  // Tested for null, not for empty: a variable set to nothing still overrides the file. Key "abc"
  // is looked up as VELMORA_ABC.
  if (!env.isNull()) return env.toStdString();
  // A regular file of a sane size only: a FIFO in its place would block.
  const QFileInfo info(file_);
  if (file_.isEmpty() || !info.isFile() || info.size() > QtLocalStores::kMaxFileBytes) return {};
  QSettings s(file_, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return {};
  const QVariant v = s.value(QString::fromStdString(key));
  return v.isValid() ? v.toString().trimmed().toStdString() : std::string{};
}

QtServices::QtServices(StageWidget* host) : webViews(host), extensions(host) {
  http.setLog(&log);
  webViews.setLog(&log);
}

rt::Services QtServices::services() {
  // The initialisers go by position, so their order must match the fields of rt::Services. The
  // pointers lead into this object, which must outlive every user of the bundle.
  return rt::Services{&stores, &http, &webViews, &links, &extensions, &random, &log, &quitter, &settings};
}

}  // namespace vqt
