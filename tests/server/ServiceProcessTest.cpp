// The real velmora-services process on a free port of 127.0.0.1, its database
// a SQLite file on disk or a database on the tests' own PostgreSQL: concurrent
// posts, group commit, refused input, SIGKILL and SIGTERM mid-stream, the
// database going away, two services on one database, the pages, and the app's
// own HTTP client and report sender end to end.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "TestHttp.h"
#include "TestPostgres.h"
#include "content/WorkData.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "server/Pages.h"
#include "services/MgrConnectMc.h"
#include "vqt/Services.h"

using namespace testhttp;
using testdb::Db;

namespace {

// The number is padded to two digits and the whole cut to 20 characters, the length of a session
// key: client 7 becomes Client07 followed by x's.
QString clientKey(int client) {
  return QStringLiteral("Client%1xxxxxxxxxxxxx").arg(client, 2, 10, QChar('0')).left(20);
}

// A distinct well-formed value for each n below 50 * 81.
QString valueFor(int n) {
  // The remainder picks the work and the quotient the first two digits of the line. For n = 1234
  // the work is 35 and sq is 24, giving 7 and 3: "35:73550_52510_61520".
  const int work = n % 50 + 1, sq = n / 50;
  return QString::number(work) + QLatin1Char(':') + QString::number(sq % 9 + 1) + QString::number(sq / 9 % 9 + 1) +
         QStringLiteral("550_52510_61520");
}

// The peak resident memory of a process, from /proc.
qint64 peakMemoryKiB(qint64 pid) {
  // VmHWM is the high-water mark and does not drop when memory is freed, so a brief spike still
  // shows afterwards. Returns -1 if the process is gone or the entry is missing.
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The same tests on both engines: a SQLite file in a temporary folder, or a
// database of its own on the tests' PostgreSQL cluster.
enum class Backend { Sqlite, Postgres };

class OnEachBackend : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (pg()) {
      QString why;
      cluster_ = testpg::Cluster::get(&why);
      ASSERT_NE(cluster_, nullptr) << why.toStdString();
    }
  }
  bool pg() const { return GetParam() == Backend::Postgres; }
  // A new, empty reports database.
  QString newDb() {
    return pg() ? cluster_->newDatabase() : dir_.filePath(QStringLiteral("r%1.sqlite").arg(++serial_));
  }
  // What a service printed never holds the database password.
  static void expectNoPassword(ServiceProcess& s) {
    EXPECT_FALSE(s.output().contains(testpg::Cluster::password()));
    EXPECT_FALSE(s.errors().contains(testpg::Cluster::password()));
  }
  QTemporaryDir dir_;
  testpg::Cluster* cluster_ = nullptr;
  int serial_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, OnEachBackend, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                           return std::string(i.param == Backend::Sqlite ? "SQLite" : "PostgreSQL");
                         });

// Posts `each` reports from each of `clients` threads at once; the replies' statuses by count, and the
// "key|value" of every acknowledged one.
struct Load {
  std::map<int, int> statuses;
  std::multiset<std::string> acked;
};
Load postAtOnce(quint16 port, int clients, int each, int firstClient = 0,
                const std::function<QString(int client, int i)>& value = {}) {
  Load out;
  std::mutex m;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      for (int i = 0; i < each; ++i) {
        const QString key = clientKey(firstClient + c);
        const QString v = value ? value(c, i) : valueFor(i);
        const int status = post(port, reportBody(key, v)).status;
        std::lock_guard lock(m);
        ++out.statuses[status];
        if (status == 200) out.acked.insert((key + '|' + v).toStdString());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return out;
}

int linesContaining(const QString& text, const QString& what) {
  int n = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.contains(what)) ++n;
  return n;
}
// A small tmpfs mounted on a folder for one test: a disk that fills up, or
// is made read-only, under a real SQLite file.
class Tmpfs {
 public:
  Tmpfs(const QString& dir, int kib)
      : dir_(dir.toLocal8Bit()), options_("size=" + QByteArray::number(kib) + "k,mode=0700") {
    ok_ = ::mount("tmpfs", dir_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options_.constData()) == 0;
    if (!ok_) why_ = std::strerror(errno);
  }
  ~Tmpfs() {
    if (ok_) ::umount2(dir_.constData(), MNT_DETACH);
  }
  bool ok() const { return ok_; }
  std::string why() const { return why_; }
  bool makeReadOnly() {
    return ::mount(nullptr, dir_.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   options_.constData()) == 0;
  }
  // Takes every free byte with one file; false if the disk did not fill within `limit` bytes.
  bool fill(const QString& file, qint64 limit = 64 << 20) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray block(4096, 'x');
    for (qint64 written = 0; written < limit; written += block.size())
      if (f.write(block) != block.size() || !f.flush()) return true;
    return false;
  }

 private:
  QByteArray dir_, options_;
  bool ok_ = false;
  std::string why_;
};

