#pragma once
// The routes: the banner and its pages, reports into the store, and the
// report pages. Requests are taken on the thread that runs the event loop;
// a report is answered when the store says it is committed, and the report
// pages are read and written on a thread of their own, one read at a time
// serving every request that came in before it began, so looping readers
// never hold up intake.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include "server/HttpServer.h"
#include "server/ReportStore.h"

namespace velmora::server {

// Who may read /reports: with a token set, a caller presenting it as
// "Authorization: Bearer TOKEN" (compared in constant time); without one,
// callers on the loopback address.
enum class ReportsAccess { Allowed, NoToken, NotLoopback };
ReportsAccess reportsAccess(const QHostAddress& peer, const QByteArray& authorization, const QByteArray& token);

class Service : public QObject {
 public:
  Service(ReportStore& store, QByteArray reportsToken, HttpLimits limits = {}, QObject* parent = nullptr);
  ~Service() override;

  bool listen(const QHostAddress& address, quint16 port, QString* error);
  quint16 port() const { return http_->serverPort(); }
  HttpServer& http() { return *http_; }
  // Waits for a report page being read, then stops taking connections.
  void stop();

 private:
  struct PageWaiter {
    bool json = false;
    HttpReply reply;
  };
  void handle(const HttpRequest& request, const QHostAddress& peer, const HttpReply& reply);
  void postReport(const HttpRequest& request, const HttpReply& reply);
  void readReports(bool json, const HttpReply& reply);
  void startRead();

  ReportStore& store_;
  QByteArray token_;
  HttpServer* http_;
  QThreadPool reader_;
  QList<PageWaiter> waiting_;
  bool reading_ = false;
};

}  // namespace velmora::server
