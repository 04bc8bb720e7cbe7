#pragma once
// The HTTP side: routes each request to a page or to the report store. One
// thread; every handler answers before the next request is read.

#include <QAbstractHttpServer>
#include <QHttpServerResponse>

#include "server/ReportStore.h"

namespace velmora::server {

class Service : public QAbstractHttpServer {
 public:
  explicit Service(ReportStore& store, QObject* parent = nullptr);

  // The answer to one request, without the network: what the routes do.
  QHttpServerResponse respond(const QHttpServerRequest& request);

  qint64 accepted() const { return accepted_; }
  qint64 refused() const { return refused_; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  QHttpServerResponse postReport(const QHttpServerRequest& request);
  ReportStore& store_;
  qint64 accepted_ = 0;
  qint64 refused_ = 0;
};

}  // namespace velmora::server
