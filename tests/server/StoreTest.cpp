// The report store in this process, on both engines: what submit() promises
// its callers (answers on their thread, once, after the commit; none to a
// caller that is gone; every pending one answered by close()).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "TestPostgres.h"
#include "server/ReportStore.h"

using velmora::server::Report;
using velmora::server::ReportStore;
using velmora::server::StoreOutcome;

namespace {

// Names come out exactly 20 characters long: the pattern gives 22 for a two-digit player and
// left(20) drops the last two, so player 1 becomes "Player01" and twelve x's. Different players
// get different names, which the per-player counts below rely on.
Report report(int player, int work, const QString& line) {
  return {QStringLiteral("Player%1xxxxxxxxxxxxxx").arg(player, 2, 10, QChar('0')).left(20), 7, work, line};
}

// The bool parameter picks the engine: false for a SQLite file, true for PostgreSQL. Each test
// gets a new fixture, so its counts start from an empty database. A failed ASSERT in SetUp() keeps
// the test body from running.
class StoreOnEachBackend : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      QString why;
      testpg::Cluster* cluster = testpg::Cluster::get(&why);
      ASSERT_NE(cluster, nullptr) << why.toStdString();
      db_ = cluster->newDatabase();
    } else {
      db_ = dir_.filePath(QStringLiteral("r.sqlite"));
    }
    QString error;
    ASSERT_TRUE(store_.open(db_, &error)) << error.toStdString();
  }
  // Runs this thread's events until `done` or 20 s.
  static void waitFor(const std::function<bool()>& done) {
    // Answers reach a caller through its thread's event loop, and no loop runs by itself in a
    // test, so this one pumps events. Running out of time is not a failure here: the caller must
    // check its condition afterwards.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Declared before store_ and so destroyed after it: the store is gone before the directory
  // holding the SQLite file is removed.
  QTemporaryDir dir_;
  // Kept so that a test can open the same database again, past the store, and look at the rows
  // directly.
  QString db_;
  ReportStore store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreOnEachBackend, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "PostgreSQL" : "SQLite");
                         });

TEST_P(StoreOnEachBackend, SubmitsFromManyThreadsAreAnsweredOnTheCallersThreadOnce) {
  QObject context;
  std::atomic<int> stored{0}, wrongThread{0};
  constexpr int kThreads = 4, kEach = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while the threads run. The counters and
    // the context are shared by reference and outlive the threads.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        store_.submit(report(t, i % 50 + 1, QStringLiteral("%1%2550").arg(i % 9 + 1).arg(t + 1)),
                      QDateTime::currentDateTimeUtc(), &context, [&](StoreOutcome o) {
                        if (QThread::currentThread() != context.thread()) ++wrongThread;
                        if (o == StoreOutcome::Stored) ++stored;
                      });
    });
  }
  for (std::thread& t : threads) t.join();
  // These events run only after the join, so the answers are handled here, on the thread that owns
  // `context`.
  waitFor([&] { return stored == kThreads * kEach; });
  EXPECT_EQ(stored.load(), kThreads * kEach);
  EXPECT_EQ(wrongThread.load(), 0);
  // No answer twice: nothing more arrives.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(stored.load(), kThreads * kEach);
  EXPECT_EQ(store_.count(), kThreads * kEach);

  // Read from another thread, with its own connection.
  velmora::server::ReportsView view;
  std::thread reader([&] { view = store_.read(3); });
  reader.join();
  ASSERT_TRUE(view.ok);
  // i % 50 + 1 covers works 1 to 50, each sent five times by each of four threads: 20 reports per
  // work, 1000 in all.
  ASSERT_EQ(view.totals.size(), 50);
  qint64 total = 0;
  for (const auto& w : view.totals) total += w.reports;
  EXPECT_EQ(total, kThreads * kEach);
  // Within one work a thread's i values lie 50 apart, so the leading digit never repeats: work 1
  // gets i = 0, 50, 100, 150, 200 and digits 1, 6, 2, 7, 3. The second digit tells the threads
  // apart.
  for (const auto& l : view.lines) EXPECT_EQ(l.players, l.reports);  // each thread sent each line once
  store_.close();
  testdb::Db check(db_);
  EXPECT_EQ(check.countsDisagree(), "");
}

