#pragma once
// A blocking HTTP/1.1 client on plain sockets (one request per connection),
// safe to use from many threads at once, and the service run as a child process.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testhttp {

struct Reply {
  int status = 0;  // 0: no answer (refused, reset, timed out)
  QByteArray head;
  QByteArray body;
};

Reply request(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
              const QByteArray& contentType = "application/x-www-form-urlencoded", int timeoutMs = 10000);
inline Reply get(quint16 port, const QByteArray& target) { return request(port, "GET", target); }
inline Reply post(quint16 port, const QByteArray& body) {
  return request(port, "POST", "/check/collections/data?42", body);
}

// One kept-alive connection to 127.0.0.1 on plain sockets: raw bytes out,
// answers read one at a time by their Content-Length.
class Connection {
 public:
  explicit Connection(quint16 port);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool send(const QByteArray& bytes);
  // The next answer; `head` for the answer to a HEAD request (no body).
  Reply read(int timeoutMs = 10000, bool head = false);
  // True when the service closes the connection within `timeoutMs` (the
  // bytes it sends before that are kept for read()).
  bool closedByPeer(int timeoutMs);

 private:
  int fd_ = -1;
  QByteArray in_;
  bool eof_ = false;
};

// velmora-services on a free port of 127.0.0.1 with its database at `db`.
class ServiceProcess {
 public:
  explicit ServiceProcess(QString db) : db_(std::move(db)) {}
  ~ServiceProcess() { stop(); }
  // Options after --port and --db, and what the child does before it runs
  // the service (limits, user).
  void setExtraArguments(QStringList args) { extra_ = std::move(args); }
  void setChildSetup(std::function<void()> setup) { setup_ = std::move(setup); }
  // Starts it and reads the port from its first line; false after 10 s.
  bool start();
  // Runs it expecting a refusal at start: its exit code (-1: did not exit
  // within 10 s), its standard error in `errors`.
  int refusedStart(QString* errors);
  void kill9();
  // SIGTERM, then waits for the exit; the exit status (-1: did not exit by itself).
  int stop();
  quint16 port() const { return port_; }
  qint64 pid() const { return process_.processId(); }
  QString output() const { return out_; }
  // Keeps what the service writes on stderr for errors() instead of passing it on; before start().
  void captureErrors();
  QString errors();

 private:
  void prepare();
  QString db_;
  QStringList extra_;
  std::function<void()> setup_;
  QProcess process_;
  quint16 port_ = 0;
  QString out_;
  std::unique_ptr<QTemporaryFile> errFile_;
};

// A form field value as the app's client encodes it.
QByteArray enc(const QString& s);
// A well-formed report body.
QByteArray reportBody(const QString& key, const QString& value);
// The rows of the reports table in the database at `path` (-1: unreadable).
qint64 storedReports(const QString& path);
// The CPU time (user and system) a process has used so far, in milliseconds.
qint64 cpuMs(qint64 pid);

}  // namespace testhttp

namespace velmora::server::testing {
// Report bodies the service must refuse, each with its name (ReportFormTest.cpp).
std::vector<std::pair<std::string, QByteArray>> badBodies();
}  // namespace velmora::server::testing
