// The report requests: form-encoded POSTs sent in turn from a bounded queue.

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "vqt/Services.h"

namespace vqt {

QtHttpClient::QtHttpClient(int timeoutMs, std::size_t queueLimit)
    : timeoutMs_(timeoutMs), queueLimit_(std::max<std::size_t>(1, queueLimit)) {}

QtHttpClient::~QtHttpClient() {
  // Requests still under way or waiting are abandoned quietly.
  queue_.clear();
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
  if (!u.isValid() || u.host().isEmpty() ||
      (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
    return;
  if (queue_.size() >= queueLimit_) {
    queue_.pop_front();
    ++dropped_;
    if (log_)
      log_->trace("report queue full (" + std::to_string(queueLimit_) + " waiting): the oldest report was dropped");
  }
  queue_.push_back({u, formBody(fields)});
  startNext();
}

void QtHttpClient::startNext() {
  // Requests beyond the manager's own connections per host would wait inside
  // it with their time-out already running; here they wait with none.
  while (inFlight_ < kInFlight && !queue_.empty()) {
    Request next = std::move(queue_.front());
    queue_.pop_front();
    QNetworkRequest req(next.url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = nam_.post(req, next.body);
    ++inFlight_;
    ++started_;
    // The time-out counts from the start, not from the last byte: a host that
    // trickles its answer is cut off as surely as a silent one.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(timeoutMs_);
    // The answer is never read: drop it as soon as the exchange ends, then
    // send the next one whatever the outcome.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
      --inFlight_;
      ++finished_;
      reply->deleteLater();
      startNext();
    });
  }
}

}  // namespace vqt