TEST_P(StoreOnEachBackend, ACallerThatIsGoneIsNotAnsweredButItsReportIsStored) {
  int answered = 0;
  {
    // Destroyed before this thread runs any events, so even an answer already queued for it must
    // be dropped.
    QObject gone;
    for (int i = 0; i < 20; ++i)
      store_.submit(report(1, 2, QStringLiteral("11111")), QDateTime::currentDateTimeUtc(), &gone,
                    [&](StoreOutcome) { ++answered; });
  }
  QObject here;
  bool last = false;
  // A marker sent after the others, to a context that lives on; its answer shows that the store
  // has got past them.
  store_.submit(report(2, 2, QStringLiteral("11111")), QDateTime::currentDateTimeUtc(), &here,
                [&](StoreOutcome o) { last = o == StoreOutcome::Stored; });
  waitFor([&] { return last; });
  EXPECT_TRUE(last);
  EXPECT_EQ(answered, 0);
  // 20 identical reports plus the marker: repeats from one player are counted, not merged.
  EXPECT_EQ(store_.count(), 21);
}

TEST_P(StoreOnEachBackend, CloseStoresAndAnswersEverythingPendingThenRefuses) {
  QObject context;
  int stored = 0, failed = 0;
  for (int i = 0; i < 300; ++i)
    store_.submit(report(i % 7, 5, QStringLiteral("%1%2550").arg(i % 9 + 1).arg(i % 8 + 1)),
                  QDateTime::currentDateTimeUtc(), &context,
                  [&](StoreOutcome o) { ++(o == StoreOutcome::Stored ? stored : failed); });
  // No events have run yet, so the answers to the 300 reports are still to be delivered on this
  // thread after close() returns.
  store_.close();
  // A report sent to a closed store still gets its one answer, just not Stored.
  store_.submit(report(1, 5, QStringLiteral("11111")), QDateTime::currentDateTimeUtc(), &context,
                [&](StoreOutcome o) { ++(o == StoreOutcome::Stored ? stored : failed); });
  waitFor([&] { return stored + failed == 301; });
  EXPECT_EQ(stored, 300);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(store_.read(10).ok);
  testdb::Db check(db_);
  EXPECT_EQ(check.one(QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), 300);
  // Every report above names work 5, so its kept total must equal the number of rows.
  EXPECT_EQ(check.one(QStringLiteral("SELECT reports FROM work_totals WHERE work_id = 5")).toInt(), 300);
}

// Threads come and go (and their ids come back): each reads on a connection of its own.
TEST_P(StoreOnEachBackend, ThreadsThatComeAndGoEachRead) {
  QObject context;
  bool stored = false;
  store_.submit(report(1, 7, QStringLiteral("11111")), QDateTime::currentDateTimeUtc(), &context,
                [&](StoreOutcome o) { stored = o == StoreOutcome::Stored; });
  waitFor([&] { return stored; });
  ASSERT_TRUE(stored);
  int ok = 0;
  for (int i = 0; i < 20; ++i) {
    // Joining before the next thread starts lets an id be reused, and lets `ok` be a plain int.
    std::thread reader([&] { ok += store_.read(10).ok && store_.count() == 1; });
    reader.join();
  }
  EXPECT_EQ(ok, 20);
}

TEST(StoreAddress, ReadsBothKindsAndRefusesAPasswordInTheAddress) {
  using velmora::server::StoreAddress;
  StoreAddress a;
  QString error;
  ASSERT_TRUE(velmora::server::parseStoreAddress(QStringLiteral("postgresql://collector@db.internal:6543/reports"), &a,
                                                 &error));
  EXPECT_EQ(a.kind, StoreAddress::Kind::Postgres);
  EXPECT_EQ(a.user, QStringLiteral("collector"));
  EXPECT_EQ(a.host, QStringLiteral("db.internal"));
  EXPECT_EQ(a.port, 6543);
  EXPECT_EQ(a.database, QStringLiteral("reports"));
  ASSERT_TRUE(velmora::server::parseStoreAddress(QStringLiteral("relative/r.sqlite"), &a, &error));
  EXPECT_EQ(a.kind, StoreAddress::Kind::Sqlite);
  // The slash before "relative" shows that a directory was put in front of the given path.
  EXPECT_TRUE(a.path.endsWith(QStringLiteral("/relative/r.sqlite")));
  for (const char* bad :
       {"postgresql://collector:hunter2@db/reports", "postgresql://db/reports", "postgresql://collector@db/",
        "postgresql://collector@db/reports?sslmode=disable", "postgresql://collector@db/a/b", ""}) {
    EXPECT_FALSE(velmora::server::parseStoreAddress(QString::fromLatin1(bad), &a, &error)) << bad;
    // The error text must not repeat the password from the refused address.
    EXPECT_FALSE(error.contains(QStringLiteral("hunter2")));
  }
}

}  // namespace
