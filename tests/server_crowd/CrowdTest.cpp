// The real service against a crowd of sockets on loopback: more idle
// connections than it has files for, senders that trickle, and clients that
// loop on the report pages while others post. Every loop here is bounded in
// count and in time; the figures go to the test's output.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "TestHttp.h"

using namespace testhttp;

namespace {

// Builds one complete POST whose content depends only on n, so equal n give equal requests. For n
// = 10 the first argument is "Crowd10" padded with x to 20 characters and the second is
// "11:22550". The remainders 97, 50 and 9 keep all the parts in range however far n climbs.
QByteArray reportRequest(int n) {
  const QByteArray body = reportBody(QStringLiteral("Crowd%1xxxxxxxxxxxxxxx").arg(n % 97, 2, 10, QChar('0')).left(20),
                                     QString::number(n % 50 + 1) + QLatin1Char(':') + QString::number(n % 9 + 1) +
                                         QString::number(n / 9 % 9 + 1) + QStringLiteral("550"));
  // Content-Length is taken from the finished body, so the two always agree. No Connection header
  // is sent: HTTP/1.1 then keeps the connection open, which lets callers send several of these
  // over one socket.
  return "POST /check/collections/data?1 HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The soft and hard open file limits of a process, from /proc.
std::pair<long, long> fileLimits(qint64 pid) {
  // Failing to open the file or to find the line gives {-1, -1}, which can never equal a real pair
  // of limits, so the caller's comparison fails instead of passing by accident.
  QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {-1, -1};
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.startsWith("Max open files")) continue;
    // The label "Max open files" is 14 characters long. What follows is padded into columns, so
    // simplified() squeezes the blanks before the split: "1024 4096 files" gives the soft limit
    // first, then the hard one.
    const QList<QByteArray> parts = line.mid(14).simplified().split(' ');
    if (parts.size() >= 2) return {parts[0].toLong(), parts[1].toLong()};
  }
  return {-1, -1};
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Fills the service past its file limit with silent connections, then checks three things in turn:
// that it idles cheaply, that a caller connected beforehand is still answered, and that a newcomer
// gets in once idle places are freed. The steps depend on elapsed time, so a new step in the
// middle shifts what later ones measure.
TEST(Crowd, MoreIdleConnectionsThanFilesNeitherSpinNorShutReportsOut) {
  // More than the 1024 files the service is held to below, so some connections have to be turned
  // away whatever the service keeps for itself.
  constexpr int kCrowd = 1100;
  // This process holds the crowd's other ends.
  rlimit mine{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &mine), 0);
  if (mine.rlim_cur < kCrowd + 200) {
    // Root may raise the hard limit too.
    if (mine.rlim_max != RLIM_INFINITY && mine.rlim_max < 4096 && ::geteuid() == 0) mine.rlim_max = 4096;
    // Takes as much as the hard limit allows, up to 4096. With a hard limit of 1024 the result is
    // below the 1300 needed and the test is skipped, not failed.
    mine.rlim_cur = std::min<rlim_t>(mine.rlim_max, 4096);
    if (mine.rlim_cur < kCrowd + 200 || ::setrlimit(RLIMIT_NOFILE, &mine) != 0)
      GTEST_SKIP() << "this process may not hold the crowd's other ends";
  }
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  service.captureErrors();
  // As under `ulimit -Sn 256 -Hn 1024`; the service raises its soft limit itself.
  service.setChildSetup([] {
    // The soft limit comes first in rlimit, then the hard one. This has to be set up before
    // start() for the new process to begin with it.
    const rlimit lim{256, 1024};
    ::setrlimit(RLIMIT_NOFILE, &lim);
  });
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  // Both values at 1024 show that the service lifted its soft limit from 256 to the hard ceiling.
  EXPECT_EQ(fileLimits(service.pid()), std::make_pair(1024L, 1024L));
  const qint64 cpuStart = cpuMs(service.pid());
  QElapsedTimer wall;
  wall.start();

  // Connects before the crowd and so already holds a place when the files run out. Its later
  // request tests service to an existing caller, apart from the question of accepting new ones.
  Connection early(service.port());
  ASSERT_TRUE(early.send(reportRequest(0)));
  ASSERT_EQ(early.read(5000).status, 200);

