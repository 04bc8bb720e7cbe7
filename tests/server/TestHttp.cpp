#include "TestHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <cerrno>
#include <csignal>

namespace testhttp {

namespace {

// The deadline is measured on the caller's clock, so repeated waits share one limit: with 10000 ms
// allowed and 9400 gone, poll gets 600. A spent deadline returns before poll, which would take a
// negative number as "wait without end".
bool waitFd(int fd, short events, qint64 deadlineMs, const QElapsedTimer& clock) {
  const qint64 left = deadlineMs - clock.elapsed();
  if (left <= 0) return false;
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(left)) == 1;
}

// A connect that a full listen queue cannot hold up for minutes.
bool connectLoopback(int fd, quint16 port) {
  // On Linux the send timeout also bounds a blocking connect, so this one option limits both.
  const timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

}  // namespace

Reply request(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body,
              const QByteArray& contentType, int timeoutMs) {
  Reply reply;
  QElapsedTimer clock;
  clock.start();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return reply;
  if (!connectLoopback(fd, port)) {
    ::close(fd);
    return reply;
  }
  QByteArray out =
      method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nConnection: close\r\n";
  // Only POST announces its body, so for other methods the body has to be empty to keep the
  // framing right.
  if (method == "POST") {
    if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  }
  out += "\r\n" + body;
  // Stops sending as soon as an answer comes (a server may answer and close
  // before it has read a body it refuses).
  qsizetype sent = 0;
  while (sent < out.size()) {
    const qint64 left = timeoutMs - clock.elapsed();
    // POLLIN is watched along with POLLOUT, so an early answer or a closing peer ends the sending,
    // and the loop below reads what came.
    pollfd p{fd, POLLIN | POLLOUT, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) != 1 || (p.revents & POLLIN)) break;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; a SIGPIPE would end the
    // whole test program.
    const ssize_t n = ::send(fd, out.constData() + sent, static_cast<size_t>(out.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += n;
  }
  QByteArray in;
  char buf[8192];
  for (;;) {
    if (!waitFd(fd, POLLIN, timeoutMs, clock)) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, n);
    // The service may keep the connection open: stop once the body is whole.
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end >= 0) {
      // -1 means no Content-Length was seen; reading then goes on until the peer closes or time
      // runs out. With the header block ending at offset 120 and a length of 50, the body is whole
      // at 174 bytes.
      qsizetype length = -1;
      for (const QByteArray& line : in.left(end).split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      if (length >= 0 && in.size() - (end + 4) >= length) break;
    }
  }
  ::close(fd);
  const qsizetype end = in.indexOf("\r\n\r\n");
  // Without the version prefix or the end of the headers the status stays 0. The three status
  // digits start at offset 9, right after the prefix.
  if (!in.startsWith("HTTP/1.1 ") || end < 0) return reply;
  reply.status = in.mid(9, 3).toInt();
  reply.head = in.left(end);
  reply.body = in.mid(end + 4);
  return reply;
}

// A constructor has no result to return, so a failed connect leaves fd_ at -1, which isOpen(),
// send() and read() take as not connected.
Connection::Connection(quint16 port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (!connectLoopback(fd_, port)) {
    ::close(fd_);
    fd_ = -1;
  }
}

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

bool Connection::send(const QByteArray& bytes) {
  qsizetype sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return fd_ >= 0;
}

// Looks into in_ before the socket, since an earlier recv may have brought several answers. A
// whole answer is cut out and the bytes after it stay for the next call; after a timeout the
// partial bytes stay too, and the Reply has status 0.
Reply Connection::read(int timeoutMs, bool head) {
  QElapsedTimer clock;
  clock.start();
  Reply reply;
  char buf[16384];
  for (;;) {
    const qsizetype end = in_.indexOf("\r\n\r\n");
    if (end >= 0) {
      // Unlike in request(), a missing Content-Length counts as an empty body: waiting for the
      // close would swallow the next answer on a kept connection.
      qsizetype length = 0;
      for (const QByteArray& line : in_.left(end).split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      // The answer to HEAD states the length a GET would have, but no such bytes follow.
      if (head) length = 0;
      if (in_.size() - (end + 4) >= length) {
        if (in_.startsWith("HTTP/1.1 ")) reply.status = in_.mid(9, 3).toInt();
        reply.head = in_.left(end);
        reply.body = in_.mid(end + 4, length);
        in_.remove(0, end + 4 + length);
        return reply;
      }
    }
    if (eof_ || fd_ < 0 || !waitFd(fd_, POLLIN, timeoutMs, clock)) return reply;
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      // The next turn finds eof_ set and returns. Later calls no longer touch the socket but can
      // still hand out buffered answers.
      eof_ = true;
      continue;
    }
    in_.append(buf, n);
  }
}

// A recv error such as a reset counts as closed too. A connection that never opened gives false,
// since eof_ is never set for it.
bool Connection::closedByPeer(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  char buf[16384];
  while (!eof_ && fd_ >= 0 && waitFd(fd_, POLLIN, timeoutMs, clock)) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      eof_ = true;
      break;
    }
    in_.append(buf, n);
  }
  return eof_;
}

