/*
 * Sends one report through the real Qt HTTP client to a small server on the loopback interface and
 * checks the request as it went over the wire. Client and server run in one thread, so the test
 * has to pump the event loop until the request is in. The server gathers bytes in one buffer, and
 * its accessors cut the request line, headers and body out of it on demand. The body is then
 * compared with an encoding built independently here.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <optional>

#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "services/MgrConnectMc.h"
#include "vqt/Services.h"

using namespace velmora;

namespace {

// A one-shot HTTP server: takes one request whole, answers 200, keeps the bytes.
class OneRequestServer {
 public:
  OneRequestServer() {
    // Port 0 lets the system pick a free one. serverPort() stays 0 if listening fails, which the
    // test rules out first.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        // TCP may deliver the request in pieces, so chunks are appended and the answer waits until
        // the whole body is in.
        raw_ += s->readAll();
        if (complete()) {
          s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
          s->disconnectFromHost();
        }
      });
    });
  }
  quint16 port() const { return server_.serverPort(); }
  bool complete() const {
    int end = raw_.indexOf("\r\n\r\n");
    if (end < 0) return false;
    return raw_.size() - (end + 4) >= contentLength();
  }
  // 15 is the length of "content-length:". Without that header the result is 0, so the request
  // counts as complete at the blank line.
  int contentLength() const {
    for (const QByteArray& line : head().split('\n'))
      if (line.toLower().startsWith("content-length:")) return line.mid(15).trimmed().toInt();
    return 0;
  }
  QByteArray head() const { return raw_.left(raw_.indexOf("\r\n\r\n")); }
  QByteArray body() const { return raw_.mid(raw_.indexOf("\r\n\r\n") + 4); }
  QByteArray requestLine() const { return head().split('\r').value(0); }
  QByteArray header(const QByteArray& name) const {
    for (QByteArray line : head().split('\n')) {
      line = line.trimmed();
      // The colon is part of the match, so a longer header name that starts the same way is not
      // taken.
      if (line.toLower().startsWith(name.toLower() + ":")) return line.mid(name.size() + 1).trimmed();
    }
    return {};
  }
  bool waitForRequest(int ms) {
    QElapsedTimer t;
    t.start();
    while (!complete() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return complete();
  }

 private:
  QTcpServer server_;
  QByteArray raw_;
};

// The form encoding a decoder must undo: letters, digits and "-._~" as they
// are, every other byte of the UTF-8 text as %XX.
std::string formEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned keeps bytes from 0x80 up valid for isalnum and as table indexes. "+" is 0x2B, giving
  // 2 and 11, hence "%2B".
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

TEST(ReportOverHttp, OneReportArrivesByteForByte) {
  OneRequestServer server;
  ASSERT_NE(server.port(), 0);
  rt::testing::TestServices t;
  vqt::QtHttpClient http(5000);
  rt::Services s = t.services();
  s.http = &http;
  t.settings.set("collection_host", "127.0.0.1:" + std::to_string(server.port()));
  SavedProgress saved(t.stores, &t.random);

  MgrConnectMc sender(s, saved);
  // A line text with the characters a form body must escape: "+" (a decoder
  // reads a raw one as a space), a space, "&", "=" and non-ASCII text.
  const std::string value = "12:5343107_4251080_+a b&c=d_詰み";
  sender.sendData(value);
  ASSERT_TRUE(server.waitForRequest(5000)) << server.head().toStdString();

  const std::string key = saved.getSessionKeyFromSo();
  ASSERT_EQ(key.size(), 20u);
  const QByteArray line = server.requestLine();
  EXPECT_TRUE(line.startsWith("POST /check/collections/data?")) << line.toStdString();
  // The prefix checked above is 29 characters long, so this takes what lies between "?" and the
  // space before the HTTP version.
  const QByteArray number = line.mid(29, line.indexOf(' ', 5) - 29);
  bool ok = false;
  const int n = number.toInt(&ok);
  // Testing ok first keeps an empty number away from number[0]. "0" passes, "007" does not.
  EXPECT_TRUE(ok && n >= 0 && n < 100000 && (number == "0" || number[0] != '0')) << number.toStdString();
  EXPECT_EQ(server.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.header("Host").toStdString(), "127.0.0.1:" + std::to_string(server.port()));

  const std::string expected = "session_key=" + key + "&game_id=7&value=" + formEncode(value);
  EXPECT_EQ(server.body().toStdString(), expected);
  // And a form decoder gets the line back exactly.
  QUrlQuery q(QString::fromUtf8(server.body()));
  EXPECT_EQ(q.queryItemValue("value", QUrl::FullyDecoded).toStdString(), value);
  EXPECT_EQ(q.queryItemValue("session_key", QUrl::FullyDecoded).toStdString(), key);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The server is local: a proxy from the environment must not stand between.
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
