#pragma once
// The service's HTTP/1.1 transport on QTcpServer: keep-alive and pipelined
// requests answered in order, answers that may come later than the request
// (a report is answered once it is stored), and bounds on what a crowd of
// sockets can hold: open connections, idle time, the time to send one
// request, bytes waiting to be answered.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <functional>
#include <unordered_set>

#include "server/HttpMessage.h"

namespace velmora::server {

struct HttpLimits {
  // Open connections; a newer one is answered 503 and closed. 0: the open
  // file limit less kReservedFiles.
  int maxConnections = 0;
  // A connection with no request under way is closed after this.
  int idleMs = 5000;
  // A request must arrive whole within this of its first byte (and an answer
  // must drain within this of the last progress), or the connection goes.
  int requestMs = 10000;
  // Requests read ahead of their answers on one connection.
  int maxPipelined = 16;
};

// Files the process keeps for other things than connections: the database
// and its journal, the standard streams, the event loop's own.
inline constexpr int kReservedFiles = 64;

// The open file limit of this process less kReservedFiles (at least 1).
int connectionsForFileLimit();

class HttpConnection;

// The one answer to one request; may be sent at once or later, once.
class HttpReply {
 public:
  HttpReply() = default;
  HttpReply(HttpConnection* connection, quint64 seq) : connection_(connection), seq_(seq) {}
  // Ignored when the connection has gone meanwhile.
  void send(HttpResponse response) const;

 private:
  QPointer<HttpConnection> connection_;
  quint64 seq_ = 0;
};

class HttpServer : public QTcpServer {
 public:
  using Handler = std::function<void(const HttpRequest&, const QHostAddress& peer, const HttpReply&)>;
  HttpServer(Handler handler, HttpLimits limits, QObject* parent = nullptr);
  ~HttpServer() override;

  int openConnections() const { return static_cast<int>(connections_.size()); }
  int maxConnections() const { return limits_.maxConnections; }
  qint64 refusedConnections() const { return refused_; }

 protected:
  void incomingConnection(qintptr handle) override;

 private:
  friend class HttpConnection;
  void sweep();
  void forget(HttpConnection* c);
  qint64 now() const { return clock_.elapsed(); }

  Handler handler_;
  HttpLimits limits_;
  QElapsedTimer clock_;
  QTimer sweeper_;
  std::unordered_set<HttpConnection*> connections_;
  qint64 refused_ = 0;
};

// One accepted socket. Lives as the server's child until the socket closes.
class HttpConnection : public QObject {
 public:
  HttpConnection(HttpServer* server, QTcpSocket* socket);
  ~HttpConnection() override;

 private:
  friend class HttpReply;
  friend class HttpServer;
  struct Pending {
    quint64 seq = 0;
    bool head = false;
    bool keepAlive = true;
    int minorVersion = 1;
    bool ready = false;
    QByteArray bytes;
  };

  void readInput();
  void process();
  void answer(quint64 seq, const HttpResponse& response);
  void flush();
  void checkDeadline(qint64 now);
  void startClosing();
  void gone();
  bool partialRequest() const;

  HttpServer* server_;
  QTcpSocket* socket_;
  QHostAddress peer_;
  RequestReader reader_;
  std::deque<Pending> pending_;
  quint64 nextSeq_ = 1;
  bool readingDone_ = false;  // a last request was taken: what follows is dropped
  bool closeAfterWrite_ = false;
  bool lingering_ = false;
  bool inProcess_ = false;
  bool finished_ = false;
  qint64 lastActivity_ = 0;
  qint64 requestStart_ = -1;
  qint64 lingerStart_ = 0;
  qint64 dropped_ = 0;
};

}  // namespace velmora::server