  std::vector<std::unique_ptr<Connection>> crowd;
  int notConnected = 0;
  // If the 20 s run out first, the vector stays shorter than kCrowd and the final count of closed
  // connections fails.
  for (int i = 0; i < kCrowd && wall.elapsed() < 20000; ++i) {
    crowd.push_back(std::make_unique<Connection>(service.port()));
    if (!crowd.back()->isOpen()) ++notConnected;
  }
  const qint64 crowdAt = wall.elapsed();
  // Gives the service a second to finish accepting and refusing, so that this work does not count
  // as idle CPU.
  sleepMs(1000);
  // The crowd sits idle: the service must too.
  const qint64 cpu0 = cpuMs(service.pid());
  sleepMs(2000);
  // CPU milliseconds over a 2000 ms window, divided by 20, give a percentage: 100 ms of CPU is 5%.
  const double idleCpu = double(cpuMs(service.pid()) - cpu0) / 20.0;

  // A caller already connected is served at once.
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(early.send(reportRequest(1)));
  EXPECT_EQ(early.read(5000).status, 200);
  const qint64 earlyMs = t.elapsed();

  int refused = 0;
  // Counts those already shut by the service; the rest of the crowd is taken as held. This has to
  // come before the wait for a fresh caller, because by then idle connections are being closed as
  // well and could not be told from refused ones.
  for (auto& c : crowd)
    if (c->isOpen() && c->closedByPeer(1)) ++refused;
  const int held = kCrowd - notConnected - refused;

  // A new caller: refused while the crowd holds every place, served once the
  // idle ones have been let go.
  int fresh = 0, attempts = 0;
  // Three ways out: a 200, 20 s since the crowd was complete, or 200 tries. Each failed try is
  // followed by a 100 ms pause so that the retries themselves do not load the service.
  while (fresh != 200 && wall.elapsed() < crowdAt + 20000 && attempts < 200) {
    ++attempts;
    fresh = post(service.port(), reportBody(QStringLiteral("CrowdFreshxxxxxxxxxx"), QStringLiteral("7:41850"))).status;
    if (fresh != 200) sleepMs(100);
  }
  const qint64 freshAt = wall.elapsed() - crowdAt;
  int closed = 0;
  // The whole crowd shares one deadline, 12 s after it was complete, instead of 12 s for each
  // connection. At 5 s past that point the next one may wait 7000 ms; once the deadline has passed
  // each still gets 1 ms.
  for (auto& c : crowd)
    if (!c->isOpen() || c->closedByPeer(static_cast<int>(std::max<qint64>(1, crowdAt + 12000 - wall.elapsed()))))
      ++closed;
  const double allCpu = double(cpuMs(service.pid()) - cpuStart) * 100.0 / double(wall.elapsed());
  std::printf(
      "crowd of %d under a 1024-file limit: %d held, %d refused at once, %d not connected; service CPU %.1f%% while "
      "idle, %.1f%% over %lld ms; early caller answered in %lld ms; a new caller served %lld ms after the crowd "
      "(%d tries); %d of the crowd closed by the service\n",
      kCrowd, held, refused, notConnected, idleCpu, allCpu, static_cast<long long>(wall.elapsed()),
      static_cast<long long>(earlyMs), static_cast<long long>(freshAt), attempts, closed);
  EXPECT_EQ(notConnected, 0);
  EXPECT_GT(refused, 0);
  EXPECT_LT(held, 1024 - 32);  // room for the database and the event loop
  // More than twice the original soft limit of 256, so the raised limit is really being used for
  // connections.
  EXPECT_GT(held, 512);
  EXPECT_LT(idleCpu, 20.0);
  EXPECT_LT(allCpu, 50.0);
  EXPECT_LT(earlyMs, 2000);
  EXPECT_EQ(fresh, 200);
  // Refused connections and those let go later both count here: none of the crowd may still be
  // open.
  EXPECT_EQ(closed, kCrowd);
  EXPECT_EQ(service.stop(), 0);
  // Nothing is logged per connection, refused or not.
  EXPECT_EQ(service.errors().toStdString(), "");
}

