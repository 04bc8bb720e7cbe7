/*
 * Gives the banner tests a small HTTP server and a way to wait without blocking it. The server's
 * sockets are driven by the test's own thread, so a request is answered only while an event loop
 * runs, as it does inside waitFor. A test fills pages by path, loads an address made by url(),
 * waits, and may then read the count from hitsOf().
 */
#pragma once
// Pages served from the test on 127.0.0.1, a free port; every request counted
// by path. Nothing is cached: each load of the banner reaches the server.

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bannertest {

// Runs the event loop until `done` or `ms` (never QTest::qWait: it slows the engine).
inline bool waitFor(const std::function<bool()>& done, int ms) {
  // The condition is called again and again, before the loop, every 10 ms and once at the end, so
  // it must stand being repeated.
  if (done()) return true;
  QEventLoop loop;
  QTimer poll, limit;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(10);
  limit.setSingleShot(true);
  limit.start(ms);
  loop.exec();
  // Asked once more, so a condition that came true just as the limit fired still counts as met.
  return done();
}
inline void spin(int ms) {
  waitFor([] { return false; }, ms);
}

class PageServer {
 public:
  struct Page {
    int status = 200;
    QByteArray body;
  };
  PageServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        // A request may arrive in pieces. Both the buffer and the handler belong to this one
        // connection, and nothing is answered until the blank line that ends the headers.
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
          buf->append(s->readAll());
          const qsizetype end = buf->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QList<QByteArray> words = buf->left(buf->indexOf("\r\n")).split(' ');
          // "GET /banner.html HTTP/1.1" gives "/banner.html"; a line with no second word gives an
          // empty path.
          const QByteArray path = words.value(1);
          // Counted before the look-up, so paths answered with 404 have hits too.
          ++hits[path.toStdString()];
          auto it = pages.find(path.toStdString());
          const Page page = it == pages.end() ? Page{404, "<html><body>not here</body></html>"} : it->second;
          QByteArray reply = "HTTP/1.1 " + QByteArray::number(page.status) + (page.status == 200 ? " OK" : " Error") +
                             "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                             "Connection: close\r\nContent-Length: " +
                             QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body;
          s->write(reply);
          // Closes only after the pending reply has been written out.
          s->disconnectFromHost();
          buf->clear();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }
  std::string url(const std::string& path) const { return "http://" + host() + path; }
  int hitsOf(const std::string& path) const {
    auto it = hits.find(path);
    return it == hits.end() ? 0 : it->second;
  }

  std::map<std::string, Page> pages;
  std::map<std::string, int> hits;

 private:
  QTcpServer server_;
};

inline const std::string kBannerPath = "/trelkan/advertises/display_sorvik1";

// A page whose one link fills the strip, so a click anywhere on it follows the link.
inline QByteArray stripPage(const QByteArray& linkAttrs, const QByteArray& head = {}) {
  // The attributes go into the tag as they stand, so the caller supplies href and does any
  // quoting.
  return "<!doctype html><html><head>" + head +
         "<style>html,body{margin:0;height:100%;background:#2a1a10}"
         "a{display:block;width:100%;height:100%;color:#f5e6c8;font:22px sans-serif;text-decoration:none;"
         "line-height:100px;text-align:center;background:linear-gradient(#5a2a1a,#2a1a10)}</style></head>"
         "<body><a id='a' " +
         linkAttrs + ">詰将棋五十番 — 作品の紹介へ</a></body></html>";
}

}  // namespace bannertest
