#include "server/HttpServer.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace velmora::server {

namespace {

// Answers waiting in the socket beyond this hold back reading the next request.
constexpr qint64 kMaxUnsent = 1 << 20;
// After the last answer, what the caller still sends is read and dropped for
// this long, so the answer is not lost to a reset.
constexpr qint64 kLingerMs = 2000;
constexpr qint64 kMaxDropped = 1 << 20;
constexpr int kSweepMs = 250;

}  // namespace

int connectionsForFileLimit() {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return 256;
  const rlim_t soft = lim.rlim_cur == RLIM_INFINITY ? rlim_t(1) << 20 : std::min(lim.rlim_cur, rlim_t(1) << 20);
  return std::max(1, static_cast<int>(soft) - kReservedFiles);
}

void HttpReply::send(HttpResponse response) const {
  if (connection_) connection_->answer(seq_, response);
}

HttpServer::HttpServer(Handler handler, HttpLimits limits, QObject* parent)
    : QTcpServer(parent), handler_(std::move(handler)), limits_(limits) {
  if (limits_.maxConnections <= 0) limits_.maxConnections = connectionsForFileLimit();
  clock_.start();
  // A burst of connections waits in the kernel instead of being dropped.
  setListenBacklogSize(512);
  sweeper_.setInterval(kSweepMs);
  connect(&sweeper_, &QTimer::timeout, this, [this] { sweep(); });
  sweeper_.start();
  // Out of files all the same (another part of the process took them): wait
  // a moment instead of retrying the accept at once.
  connect(this, &QTcpServer::acceptError, this, [this] {
    pauseAccepting();
    QTimer::singleShot(kSweepMs, this, [this] { resumeAccepting(); });
  });
}

HttpServer::~HttpServer() {
  const std::vector<HttpConnection*> all(connections_.begin(), connections_.end());
  connections_.clear();
  for (HttpConnection* c : all) {
    c->finished_ = true;
    delete c;
  }
}

void HttpServer::incomingConnection(qintptr handle) {
  const int fd = static_cast<int>(handle);
  if (openConnections() >= limits_.maxConnections) {
    // The newest is refused at once; the ones already open keep their place.
    static const QByteArray busy =
        HttpResponse::text(503, "too many connections, try again later").serialize(false, false, 1);
    (void)::send(fd, busy.constData(), static_cast<size_t>(busy.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(fd);
    ++refused_;
    return;
  }
  auto* socket = new QTcpSocket;
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    ::close(fd);
    return;
  }
  connections_.insert(new HttpConnection(this, socket));
}

void HttpServer::sweep() {
  const qint64 t = now();
  const std::vector<HttpConnection*> all(connections_.begin(), connections_.end());
  for (HttpConnection* c : all) c->checkDeadline(t);
}

void HttpServer::forget(HttpConnection* c) { connections_.erase(c); }

HttpConnection::HttpConnection(HttpServer* server, QTcpSocket* socket)
    : QObject(server), server_(server), socket_(socket) {
  socket_->setParent(this);
  // Qt stops reading the socket when this much waits unread: the caller
  // waits too, instead of filling memory.
  socket_->setReadBufferSize(kMaxRequestBytes);
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  peer_ = socket_->peerAddress();
  lastActivity_ = server_->now();
  connect(socket_, &QTcpSocket::readyRead, this, [this] { readInput(); });
  connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
    lastActivity_ = server_->now();
    if (socket_->bytesToWrite() > 0) return;
    if (closeAfterWrite_ && !lingering_) {
      startClosing();
    } else {
      process();
    }
  });
  connect(socket_, &QTcpSocket::disconnected, this, [this] { gone(); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] { gone(); });
  if (socket_->bytesAvailable() > 0) readInput();
}

HttpConnection::~HttpConnection() = default;

bool HttpConnection::partialRequest() const { return reader_.buffered() > 0 || socket_->bytesAvailable() > 0; }

void HttpConnection::readInput() {
  if (finished_) return;
  if (lingering_ || readingDone_) {
    dropped_ += socket_->readAll().size();
    if (dropped_ > kMaxDropped) {
      socket_->abort();
      gone();
    }
    return;
  }
  lastActivity_ = server_->now();
  process();
}

