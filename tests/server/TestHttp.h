#pragma once
// A blocking HTTP/1.1 client on plain sockets (one request per connection),
// safe to use from many threads at once, and the service run as a child process.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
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

// velmora-services on a free port of 127.0.0.1 with its database at `db`.
class ServiceProcess {
 public:
  explicit ServiceProcess(QString db) : db_(std::move(db)) {}
  ~ServiceProcess() { stop(); }
  // Starts it and reads the port from its first line; false after 10 s.
  bool start();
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
  QString db_;
  QProcess process_;
  quint16 port_ = 0;
  QString out_;
  std::unique_ptr<QTemporaryFile> errFile_;
};

// A form field value as the app's client encodes it.
QByteArray enc(const QString& s);
// A well-formed report body.
QByteArray reportBody(const QString& key, const QString& value);

}  // namespace testhttp

namespace velmora::server::testing {
// Report bodies the service must refuse, each with its name (ReportFormTest.cpp).
std::vector<std::pair<std::string, QByteArray>> badBodies();
}  // namespace velmora::server::testing