const QString kStoppedLine = QStringLiteral("reports are not being stored");
const QString kResumedLine = QStringLiteral("storing reports again");

}  // namespace

TEST_P(OnEachBackend, ConcurrentReportsAreEachStoredOnce) {
  const QString db = newDb();
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();

  constexpr int kClients = 8, kEach = 125;
  std::atomic<int> ok{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kEach; ++i)
        if (post(service.port(), reportBody(clientKey(c), valueFor(i))).status == 200) ++ok;
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(ok.load(), kClients * kEach);

  const Reply json = get(service.port(), "/reports.json");
  ASSERT_EQ(json.status, 200);
  qint64 total = 0;
  for (const QJsonValue& w : QJsonDocument::fromJson(json.body).object().value("works").toArray())
    total += w.toObject().value("reports").toInteger();
  EXPECT_EQ(total, kClients * kEach);
  EXPECT_EQ(service.stop(), 0);  // a clean exit on SIGTERM (and, in the sanitizer build, no report)

  Db check(db);
  std::multiset<std::string> expected;
  for (int c = 0; c < kClients; ++c)
    for (int i = 0; i < kEach; ++i) expected.insert((clientKey(c) + '|' + valueFor(i)).toStdString());
  EXPECT_EQ(check.rows(), expected);
  EXPECT_EQ(check.countsDisagree(), "");
  if (!pg()) {
    EXPECT_EQ(check.one(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  }
  // Every row has the time it came in.
  EXPECT_EQ(
      check.one(QStringLiteral("SELECT COUNT(*) FROM reports WHERE received_at NOT LIKE '20__-__-__T__:__:__.___Z'"))
          .toInt(),
      0);
}

TEST_P(OnEachBackend, EachBadInputGets400AndStoresNothing) {
  const QString db = newDb();
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  for (const auto& [name, body] : velmora::server::testing::badBodies()) {
    const Reply r = post(service.port(), body);
    EXPECT_EQ(r.status, 400) << name << ": " << r.body.toStdString();
  }
  // The wrong method on the endpoint, and a form posted elsewhere.
  EXPECT_EQ(get(service.port(), "/check/collections/data?1").status, 405);
  EXPECT_EQ(request(service.port(), "POST", "/reports", reportBody(clientKey(1), valueFor(1))).status, 405);
  EXPECT_EQ(request(service.port(), "POST", "/check/collections/data/x", reportBody(clientKey(1), valueFor(1))).status,
            404);
  // A body far over the limit is cut off as it comes, not read into memory first.
  const qint64 before = peakMemoryKiB(service.pid());
  const Reply huge = post(service.port(), QByteArray(32 << 20, 'a'));
  EXPECT_EQ(huge.status, 400) << huge.body.toStdString();
  EXPECT_LT(peakMemoryKiB(service.pid()) - before, 8 << 10);
  // Still serving, and only the one good report lands.
  EXPECT_EQ(post(service.port(), reportBody(clientKey(1), valueFor(1))).status, 200);
  EXPECT_EQ(service.stop(), 0);
  Db check(db);
  EXPECT_EQ(check.one(QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), 1);
  EXPECT_EQ(check.countsDisagree(), "");
}

TEST_P(OnEachBackend, KilledMidStreamKeepsEveryAcknowledgedReport) {
  const QString db = newDb();
  std::mutex m;
  std::set<std::string> acked;
  int sent = 0;
  for (int round = 0; round < 3; ++round) {
    ServiceProcess service(db);
    ASSERT_TRUE(service.start()) << "round " << round << ": " << service.output().toStdString();
    std::atomic<bool> dead{false};
    std::atomic<int> roundAcks{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 16; ++c) {
      clients.emplace_back([&, c] {
        for (int i = 0; !dead; ++i) {
          const QString key = clientKey(round * 20 + c);
          const QString value = valueFor(i % 4000);
          {
            std::lock_guard lock(m);
            ++sent;
          }
          const Reply r = request(service.port(), "POST", "/check/collections/data?7", reportBody(key, value),
                                  "application/x-www-form-urlencoded", 3000);
          if (r.status == 200) {
            std::lock_guard lock(m);
            acked.insert((key + '|' + value + '#' + QString::number(i)).toStdString());
            ++roundAcks;
          } else if (r.status != 0) {
            ADD_FAILURE() << "status " << r.status;
            return;
          }
        }
      });
    }
    QElapsedTimer t;
    t.start();
    while (roundAcks < 150 && t.elapsed() < 30000 && !::testing::Test::HasFailure())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    service.kill9();  // clients are in the middle of their posts
    dead = true;
    for (std::thread& th : clients) th.join();
    ASSERT_GE(roundAcks.load(), 150);
  }
  // Restart: the service opens the database and serves.
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  EXPECT_EQ(get(service.port(), "/reports").status, 200);
  service.stop();

  Db check(db);
  if (!pg()) {
    EXPECT_EQ(check.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  }
  EXPECT_EQ(check.countsDisagree(), "");
  // Every acknowledged report is there; a post cut off by the kill may or may not be.
  std::multiset<std::string> rows = check.rows();
  std::map<std::string, int> need;
  for (const std::string& a : acked) ++need[a.substr(0, a.find('#'))];
  for (const auto& [row, n] : need) EXPECT_GE(static_cast<int>(rows.count(row)), n) << row;
  EXPECT_GE(rows.size(), acked.size());
  // Stored but never answered: at most the 16 posts in flight at each kill.
  EXPECT_LE(rows.size(), acked.size() + 16 * 3);
  EXPECT_LE(static_cast<int>(rows.size()), sent);
}

TEST(ServiceProcess, BannerAndItsLinksAreServedPages) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  const Reply banner = get(service.port(), velmora::server::kBannerPath);
  ASSERT_EQ(banner.status, 200);
  EXPECT_TRUE(banner.head.contains("Content-Type: text/html; charset=utf-8")) << banner.head.toStdString();
  EXPECT_TRUE(banner.head.contains("Content-Security-Policy: default-src 'none'"));
  EXPECT_TRUE(banner.body.contains("<svg"));
  // Every link on the banner is a page of ours, in Japanese.
  QStringList links;
  const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
  // captured(1) is the text between the quotes of each href.
  for (auto it = href.globalMatch(QString::fromUtf8(banner.body)); it.hasNext();) links << it.next().captured(1);
  ASSERT_GE(links.size(), 2);
  for (const QString& link : links) {
    // A leading slash makes the link a path on this service, which can be requested as it stands.
    ASSERT_TRUE(link.startsWith(QLatin1Char('/'))) << link.toStdString();
    const Reply page = get(service.port(), link.toUtf8());
    EXPECT_EQ(page.status, 200) << link.toStdString();
    EXPECT_TRUE(page.body.contains("lang=\"ja\"")) << link.toStdString();
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(QString::fromUtf8("詰将棋"))) << link.toStdString();
  }
  EXPECT_EQ(get(service.port(), "/nothing-here").status, 404);
  // Dot segments must not lead out to a file on the disk; the path is simply unknown.
  EXPECT_EQ(get(service.port(), "/trelkan/advertises/display_sorvik1/../../../etc/passwd").status, 404);
}

TEST_P(OnEachBackend, ReportsShowAPostedLine) {
  ServiceProcess service(newDb());
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  // One line three times by two players, another once.
  for (const QString& key : {clientKey(1), clientKey(2), clientKey(1)})
    ASSERT_EQ(post(service.port(), reportBody(key, QStringLiteral("3:01940_93940_41850"))).status, 200);
  ASSERT_EQ(post(service.port(), reportBody(clientKey(3), QStringLiteral("3:41850"))).status, 200);

  const Reply page = get(service.port(), "/reports");
  ASSERT_EQ(page.status, 200);
  const QString html = QString::fromUtf8(page.body);
  EXPECT_TRUE(html.contains(QString::fromUtf8("第3問　") + velmora::server::workTitle(3)));
  const qsizetype first =
      html.indexOf(QString::fromUtf8("<span>▲９四歩</span> <span>△同玉</span> <span>▲８五馬</span>"));
  const qsizetype second = html.indexOf(QString::fromUtf8("<div class=\"moves\"><span>▲８五馬</span></div>"));
  ASSERT_GE(first, 0) << html.toStdString();
  EXPECT_GT(second, first);  // the line reported most often comes first
  EXPECT_TRUE(
      html.contains(QStringLiteral("01940_93940_41850</div></td><td class=\"n\">3</td><td class=\"n\">2</td>")));
  EXPECT_FALSE(html.contains(clientKey(1)));  // report keys are never shown

  const QJsonObject json = QJsonDocument::fromJson(get(service.port(), "/reports.json").body).object();
  const QJsonObject work = json.value("works").toArray().at(0).toObject();
  EXPECT_EQ(work.value("work_id").toInt(), 3);
  EXPECT_EQ(work.value("reports").toInt(), 4);
  const QJsonObject top = work.value("top_lines").toArray().at(0).toObject();
  EXPECT_EQ(top.value("value").toString(), QStringLiteral("3:01940_93940_41850"));
  EXPECT_EQ(top.value("reports").toInt(), 3);
  EXPECT_EQ(top.value("players").toInt(), 2);
}

TEST(ServiceProcess, TheAppsSenderReportsAWrongLineEndToEnd) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();

  // The app's report path: MgrConnectMc over the real Qt HTTP client, with
  // the collection host set as the app reads it.
  rt::testing::TestServices t;
  vqt::QtHttpClient http(5000);
  rt::Services s = t.services();
  // Replaces the test double, so the report really goes over the network to the service.
  s.http = &http;
  t.settings.set("collection_host", "127.0.0.1:" + std::to_string(service.port()));
  velmora::SavedProgress saved(t.stores, &t.random);
  velmora::MgrConnectMc sender(s, saved);
  // Work 1's first explained wrong line, as the board reports it.
  const std::string line = velmora::WorkData::missAnswerCsv[0].at(0);
  sender.sendData("1:" + line);

  QString seen;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000) {
    // The Qt client works through this thread's event loop, so without this call the post would
    // make no progress.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The page is asked only once the post is finished, as get() would hold up the event loop
    // meanwhile.
    if (http.pending() != 0) continue;
    const QJsonArray works =
        QJsonDocument::fromJson(get(service.port(), "/reports.json").body).object().value("works").toArray();
    if (!works.isEmpty()) {
      seen = works.at(0).toObject().value("top_lines").toArray().at(0).toObject().value("value").toString();
      break;
    }
  }
  // After 10 seconds without a report seen is still empty, so the test fails here and does not
  // hang.
  EXPECT_EQ(seen.toStdString(), "1:" + line);
}