// Clears what an earlier run left, so one object can be started again. Arguments and child setup
// are read here, so they must be set before start() or refusedStart().
void ServiceProcess::prepare() {
  port_ = 0;
  out_.clear();
  process_.setProgram(QStringLiteral(VELMORA_SERVICES_EXE));
  process_.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), db_} +
                        extra_);
  if (setup_) process_.setChildProcessModifier(setup_);
}

// -1 also covers a child that could not be started or was ended by a signal. Stderr gets its own
// channel because callers check its text.
int ServiceProcess::refusedStart(QString* errors) {
  prepare();
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start();
  if (!process_.waitForFinished(10000)) {
    kill9();
    return -1;
  }
  out_ = QString::fromUtf8(process_.readAllStandardOutput());
  *errors = QString::fromUtf8(process_.readAllStandardError());
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool ServiceProcess::start() {
  prepare();
  process_.setProcessChannelMode(errFile_ ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
  // Append keeps the messages of earlier runs when the same object is started again.
  if (errFile_) process_.setStandardErrorFile(errFile_->fileName(), QIODevice::Append);
  process_.start();
  if (!process_.waitForStarted(10000)) return false;
  QElapsedTimer clock;
  clock.start();
  // The line may come in pieces, so they are gathered up to the first newline. Output is read
  // before the state is checked, so the last words of a child that exits still land in out_.
  while (clock.elapsed() < 10000 && !out_.contains(QLatin1Char('\n'))) {
    process_.waitForReadyRead(200);
    out_ += QString::fromUtf8(process_.readAllStandardOutput());
    if (process_.state() != QProcess::Running) break;
  }
  const QString first = out_.section(QLatin1Char('\n'), 0, 0);
  const QString prefix = QStringLiteral("velmora-services listening on http://127.0.0.1:");
  if (!first.startsWith(prefix)) return false;
  // If the first line goes on with "41234/" after the prefix, the part before the slash gives
  // 41234. Text that is no number gives 0 and so a failed start.
  port_ = static_cast<quint16>(first.mid(prefix.size()).section(QLatin1Char('/'), 0, 0).toUInt());
  return port_ != 0;
}

void ServiceProcess::captureErrors() {
  errFile_ = std::make_unique<QTemporaryFile>();
  errFile_->open();
}

QString ServiceProcess::errors() {
  if (!errFile_) return {};
  QFile f(errFile_->fileName());
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

// The wait lets QProcess notice the exit, so a later start() or stop() finds the process not
// running.
void ServiceProcess::kill9() {
  if (process_.state() == QProcess::NotRunning) return;
  ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
  process_.waitForFinished(10000);
}

int ServiceProcess::stop() {
  if (process_.state() == QProcess::NotRunning) return -1;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    kill9();
    return -1;
  }
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QByteArray enc(const QString& s) { return QUrl::toPercentEncoding(s); }

qint64 storedReports(const QString& path) {
  const QString name = QStringLiteral("testhttp-count");
  qint64 n = -1;
  {
    // The inner block ends the life of db and q before removeDatabase(), which needs a connection
    // that nothing uses any more. The name is fixed, so two calls must not overlap.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT COUNT(*) FROM reports")) && q.next()) n = q.value(0).toLongLong();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return n;
}

qint64 cpuMs(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = f.readAll();
  // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  // The command may itself hold blanks or parentheses, hence the cut at the last one. The list
  // then begins with field 3, so fields 14 and 15 sit at indexes 11 and 12. At 100 ticks a second,
  // 30 + 12 ticks make 420 ms.
  if (fields.size() < 13) return -1;
  const long tick = ::sysconf(_SC_CLK_TCK);
  return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / tick;
}

// Encoding keeps characters of a value from being read as form syntax: 2:41850 goes out as
// 2%3A41850.
QByteArray reportBody(const QString& key, const QString& value) {
  return "session_key=" + enc(key) + "&game_id=7&value=" + enc(value);
}

}  // namespace testhttp
