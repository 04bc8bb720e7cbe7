// Answer reports from the app in its window while the collection host
// misbehaves: nothing listening, a host that takes the request and never
// answers, one that answers a byte a second, one that answers 500. Every one
// of 100 reports must go out, the 18 Hz clock must hold while they do, and
// the memory must stay flat.

#include <malloc.h>

#include <QNetworkReply>
#include <QRegularExpression>
#include <set>

#include "AppFixture.h"
#include "services/MgrConnectMc.h"

using namespace apptest;

namespace {

long rssKiB() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes allocated and not freed: the heap in use (under the sanitizer, its
// own count, since freed memory waits in its quarantine and stays resident).
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
long heapKiB() { return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
long heapKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }
#endif

// A collection host with a fault. Records the `value` field of every request
// that arrived whole.
class FaultyHost : public QObject {
 public:
  enum Fault { Silent, ByteASecond, ServerError };
  explicit FaultyHost(Fault fault) : fault_(fault) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto buf = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
          buf->append(s->readAll());
          const qsizetype end = buf->indexOf("\r\n\r\n");
          static const QRegularExpression lengthRe(QStringLiteral("(?i)content-length: *(\\d+)"));
          const auto m = lengthRe.match(QString::fromLatin1(buf->left(end)));
          if (end < 0 || !m.hasMatch() || buf->size() < end + 4 + m.captured(1).toLongLong()) return;
          const QByteArray body = buf->mid(end + 4);
          buf->clear();
          for (const QByteArray& pair : body.split('&'))
            if (pair.startsWith("value=")) values.insert(QByteArray::fromPercentEncoding(pair.mid(6)).toStdString());
          answer(s);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  std::set<std::string> values;

 private:
  void answer(QTcpSocket* s) {
    switch (fault_) {
      case Silent:
        break;
      case ServerError:
        s->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
        break;
      case ByteASecond: {
        auto* drip = new QTimer(s);
        auto rest = std::make_shared<QByteArray>("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        connect(drip, &QTimer::timeout, s, [s, rest] {
          if (rest->isEmpty()) rest->append('x');
          s->write(rest->left(1));
          rest->remove(0, 1);
        });
        drip->start(1000);
        s->write(rest->left(1));
        rest->remove(0, 1);
        break;
      }
    }
  }
  Fault fault_;
  QTcpServer server_;
};

}  // namespace

struct AppNetworkFaults : AppTest {};

TEST_F(AppNetworkFaults, EveryReportIsSentAndTheClockHolds) {
  WindowApp app(false);
  ASSERT_TRUE(spinUntil([&] { return app.stage->ticks() >= 18; }, 10000));
  // A short time-out keeps the test short; the queue and the clock do not
  // depend on its length.
  const int timeoutMs = 300;
  app.qt.http.setTimeoutMs(timeoutMs);
  constexpr int kReports = 100;
  struct Round {
    const char* name;
    std::unique_ptr<FaultyHost> host;  // null: nothing listens
  };
  std::vector<Round> rounds;
  rounds.push_back({"refused", nullptr});
  rounds.push_back({"never answering", std::make_unique<FaultyHost>(FaultyHost::Silent)});
  rounds.push_back({"a byte a second", std::make_unique<FaultyHost>(FaultyHost::ByteASecond)});
  rounds.push_back({"500", std::make_unique<FaultyHost>(FaultyHost::ServerError)});
  // A second pass of every fault: memory used once is reused, not added to.
  rounds.push_back({"refused again", nullptr});
  rounds.push_back({"never answering again", std::make_unique<FaultyHost>(FaultyHost::Silent)});
  rounds.push_back({"a byte a second again", std::make_unique<FaultyHost>(FaultyHost::ByteASecond)});
  rounds.push_back({"500 again", std::make_unique<FaultyHost>(FaultyHost::ServerError)});

  long heapAfterFirstPass = 0;
  int roundNo = 0;
  for (Round& r : rounds) {
    SCOPED_TRACE(r.name);
    quint16 port;
    if (r.host) {
      port = r.host->port();
    } else {
      QTcpServer probe;
      ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
      port = probe.serverPort();
    }  // closed: the port now refuses
    qputenv("VELMORA_COLLECTION_HOST", QByteArray("127.0.0.1:") + QByteArray::number(port));
    const int startedBefore = app.qt.http.started();
    const std::uint64_t ticks0 = app.stage->ticks();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kReports; ++i)
      app.v->mgrConnectMc()->sendData(std::to_string(i % 50 + 1) + ":5343107_4251080_" + std::to_string(roundNo) + "_" +
                                      std::to_string(i));
    const qint64 sendMs = t.elapsed();
    // Four at a time, each at most its time-out, and a margin for a loaded machine.
    const int bound = (kReports / vqt::QtHttpClient::kInFlight + 1) * timeoutMs * 2 + 5000;
    EXPECT_TRUE(spinUntil([&] { return app.qt.http.pending() == 0; }, bound)) << app.qt.http.pending() << " left";
    const double drainSeconds = static_cast<double>(t.elapsed()) / 1000.0;
    // The clock is measured over two seconds at least, also when the host fails fast.
    spinUntil([&] { return t.elapsed() >= 2000; }, 3000);
    const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
    const double tickRate = static_cast<double>(app.stage->ticks() - ticks0) / seconds;
    EXPECT_EQ(app.qt.http.started() - startedBefore, kReports) << "every report goes on the wire";
    if (r.host) {
      spinUntil([&] { return r.host->values.size() == kReports; }, 2000);
      EXPECT_EQ(r.host->values.size(), static_cast<std::size_t>(kReports)) << "every report arrives";
    }
    EXPECT_EQ(app.qt.http.dropped(), 0);
    EXPECT_LT(sendMs, 200) << "sending returns at once";
    EXPECT_GE(tickRate, 16.5) << "the clock fell behind during the fault";
    if (roundNo == 3) heapAfterFirstPass = heapKiB();
    std::printf(
        "%-22s %3zu of %d arrived, %3d on the wire, all ended in %5.2f s, %.2f ticks/s over %.1f s, heap %ld KiB, rss "
        "%ld KiB\n",
        r.name, r.host ? r.host->values.size() : 0, kReports, app.qt.http.started() - startedBefore, drainSeconds,
        tickRate, seconds, heapKiB(), rssKiB());
    r.host.reset();
    ++roundNo;
  }
  const long growth = heapKiB() - heapAfterFirstPass;
  std::printf("heap in use after the second pass: %+ld KiB\n", growth);
  EXPECT_LT(growth, 1024) << "memory grows with every report";
}