void HttpConnection::process() {
  if (inProcess_ || finished_) return;
  inProcess_ = true;
  const HttpLimits& limits = server_->limits_;
  while (!readingDone_ && !finished_ && static_cast<int>(pending_.size()) < limits.maxPipelined &&
         socket_->bytesToWrite() < kMaxUnsent) {
    if (socket_->bytesAvailable() > 0) reader_.append(socket_->read(kMaxRequestBytes));
    if (reader_.buffered() > 0 && requestStart_ < 0) requestStart_ = server_->now();
    HttpRequest request;
    HttpResponse refusal;
    const RequestReader::Result result = reader_.next(&request, &refusal);
    if (result == RequestReader::Result::NeedMore) {
      if (socket_->bytesAvailable() > 0) continue;
      break;
    }
    Pending p;
    p.seq = nextSeq_++;
    if (result == RequestReader::Result::Refused) {
      p.keepAlive = false;
      p.ready = true;
      p.bytes = refusal.serialize(false, false, 1);
      readingDone_ = true;
      pending_.push_back(std::move(p));
      break;
    }
    requestStart_ = reader_.buffered() > 0 ? server_->now() : -1;
    p.head = request.method == "HEAD";
    p.keepAlive = request.keepAlive;
    p.minorVersion = request.minorVersion;
    if (!request.keepAlive) readingDone_ = true;
    pending_.push_back(std::move(p));
    // May answer at once, which lands in flush() below, in order.
    server_->handler_(request, peer_, HttpReply(this, pending_.back().seq));
  }
  inProcess_ = false;
  flush();
}

void HttpConnection::answer(quint64 seq, const HttpResponse& response) {
  if (finished_) return;
  for (Pending& p : pending_) {
    if (p.seq != seq) continue;
    if (p.ready) return;
    p.bytes = response.serialize(p.head, p.keepAlive, p.minorVersion);
    p.ready = true;
    break;
  }
  flush();
}

void HttpConnection::flush() {
  if (finished_ || closeAfterWrite_) return;
  bool freed = false;
  while (!pending_.empty() && pending_.front().ready) {
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    socket_->write(p.bytes);
    lastActivity_ = server_->now();
    freed = true;
    if (!p.keepAlive) {
      closeAfterWrite_ = true;
      pending_.clear();
      break;
    }
  }
  if (closeAfterWrite_) {
    if (socket_->bytesToWrite() == 0) startClosing();
    return;
  }
  if (freed && !inProcess_ && partialRequest()) process();
}

void HttpConnection::startClosing() {
  if (lingering_ || finished_) return;
  lingering_ = true;
  lingerStart_ = server_->now();
  // The answer is out; the peer sees the end of it and closes its side.
  ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
  readInput();
}

void HttpConnection::checkDeadline(qint64 now) {
  if (finished_) return;
  const HttpLimits& limits = server_->limits_;
  if (lingering_) {
    if (now - lingerStart_ > kLingerMs) {
      socket_->abort();
      gone();
    }
    return;
  }
  if (socket_->bytesToWrite() > 0) {
    // The caller does not read its answers.
    if (now - lastActivity_ > limits.requestMs) {
      socket_->abort();
      gone();
    }
    return;
  }
  // Answers still owed: the wait is ours, not the caller's.
  if (!pending_.empty()) return;
  if (requestStart_ >= 0 && !readingDone_) {
    if (now - requestStart_ <= limits.requestMs) return;
    // Sent too slowly.
    Pending p;
    p.seq = nextSeq_++;
    p.keepAlive = false;
    p.ready = true;
    p.bytes = HttpResponse::text(408, "request not received in time").serialize(false, false, 1);
    readingDone_ = true;
    pending_.push_back(std::move(p));
    flush();
    return;
  }
  if (now - lastActivity_ > limits.idleMs) {
    socket_->abort();
    gone();
  }
}

void HttpConnection::gone() {
  if (finished_) return;
  finished_ = true;
  server_->forget(this);
  deleteLater();
}

}  // namespace velmora::server
