// The form POST against a real server on 127.0.0.1.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <set>
#include <vector>

#include "vqt/Services.h"

namespace {

// Collects one request per connection; answers 200 unless told to stay silent.
class TinyServer : public QObject {
 public:
  // Port 0 makes the system pick a free port, so tests cannot collide on a fixed one; url() reads
  // the chosen number back from the listening socket.
  explicit TinyServer(bool answer) : answer_(answer) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting sockets, so the loop drains the
      // queue until nextPendingConnection() returns null.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++connections;
        buffers_.push_back({s, {}});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
      }
    });
  }
  QString url(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
  }
  int connections = 0;
  std::vector<QByteArray> heads, bodies;

 private:
  // TCP may deliver a request in pieces, so each call appends to that socket's own buffer and
  // returns until the blank line and the whole body are there. The next readyRead then picks up
  // where this one stopped. Head and body are stored together, so the same index in both lists is
  // the same request.
  void onRead(QTcpSocket* s) {
    for (auto& [sock, buf] : buffers_) {
      if (sock != s) continue;
      buf += s->readAll();
      const int end = buf.indexOf("\r\n\r\n");
      if (end < 0) return;
      const QByteArray head = buf.left(end);
      int length = 0;
      // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes before toInt(). 15
      // is the length of "content-length:". Without that header the length stays 0 and the request
      // ends at its blank line.
      for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
      if (buf.size() < end + 4 + length) return;
      heads.push_back(head);
      bodies.push_back(buf.mid(end + 4, length));
      buf.clear();
      if (answer_) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        // Closes only after the pending answer has been written out, which matches the
        // "Connection: close" just sent.
        s->disconnectFromHost();
      }
    }
  }
  bool answer_;
  QTcpServer server_;
  std::vector<std::pair<QTcpSocket*, QByteArray>> buffers_;
};

// Runs the event loop until `done` or `ms` pass.
template <class F>
void spinUntil(F done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    // Client and server share this thread, so neither moves unless an event loop runs. Slices of 5
    // ms let `done` be checked again between them.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

TEST(HttpClient, PostsTheFormBodyEncodedByteForByte) {
  TinyServer server(true);
  vqt::QtHttpClient http;
  http.postForm(server.url("/check/collections/data").toStdString(),
                {{"session_key", "a+b c&d=e"}, {"game_id", "7"}, {"value", "12211_0553~0.-*/日本"}});
  // The server stores the body before the client has seen the answer, so waiting for the body
  // alone could leave pending() at 1.
  spinUntil([&] { return !server.bodies.empty() && http.pending() == 0; }, 5000);
  ASSERT_EQ(server.bodies.size(), 1u);
  // A space becomes %20 rather than '+', and a real '+' becomes %2B. The characters '_', '~', '.'
  // and '-' stay as they are, '*' and '/' are escaped, and 日 becomes its three UTF-8 bytes E6 97
  // A5.
  EXPECT_EQ(server.bodies[0].toStdString(),
            "session_key=a%2Bb%20c%26d%3De&game_id=7&value=12211_0553~0.-%2A%2F%E6%97%A5%E6%9C%AC");
  const QByteArray head = server.heads[0].toLower();
  EXPECT_TRUE(head.startsWith("post /check/collections/data http/1.1"));
  EXPECT_TRUE(head.contains("content-type: application/x-www-form-urlencoded"));
  EXPECT_EQ(http.pending(), 0) << "the reply is dropped once it ends";
}

TEST(HttpClient, EmptyOrInvalidAddressesSendNothing) {
  TinyServer server(true);
  vqt::QtHttpClient http;
  // The ftp case uses the port the server really listens on, so a client that ignored the scheme
  // would show up in `connections`.
  const int port = QUrl(server.url("/")).port();
  for (const std::string& url : {std::string(), std::string("not a url"), std::string("http://"),
                                 "ftp://127.0.0.1:" + std::to_string(port) + "/x", std::string("file:///etc/passwd"),
                                 std::string("http://exa mple.com/")}) {
    http.postForm(url, {{"k", "v"}});
    EXPECT_EQ(http.pending(), 0) << url;
  }
  // The condition is never true, so this waits the full 100 ms and gives a wrongly started
  // connection time to arrive.
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(server.connections, 0);
}

TEST(HttpClient, ASilentServerNeverBlocksAndTimesOut) {
  TinyServer server(false);
  vqt::QtHttpClient http(300);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 3; ++i)
    http.postForm(server.url("/check/collections/data").toStdString(), {{"n", std::to_string(i)}});
  EXPECT_LT(t.elapsed(), 200) << "posting returns at once";
  EXPECT_EQ(http.pending(), 3);
  spinUntil([&] { return http.pending() == 0; }, 5000);
  EXPECT_EQ(http.pending(), 0) << "every request ends by its time-out";
  EXPECT_EQ(server.bodies.size(), 3u);
  // A client that goes away with requests in flight leaves quietly.
  {
    vqt::QtHttpClient gone(5000);
    gone.postForm(server.url("/x").toStdString(), {{"k", "v"}});
    // Waits until the server holds the fourth body, so the request is truly in flight when `gone`
    // is destroyed at the end of the block.
    spinUntil([&] { return server.bodies.size() == 4; }, 3000);
  }
  spinUntil([] { return false; }, 50);
}

}  // namespace

namespace {

struct Lines : rt::Log {
  std::vector<std::string> lines;
  void trace(const std::string& line) override { lines.push_back(line); }
};

}  // namespace

TEST(HttpClient, AFullQueueDropsItsOldestWithOneLineEachAndSendsTheRestInOrder) {
  TinyServer server(false);
  Lines log;
  vqt::QtHttpClient http(300, 5);
  http.setLog(&log);
  const std::string url = server.url("/check/collections/data").toStdString();
  // No event loop runs between these posts, so no request can finish and free a place before the
  // counters are checked.
  for (int i = 0; i < 12; ++i) http.postForm(url, {{"n", std::to_string(i)}});
  // Four on the wire (0-3), five waiting; 4, 5 and 6 made room for 9, 10, 11.
  EXPECT_EQ(http.inFlight(), vqt::QtHttpClient::kInFlight);
  EXPECT_EQ(http.queued(), 5u);
  EXPECT_EQ(http.dropped(), 3);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0], "report queue full (5 waiting): the oldest report was dropped");
  spinUntil([&] { return http.pending() == 0; }, 10000);
  // Four at a time, in turn: each four on the wire together may arrive in any order.
  std::vector<std::set<std::string>> got(3);
  // Bodies 0-3 go to set 0, 4-7 to set 1 and body 8 to set 2. The cap at 2 puts any surplus into
  // the last set, where the comparison fails, instead of past the end of the vector.
  for (std::size_t i = 0; i < server.bodies.size(); ++i)
    got[std::min<std::size_t>(i / 4, 2)].insert(server.bodies[i].toStdString());
  EXPECT_EQ(got[0], (std::set<std::string>{"n=0", "n=1", "n=2", "n=3"}));
  EXPECT_EQ(got[1], (std::set<std::string>{"n=7", "n=8", "n=9", "n=10"}));
  EXPECT_EQ(got[2], (std::set<std::string>{"n=11"}));
  // Dropped reports count neither as started nor as finished: 12 posted less 3 dropped leaves 9.
  EXPECT_EQ(http.started(), 9);
  EXPECT_EQ(http.finished(), 9);
}
