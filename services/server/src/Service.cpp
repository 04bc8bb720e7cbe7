#include "server/Service.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

#include "server/Pages.h"

namespace velmora::server {

namespace {

using Status = QHttpServerResponder::StatusCode;
using Method = QHttpServerRequest::Method;

const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray kText = QByteArrayLiteral("text/plain; charset=utf-8");
const QByteArray kJson = QByteArrayLiteral("application/json");

QHttpServerResponse text(const QByteArray& body, Status status) {
  return QHttpServerResponse(kText, body + '\n', status);
}

QHttpServerResponse html(QByteArray body, bool fresh = false) {
  QHttpServerResponse r(kHtml, std::move(body));
  // The pages load nothing from anywhere else and run no script.
  r.setHeader("Content-Security-Policy",
              "default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; base-uri 'none'; "
              "form-action 'none'; frame-ancestors 'none'");
  if (fresh) r.setHeader("Cache-Control", "no-store");
  return r;
}

QHttpServerResponse notAllowed(const QByteArray& allow) {
  QHttpServerResponse r = text("method not allowed", Status::MethodNotAllowed);
  r.setHeader("Allow", allow);
  return r;
}

bool isGet(const QHttpServerRequest& r) { return r.method() == Method::Get; }

const char* kUnanswered = "velmoraUnansweredBytes";

}  // namespace

void BoundedTcpServer::requestAnswered(QTcpSocket* socket) {
  if (socket) socket->setProperty(kUnanswered, qint64(0));
}

void BoundedTcpServer::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  socket->setProperty(kUnanswered, qint64(0));
  // Connected before the HTTP server's own reader, so it runs first.
  connect(socket, &QTcpSocket::readyRead, socket, [socket] {
    const qint64 total = socket->property(kUnanswered).toLongLong() + socket->bytesAvailable();
    socket->setProperty(kUnanswered, total);
    if (total <= kMaxRequestBytes) return;
    // Nobody reads this connection any more: answer and close it.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    socket->readAll();
    const QByteArray body = "bad report: request over " + QByteArray::number(kMaxRequestBytes / 1024) + " KiB\n";
    socket->write("HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  });
  addPendingConnection(socket);
}

Service::Service(ReportStore& store, QObject* parent) : QAbstractHttpServer(parent), store_(store) {}

bool Service::postReport(const QHttpServerRequest& request, QTcpSocket* socket) {
  const ReportParse parsed = parseReport(request.body());
  if (!parsed.report) {
    ++refused_;
    send(text("bad report: " + parsed.error.toUtf8(), Status::BadRequest), makeResponder(request, socket), socket);
    return true;
  }
  // Answered once the transaction holding the report has committed; a closed connection gets nothing.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
  store_.submit(*parsed.report, QDateTime::currentDateTimeUtc(), socket,
                [this, responder, socket = QPointer<QTcpSocket>(socket)](StoreOutcome outcome) {
                  if (outcome == StoreOutcome::Stored) {
                    ++accepted_;
                    send(text("ok", Status::Ok), std::move(*responder), socket);
                  } else {
                    ++refused_;
                    send(text("not stored", Status::ServiceUnavailable), std::move(*responder), socket);
                  }
                });
  return true;
}

QHttpServerResponse Service::respond(const QHttpServerRequest& request) {
  const QString path = request.url().path();
  if (path == QLatin1String(kReportPath)) return notAllowed("POST");
  struct PageRoute {
    const char* path;
    QByteArray (*make)();
  };
  static const PageRoute pages[] = {
      {kBannerPath, bannerPage}, {kWorksPagePath, worksPage}, {kAuthorPagePath, authorPage}};
  for (const PageRoute& p : pages) {
    if (path != QLatin1String(p.path)) continue;
    if (!isGet(request)) return notAllowed("GET");
    return html(p.make());
  }
  if (path == QLatin1String(kReportsPagePath) || path == QLatin1String(kReportsJsonPath)) {
    if (!isGet(request)) return notAllowed("GET");
    const ReportsView view = store_.read(kLinesPerWork);
    if (!view.ok) return text("the reports cannot be read now", Status::ServiceUnavailable);
    if (path == QLatin1String(kReportsPagePath)) return html(reportsPage(view.totals, view.lines), true);
    QHttpServerResponse r(kJson, reportsJson(view.totals, view.lines));
    r.setHeader("Cache-Control", "no-store");
    return r;
  }
  if (path == QLatin1String("/") && isGet(request)) {
    QHttpServerResponse r(Status::Found);
    r.setHeader("Location", kReportsPagePath);
    return r;
  }
  return text("not found", Status::NotFound);
}

void Service::send(QHttpServerResponse r, QHttpServerResponder&& responder, QTcpSocket* socket) {
  r.setHeader("X-Content-Type-Options", "nosniff");
  r.setHeader("Referrer-Policy", "no-referrer");
  r.write(std::move(responder));
  BoundedTcpServer::requestAnswered(socket);
}

bool Service::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  if (request.url().path() == QLatin1String(kReportPath) && request.method() == Method::Post)
    return postReport(request, socket);
  send(respond(request), makeResponder(request, socket), socket);
  return true;
}

void Service::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  text("not found", Status::NotFound).write(makeResponder(request, socket));
  BoundedTcpServer::requestAnswered(socket);
}

}  // namespace velmora::server
