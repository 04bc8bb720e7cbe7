#pragma once
// The HTTP side: routes each request to a page or to the report store. One
// thread; a report is answered when the store has committed it.

#include <QAbstractHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>

#include "server/ReportStore.h"

namespace velmora::server {

// Requests on one connection may hold at most this many bytes between two
// answers: the largest report body with room for its headers.
inline constexpr qint64 kMaxRequestBytes = 64 * 1024;

// The HTTP server reads a whole request into memory before it hands it on,
// whatever its Content-Length says. This listener sees every chunk first and
// cuts off a connection that sends more than kMaxRequestBytes before it is
// answered, with a 400, so a huge body never piles up.
class BoundedTcpServer : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;
  // Called when a request on `socket` has been answered.
  static void requestAnswered(QTcpSocket* socket);

 protected:
  void incomingConnection(qintptr handle) override;
};

class Service : public QAbstractHttpServer {
 public:
  explicit Service(ReportStore& store, QObject* parent = nullptr);

  // The answer to one request other than a report, without the network: what the routes do.
  QHttpServerResponse respond(const QHttpServerRequest& request);

  qint64 accepted() const { return accepted_; }
  qint64 refused() const { return refused_; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  // Parses and submits a report; the answer follows its commit.
  bool postReport(const QHttpServerRequest& request, QTcpSocket* socket);
  static void send(QHttpServerResponse r, QHttpServerResponder&& responder, QTcpSocket* socket);
  ReportStore& store_;
  qint64 accepted_ = 0;
  qint64 refused_ = 0;
};

}  // namespace velmora::server