TEST_P(OnEachBackend, ReportsArrivingDuringACommitShareTheNext) {
  const QString db = newDb();
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  const Load load = postAtOnce(service.port(), 64, 20);
  EXPECT_EQ(load.statuses, (std::map<int, int>{{200, 64 * 20}}));
  EXPECT_EQ(service.stop(), 0);
  Db check(db);
  EXPECT_EQ(check.rows(), load.acked);
  EXPECT_EQ(check.countsDisagree(), "");
  // PostgreSQL marks each row with the transaction that wrote it: with 64
  // clients waiting on their answers, commits hold many reports each.
  if (pg()) {
    const qint64 transactions =
        check.one(QStringLiteral("SELECT COUNT(DISTINCT xmin::text) FROM reports")).toLongLong();
    EXPECT_GT(transactions, 0);
    EXPECT_LT(transactions, 64 * 20 / 4);
  }
}

// A report the database refuses fails its whole transaction: every report in
// it is answered 503 and none is stored; the next transactions store again.
TEST_P(OnEachBackend, AFailedCommitAnswersEveryReportInIt503AndStoresNone) {
  const QString db = newDb();
  ServiceProcess service(db);
  service.captureErrors();
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  const QString poison = QStringLiteral("3:11111");
  {
    Db admin(db);
    if (pg()) {
      ASSERT_TRUE(
          admin.exec(QStringLiteral("CREATE FUNCTION poison() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                                    " IF NEW.line = '11111' THEN RAISE EXCEPTION 'poisoned'; END IF;"
                                    " RETURN NEW; END $$")));
      ASSERT_TRUE(admin.exec(
          QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON reports FOR EACH ROW EXECUTE FUNCTION poison()")));
    } else {
      ASSERT_TRUE(
          admin.exec(QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON reports WHEN NEW.line = '11111'"
                                    " BEGIN SELECT RAISE(ABORT, 'poisoned'); END")));
    }
  }
  // Client 0 sends the refused line every fifth report, among 15 others' good ones.
  const Load load = postAtOnce(service.port(), 16, 40, 0, [&](int client, int i) {
    return client == 0 && i % 5 == 0 ? poison : valueFor(client * 40 + i);
  });
  for (const auto& [status, n] : load.statuses) EXPECT_TRUE(status == 200 || status == 503) << status;
  EXPECT_GE(load.statuses.at(503), 8);  // at least every poisoned one
  for (const std::string& a : load.acked) EXPECT_EQ(a.find(poison.toStdString()), std::string::npos);
  EXPECT_EQ(service.stop(), 0);
  Db check(db);
  EXPECT_EQ(check.rows(), load.acked);  // a report answered 503 was not stored, nor a 200 lost
  EXPECT_EQ(check.countsDisagree(), "");
  // Each failure is one outage that ended with the next commit.
  const int stopped = linesContaining(service.errors(), kStoppedLine);
  EXPECT_GE(stopped, 1);
  EXPECT_LE(stopped, 8);
  EXPECT_EQ(linesContaining(service.errors(), kResumedLine), stopped) << service.errors().toStdString();
  expectNoPassword(service);
}

// A report arriving as the service is told to stop is either stored and
// acknowledged, or refused; never acknowledged and lost.
TEST_P(OnEachBackend, StoppingUnderLoadLosesNoAcknowledgedReport) {
  const QString db = newDb();
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  std::mutex m;
  std::multiset<std::string> acked;
  std::atomic<int> acks{0}, refusedAfterStop{0};
  std::atomic<bool> stopped{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < 16; ++c) {
    clients.emplace_back([&, c] {
      QElapsedTimer clock;
      clock.start();
      for (int i = 0; clock.elapsed() < 30000; ++i) {
        const QString value = valueFor(i % 4000);
        const int status = request(service.port(), "POST", "/check/collections/data?7", reportBody(clientKey(c), value),
                                   "application/x-www-form-urlencoded", 5000)
                               .status;
        if (status == 200) {
          std::lock_guard lock(m);
          acked.insert((clientKey(c) + '|' + value).toStdString());
          ++acks;
        } else if (stopped) {
          ++refusedAfterStop;
          return;  // refused or cut off: the service is going
        } else {
          ADD_FAILURE() << "status " << status;
          return;
        }
      }
    });
  }
  QElapsedTimer t;
  t.start();
  while (acks < 300 && t.elapsed() < 30000 && !::testing::Test::HasFailure())
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  stopped = true;
  EXPECT_EQ(service.stop(), 0);  // SIGTERM with reports in flight: a clean exit
  for (std::thread& th : clients) th.join();
  ASSERT_GE(acks.load(), 300);
  Db check(db);
  const std::multiset<std::string> rows = check.rows();
  for (const std::string& a : acked) EXPECT_GE(rows.count(a), acked.count(a)) << a;
  // Stored but never answered: at most the posts in flight when it stopped.
  EXPECT_LE(rows.size(), acked.size() + 16);
  EXPECT_EQ(check.countsDisagree(), "");
}

TEST_P(OnEachBackend, ADatabaseOfANewerServiceIsRefusedAtStart) {
  const QString db = newDb();
  {
    ServiceProcess first(db);
    ASSERT_TRUE(first.start()) << first.output().toStdString();
    ASSERT_EQ(post(first.port(), reportBody(clientKey(1), valueFor(1))).status, 200);
  }
  // Started again, it opens its own database as it left it.
  {
    ServiceProcess again(db);
    ASSERT_TRUE(again.start()) << again.output().toStdString();
    ASSERT_EQ(post(again.port(), reportBody(clientKey(1), valueFor(2))).status, 200);
  }
  {
    Db admin(db);
    EXPECT_EQ(admin.one(QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(), 1);
    EXPECT_EQ(admin.one(QStringLiteral("SELECT version FROM schema_version")).toInt(), 2);
    admin.exec(QStringLiteral("UPDATE schema_version SET version = 99"));
  }
  ServiceProcess newer(db);
  newer.captureErrors();
  EXPECT_FALSE(newer.start());
  EXPECT_EQ(newer.stop(), -1);
  EXPECT_TRUE(newer.errors().contains(QStringLiteral("made by a newer velmora-services (schema 99")))
      << newer.errors().toStdString();
  Db check(db);
  EXPECT_EQ(check.one(QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), 2);
}

// One outage of a running service, the `round`th: a few reports stored, then
// `cut` takes the database away (giving the reports acknowledged meanwhile):
// every report gets 503, one line says so, the banner pages are still served;
// `mend` brings it back, and the next report is stored, with one line saying
// so. Adds the acknowledged reports to `acked`.
static void oneOutage(ServiceProcess& service, int round, int& acked, const std::function<int()>& cut,
                      const std::function<bool()>& mend) {
  int warm = 0;
  for (int i = 0; i < 10; ++i) warm += post(service.port(), reportBody(clientKey(round), valueFor(i))).status == 200;
  EXPECT_EQ(warm, 10);
  acked += warm + cut();
  // The same report each time: on a full disk a smaller one might still fit.
  const QByteArray body = reportBody(clientKey(round), valueFor(100 + round));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(post(service.port(), body).status, 503);
  EXPECT_EQ(get(service.port(), velmora::server::kBannerPath).status, 200);
  EXPECT_EQ(linesContaining(service.errors(), kStoppedLine), round + 1) << service.errors().toStdString();
  ASSERT_TRUE(mend());
  EXPECT_EQ(post(service.port(), body).status, 200);
  ++acked;
  EXPECT_EQ(linesContaining(service.errors(), kResumedLine), round + 1) << service.errors().toStdString();
}

// PostgreSQL stopped mid-run and started again, twice.
TEST(Outage, PostgresStoppedAndStartedAgain) {
  QString why;
  testpg::Cluster* cluster = testpg::Cluster::get(&why);
  ASSERT_NE(cluster, nullptr) << why.toStdString();
  const QString db = cluster->newDatabase();
  ServiceProcess service(db);
  service.captureErrors();
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  int acked = 0;
  for (int round = 0; round < 2; ++round) {
    const auto cut = [&] {
      EXPECT_TRUE(cluster->stop());
      EXPECT_EQ(get(service.port(), "/reports.json").status, 503);
      return 0;
    };
    oneOutage(service, round, acked, cut, [&] { return cluster->start(); });
    EXPECT_EQ(get(service.port(), "/reports.json").status, 200);
  }
  EXPECT_FALSE(service.errors().contains(testpg::Cluster::password()));
  EXPECT_EQ(service.stop(), 0);
  Db check(db);
  EXPECT_EQ(check.one(QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), acked);
  EXPECT_EQ(check.countsDisagree(), "");
}

// Two services on one PostgreSQL, each posted to: every report is in either's
// /reports.json, once.
TEST(Scale, TwoServicesShareOnePostgres) {
  QString why;
  testpg::Cluster* cluster = testpg::Cluster::get(&why);
  ASSERT_NE(cluster, nullptr) << why.toStdString();
  const QString db = cluster->newDatabase();
  ServiceProcess a(db), b(db);
  ASSERT_TRUE(a.start()) << a.output().toStdString();
  ASSERT_TRUE(b.start()) << b.output().toStdString();
  ASSERT_NE(a.port(), b.port());
  // Both at once, on the same lines, so their counts' rows are contended.
  Load la, lb;
  std::thread ta([&] { la = postAtOnce(a.port(), 8, 50, 0); });
  std::thread tb([&] { lb = postAtOnce(b.port(), 8, 50, 8); });
  ta.join();
  tb.join();
  EXPECT_EQ(la.statuses, (std::map<int, int>{{200, 400}}));
  EXPECT_EQ(lb.statuses, (std::map<int, int>{{200, 400}}));
  for (ServiceProcess* s : {&a, &b}) {
    const QJsonArray works =
        QJsonDocument::fromJson(get(s->port(), "/reports.json").body).object().value("works").toArray();
    qint64 total = 0;
    for (const QJsonValue& w : works) {
      total += w.toObject().value("reports").toInteger();
      // Each of the 16 clients sent each of its work's lines once.
      for (const QJsonValue& line : w.toObject().value("top_lines").toArray()) {
        EXPECT_EQ(line.toObject().value("reports").toInt(), 16);
        EXPECT_EQ(line.toObject().value("players").toInt(), 16);
      }
    }
    EXPECT_EQ(total, 800);
  }
  Db check(db);
  std::multiset<std::string> all = la.acked;
  all.insert(lb.acked.begin(), lb.acked.end());
  EXPECT_EQ(check.rows(), all);
  EXPECT_EQ(check.countsDisagree(), "");
}

TEST(Scale, AnAddressWithAPasswordIsRefusedWithoutEchoingIt) {
  ServiceProcess service(QStringLiteral("postgresql://someone:Secret-Word-9@127.0.0.1:1/reports"));
  service.captureErrors();
  EXPECT_FALSE(service.start());
  EXPECT_EQ(service.stop(), -1);
  EXPECT_TRUE(service.errors().contains(QStringLiteral("PGPASSWORD"))) << service.errors().toStdString();
  EXPECT_FALSE(service.errors().contains(QStringLiteral("Secret-Word-9")));
  EXPECT_FALSE(service.output().contains(QStringLiteral("Secret-Word-9")));
}

// The SQLite file's disk fills up mid-run, twice.
TEST(Outage, SqliteOnAFullDisk) {
  QTemporaryDir dir;
  Tmpfs disk(dir.path(), 2048);
  if (!disk.ok()) GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.why() << "); needs root with CAP_SYS_ADMIN";
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  const QString filler = dir.filePath(QStringLiteral("filler"));
  ServiceProcess service(db);
  service.captureErrors();
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  int acked = 0;
  for (int round = 0; round < 2; ++round) {
    const auto fill = [&] {
      EXPECT_TRUE(disk.fill(filler));
      // The journal may still have room for a few.
      const QByteArray body = reportBody(clientKey(round), valueFor(100 + round));
      int status = 200, stored = 0;
      for (int i = 0; i < 2000 && status == 200; ++i) {
        status = post(service.port(), body).status;
        stored += status == 200;
      }
      EXPECT_EQ(status, 503);
      return stored;
    };
    oneOutage(service, round, acked, fill, [&] { return QFile::remove(filler); });
  }
  EXPECT_EQ(service.stop(), 0);
  Db check(db);
  EXPECT_EQ(check.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  EXPECT_EQ(check.one(QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), acked);
  EXPECT_EQ(check.countsDisagree(), "");
}

// A database the service can open but not write is refused at start, with
// the reason, rather than answering every report 503.
TEST(Outage, AnUnwritableSqliteFileIsRefusedAtStart) {
  QTemporaryDir dir;
  Tmpfs disk(dir.path(), 2048);
  if (!disk.ok()) GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.why() << "); needs root with CAP_SYS_ADMIN";
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  {
    ServiceProcess first(db);
    ASSERT_TRUE(first.start()) << first.output().toStdString();
    ASSERT_EQ(post(first.port(), reportBody(clientKey(1), valueFor(1))).status, 200);
  }
  ASSERT_TRUE(disk.makeReadOnly());
  ServiceProcess service(db);
  service.captureErrors();
  EXPECT_FALSE(service.start());
  const QString errors = service.errors();
  EXPECT_TRUE(errors.contains(QStringLiteral("velmora-services: cannot open ") + db + QStringLiteral(": ")) ||
              errors.contains(QStringLiteral("velmora-services: cannot write ") + db + QStringLiteral(": ")))
      << errors.toStdString();
  EXPECT_EQ(linesContaining(errors, QStringLiteral("velmora-services")), 1) << errors.toStdString();
}

// A database of the first version (rows, no counts) opens with its counts made.
TEST(Outage, ADatabaseOfTheFirstVersionGetsItsCounts) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  {
    Db old(db);
    ASSERT_TRUE(
        old.exec(QStringLiteral("CREATE TABLE reports (id INTEGER PRIMARY KEY, received_at TEXT NOT NULL,"
                                " session_key TEXT NOT NULL, game_id INTEGER NOT NULL,"
                                " work_id INTEGER NOT NULL, line TEXT NOT NULL)")));
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE INDEX reports_by_line ON reports (work_id, line)")));
    for (const char* row : {"('2026-12-01T10:00:00.000Z', 'Client01xxxxxxxxxxxx', 7, 4, '41850')",
                            "('2026-12-02T10:00:00.000Z', 'Client02xxxxxxxxxxxx', 7, 4, '41850')",
                            "('2026-12-03T10:00:00.000Z', 'Client01xxxxxxxxxxxx', 7, 4, '41850')",
                            "('2026-12-04T10:00:00.000Z', 'Client01xxxxxxxxxxxx', 7, 9, '01940_93940_41850')"})
      ASSERT_TRUE(
          old.exec(QStringLiteral("INSERT INTO reports (received_at, session_key, game_id, work_id, line) VALUES ") +
                   QString::fromLatin1(row)));
  }
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  const QJsonArray works =
      QJsonDocument::fromJson(get(service.port(), "/reports.json").body).object().value("works").toArray();
  ASSERT_EQ(works.size(), 2);
  const QJsonObject four = works.at(0).toObject();
  EXPECT_EQ(four.value("work_id").toInt(), 4);
  EXPECT_EQ(four.value("reports").toInt(), 3);
  const QJsonObject top = four.value("top_lines").toArray().at(0).toObject();
  EXPECT_EQ(top.value("reports").toInt(), 3);
  EXPECT_EQ(top.value("players").toInt(), 2);
  EXPECT_EQ(works.at(1).toObject().value("reports").toInt(), 1);
  EXPECT_EQ(post(service.port(), reportBody(clientKey(3), QStringLiteral("4:41850"))).status, 200);
  EXPECT_EQ(service.stop(), 0);
  Db check(db);
  EXPECT_EQ(check.countsDisagree(), "");
  EXPECT_EQ(check.one(QStringLiteral("SELECT version FROM schema_version")).toInt(), 2);
}

// The password reaches the driver from ~/.pgpass (here PGPASSFILE) as from
// PGPASSWORD; with neither the service is refused at start, saying why.
TEST(Scale, ThePasswordComesFromAPasswordFileOrNowhere) {
  QString why;
  testpg::Cluster* cluster = testpg::Cluster::get(&why);
  ASSERT_NE(cluster, nullptr) << why.toStdString();
  const QString db = cluster->newDatabase();
  QTemporaryDir dir;
  const QString passfile = dir.filePath(QStringLiteral("pgpass"));
  {
    QFile f(passfile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                .arg(cluster->port())
                .arg(testpg::Cluster::user(), testpg::Cluster::password())
                .toUtf8());
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);  // libpq ignores a file others can read
  }
  // The children take this process's environment: PGPASSWORD is put back whatever happens.
  struct Restore {
    ~Restore() {
      qputenv("PGPASSWORD", testpg::Cluster::password().toUtf8());
      qunsetenv("PGPASSFILE");
    }
  } restore;
  qunsetenv("PGPASSWORD");
  qputenv("PGPASSFILE", passfile.toLocal8Bit());
  {
    ServiceProcess service(db);
    ASSERT_TRUE(service.start()) << service.output().toStdString();
    EXPECT_EQ(post(service.port(), reportBody(clientKey(1), valueFor(1))).status, 200);
  }
  qputenv("PGPASSFILE", dir.filePath(QStringLiteral("none")).toLocal8Bit());
  ServiceProcess refused(db);
  refused.captureErrors();
  EXPECT_FALSE(refused.start());
  EXPECT_TRUE(refused.errors().contains(QStringLiteral("cannot open postgresql://")) &&
              refused.errors().contains(QStringLiteral("password")))
      << refused.errors().toStdString();
}