TEST(Crowd, SlowSendersAreCutOffIdleOnesClosedAndSteadyOnesKept) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  service.captureErrors();
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  // One trickling client. The field sent is the index of the next byte to go out, and closedAt
  // stays -1 until the service is seen to close the connection.
  struct Slow {
    std::unique_ptr<Connection> c;
    QByteArray bytes;  // sent one byte a step
    qsizetype sent = 0;
    qint64 closedAt = -1;
  };
  const QByteArray longBody = "POST /check/collections/data?1 HTTP/1.1\r\nHost: x\r\nContent-Length: 4000\r\n\r\n";
  std::vector<Slow> slow;
  for (int i = 0; i < 40; ++i) {
    // Half trickle an endless head, half a whole head and then the body.
    Slow s{std::make_unique<Connection>(service.port()), {}};
    // Neither kind can finish: the odd ones never send the blank line that ends a head, and the
    // even ones promise 4000 body bytes. At one byte a step, at most 200 steps come nowhere near
    // that.
    s.bytes = (i % 2 ? "GET /reports HTTP/1.1\r\nHost: x\r\n" : longBody) + QByteArray(4000, 'X');
    if (i % 2 == 0) {
      // The whole head goes out at once, so the trickle has to resume at the first body byte.
      s.sent = longBody.size();
      s.c->send(longBody);
    }
    slow.push_back(std::move(s));
  }
  Connection idle(service.port());
  Connection steady(service.port());
  Connection inTime(service.port());
  // Started after every connection is open, so the times measured are a little shorter than the
  // real age of a connection. The lower bounds at the end leave room for that.
  QElapsedTimer wall;
  wall.start();
  qint64 idleClosedAt = -1, nextSteady = 0;
  int steadyOk = 0, steadySent = 0, midReport = 0, inTimeStatus = 0;
  const QByteArray inTimeBytes = reportRequest(4);
  // With a pause of 100 ms in each step, 200 steps take at least 20 s, so the 15 s limit normally
  // ends the loop.
  for (int step = 0; step < 200 && wall.elapsed() < 15000; ++step) {
    const qint64 now = wall.elapsed();
    for (Slow& s : slow) {
      if (s.closedAt >= 0) continue;
      if (s.c->closedByPeer(1)) {
        s.closedAt = now;
        continue;
      }
      if (s.sent < s.bytes.size()) s.c->send(s.bytes.mid(s.sent++, 1));
    }
    if (idleClosedAt < 0 && idle.closedByPeer(1)) idleClosedAt = now;
    // A request every 1.5 s keeps a connection, however long it lasts.
    if (now >= nextSteady && now < 12000) {
      // The last request leaves shortly before the 12 s mark, so the connection is silent for
      // roughly 3 to 4.5 s when the loop ends. Moving either limit can push that past the idle
      // period and break the check that it is still open.
      steady.send(reportRequest(steadySent++));
      steadyOk += steady.read(5000).status == 200;
      nextSteady = now + 1500;
    }
    // A request sent in three parts over 3 s is slow but in time.
    if (step == 0 || (inTimeStatus == 0 && now >= 3000)) {
      // The first half goes at step 0 and the rest, by a length of -1, in the first step from 3000
      // ms on. For 151 bytes that is 75 and then 76, so an odd size loses nothing.
      const qsizetype part = step == 0 ? 0 : inTimeBytes.size() / 2;
      inTime.send(inTimeBytes.mid(part, step == 0 ? inTimeBytes.size() / 2 : -1));
      if (step != 0) inTimeStatus = inTime.read(5000).status;
    }
    if (midReport == 0 && now >= 6000)
      midReport =
          post(service.port(), reportBody(QStringLiteral("CrowdMidxxxxxxxxxxxx"), QStringLiteral("9:41850"))).status;
    sleepMs(100);
  }
  // Starting values outside the possible range. If nothing was cut off they remain, and the check
  // on first passes by itself; the count in cut is what fails then.
  qint64 first = 1 << 30, last = -1;
  int got408 = 0;
  for (Slow& s : slow) {
    if (s.closedAt < 0) continue;
    first = std::min(first, s.closedAt);
    last = std::max(last, s.closedAt);
    // The reply was left unread during the loop, so it can still be fetched here after the service
    // has closed its end.
    got408 += s.c->read(1, false).status == 408;
  }
  const auto cut = std::count_if(slow.begin(), slow.end(), [](const Slow& s) { return s.closedAt >= 0; });
  std::printf(
      "slow senders: %lld of %zu cut off between %lld and %lld ms (%d told 408); idle connection closed at %lld ms; "
      "steady connection %d of %d answered; slow in-time request %d; a report meanwhile %d\n",
      static_cast<long long>(cut), slow.size(), static_cast<long long>(first), static_cast<long long>(last), got408,
      static_cast<long long>(idleClosedAt), steadyOk, steadySent, inTimeStatus, midReport);
  EXPECT_EQ(cut, static_cast<long long>(slow.size()));
  EXPECT_GE(first, 8000);  // not before the ten seconds a request may take
  EXPECT_LE(last, 13000);
  EXPECT_EQ(got408, static_cast<int>(slow.size()));
  EXPECT_GE(idleClosedAt, 4000);
  EXPECT_LE(idleClosedAt, 7500);
  EXPECT_EQ(steadyOk, steadySent);
  EXPECT_FALSE(steady.closedByPeer(1));
  EXPECT_EQ(inTimeStatus, 200);
  EXPECT_EQ(midReport, 200);
  EXPECT_EQ(service.stop(), 0);
  EXPECT_EQ(service.errors().toStdString(), "");
}

TEST(Crowd, LoopingReportReadersLeaveIntakeGoing) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  {
    // Stopped again before seeding, so the service is not using the database while the test writes
    // to it directly.
    ServiceProcess first(db);  // makes the schema
    ASSERT_TRUE(first.start()) << first.output().toStdString();
    ASSERT_EQ(first.stop(), 0);
  }
  constexpr int kSeed = 100000;
  {
    QSqlDatabase seed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crowd-seed"));
    seed.setDatabaseName(db);
    ASSERT_TRUE(seed.open());
    QSqlQuery q(seed);
    // One transaction for all rows; otherwise SQLite would commit each of the 100000 inserts
    // separately, which is far slower.
    ASSERT_TRUE(seed.transaction());
    ASSERT_TRUE(
        q.prepare(QStringLiteral("INSERT INTO reports (received_at, session_key, game_id, work_id, line) VALUES "
                                 "('2027-01-01T00:00:00.000Z', ?, 7, ?, ?)")));
    for (int i = 0; i < kSeed; ++i) {
      // 5000 different keys of 20 characters, each used for 20 rows. Row 451 gets work 2 and the
      // line "21550_52510_61520"; rows whose number divides by 7 carry a further "_" part.
      q.bindValue(0, QStringLiteral("Seed%1").arg(i % 5000, 16, 10, QChar('0')));
      q.bindValue(1, i % 50 + 1);
      q.bindValue(2, QString::number(i % 9 + 1) + QString::number(i / 50 % 9 + 1) + QStringLiteral("550_52510_61520") +
                         (i % 7 ? QString() : QStringLiteral("_%1").arg(i % 997)));
      ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(seed.commit());
    // Drops the prepared statement before the connection closes. The inner scope then ends the
    // last handle, which Qt requires before removeDatabase() on that name.
    q = QSqlQuery();
    seed.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("crowd-seed"));

  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  constexpr int kPosters = 4, kReaders = 8, kPhaseMs = 3000;
  std::atomic<int> acked{0};
  // Runs the clients for one period and reports their counts. The threads use stop, p and r by
  // reference, so they must all be joined before the lambda returns.
  auto phase = [&](bool withReaders, int* posts, int* reads) {
    std::atomic<bool> stop{false};
    std::atomic<int> p{0}, r{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPosters; ++i) {
      threads.emplace_back([&, i] {
        Connection c(service.port());
        for (int n = 0; !stop && n < 1000000; ++n) {
          // Counts only after a 200. A request under way when stop is set is still read to its
          // reply, so the total can be compared exactly with the stored rows.
          if (!c.send(reportRequest(i * 1000 + n)) || c.read(5000).status != 200) return;
          ++p;
        }
      });
    }
    for (int i = 0; withReaders && i < kReaders; ++i) {
      threads.emplace_back([&] {
        Connection c(service.port());
        for (int n = 0; !stop && n < 1000000; ++n) {
          if (!c.send("GET /reports.json HTTP/1.1\r\nHost: x\r\n\r\n")) return;
          const Reply reply = c.read(15000);
          // Requiring "works" in the body keeps an empty or cut-short page from counting as a
          // read.
          if (reply.status != 200 || !reply.body.contains("\"works\"")) return;
          ++r;
        }
      });
    }
    sleepMs(kPhaseMs);
    stop = true;
    for (std::thread& t : threads) t.join();
    *posts = p;
    *reads = r;
    acked += p;
  };
  int alonePosts = 0, aloneReads = 0, busyPosts = 0, busyReads = 0;
  // The run without readers sets the baseline for the second one. Both use the same service and
  // database, so the readers are the main difference.
  phase(false, &alonePosts, &aloneReads);
  phase(true, &busyPosts, &busyReads);
  std::printf(
      "%d stored reports: intake %.0f/s alone, %.0f/s while %d clients loop on /reports.json (%.1f reads/s), "
      "%d posting clients\n",
      kSeed, alonePosts * 1000.0 / kPhaseMs, busyPosts * 1000.0 / kPhaseMs, kReaders, busyReads * 1000.0 / kPhaseMs,
      kPosters);
  // Without this, a baseline of 0 would satisfy the ratio check below.
  EXPECT_GT(alonePosts, 0);
  EXPECT_GT(busyReads, 0);
  // Starved would be a few a second (so it was: 4/s beside 4,341/s alone);
  // a tenth leaves room for a loaded machine.
  EXPECT_GE(busyPosts * 10, alonePosts);
  EXPECT_EQ(service.stop(), 0);
  // Every acknowledged report from both runs is stored exactly once on top of the seed: a lost row
  // and a duplicate both break the equality.
  EXPECT_EQ(storedReports(db), kSeed + acked.load());
}
