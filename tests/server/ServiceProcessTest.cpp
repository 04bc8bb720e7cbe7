// The real velmora-services process on a free port of 127.0.0.1, its database
// on disk: concurrent posts, refused input, SIGKILL mid-stream, the pages, and
// the app's own HTTP client and report sender end to end.

#include <gtest/gtest.h>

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
#include <mutex>
#include <set>
#include <thread>

#include "TestHttp.h"
#include "content/WorkData.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "server/Pages.h"
#include "services/MgrConnectMc.h"
#include "vqt/Services.h"

using namespace testhttp;

namespace {

// Opens the database file directly, as the author's tools would.
class Db {
 public:
  explicit Db(const QString& path) : name_(QStringLiteral("test-%1").arg(++serial)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    db.open();
  }
  ~Db() {
    QSqlDatabase::database(name_).close();
    QSqlDatabase::removeDatabase(name_);
  }
  QVariant one(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    if (!q.exec(sql) || !q.next()) return {};
    return q.value(0);
  }
  // "key|work:line" of every row, with its count.
  std::multiset<std::string> rows() {
    std::multiset<std::string> out;
    QSqlQuery q(QSqlDatabase::database(name_));
    q.exec(QStringLiteral("SELECT session_key, work_id, line FROM reports"));
    while (q.next())
      out.insert((q.value(0).toString() + '|' + q.value(1).toString() + ':' + q.value(2).toString()).toStdString());
    return out;
  }

 private:
  static inline int serial = 0;
  QString name_;
};

QString clientKey(int client) {
  return QStringLiteral("Client%1xxxxxxxxxxxxx").arg(client, 2, 10, QChar('0')).left(20);
}

// A distinct well-formed value for each n below 50 * 81.
QString valueFor(int n) {
  const int work = n % 50 + 1, sq = n / 50;
  return QString::number(work) + QLatin1Char(':') + QString::number(sq % 9 + 1) + QString::number(sq / 9 % 9 + 1) +
         QStringLiteral("550_52510_61520");
}

// The peak resident memory of a process, from /proc.
qint64 peakMemoryKiB(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

}  // namespace

TEST(ServiceProcess, ConcurrentReportsAreEachStoredOnce) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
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
  EXPECT_EQ(check.one(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  // Every row has the time it came in.
  EXPECT_EQ(
      check.one(QStringLiteral("SELECT COUNT(*) FROM reports WHERE received_at NOT LIKE '20__-__-__T__:__:__.___Z'"))
          .toInt(),
      0);
}

TEST(ServiceProcess, EachBadInputGets400AndStoresNothing) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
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
}

TEST(ServiceProcess, KilledMidStreamKeepsEveryAcknowledgedReport) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  std::mutex m;
  std::set<std::string> acked;
  int sent = 0;
  for (int round = 0; round < 3; ++round) {
    ServiceProcess service(db);
    ASSERT_TRUE(service.start()) << "round " << round << ": " << service.output().toStdString();
    std::atomic<bool> dead{false};
    std::atomic<int> roundAcks{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
      clients.emplace_back([&, c] {
        for (int i = 0; !dead; ++i) {
          const QString key = clientKey(round * 10 + c);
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
  EXPECT_EQ(check.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  // Every acknowledged report is there; a post cut off by the kill may or may not be.
  std::multiset<std::string> rows = check.rows();
  std::map<std::string, int> need;
  for (const std::string& a : acked) ++need[a.substr(0, a.find('#'))];
  for (const auto& [row, n] : need) EXPECT_GE(static_cast<int>(rows.count(row)), n) << row;
  EXPECT_GE(rows.size(), acked.size());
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
  for (auto it = href.globalMatch(QString::fromUtf8(banner.body)); it.hasNext();) links << it.next().captured(1);
  ASSERT_GE(links.size(), 2);
  for (const QString& link : links) {
    ASSERT_TRUE(link.startsWith(QLatin1Char('/'))) << link.toStdString();
    const Reply page = get(service.port(), link.toUtf8());
    EXPECT_EQ(page.status, 200) << link.toStdString();
    EXPECT_TRUE(page.body.contains("lang=\"ja\"")) << link.toStdString();
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(QString::fromUtf8("詰将棋"))) << link.toStdString();
  }
  EXPECT_EQ(get(service.port(), "/nothing-here").status, 404);
  EXPECT_EQ(get(service.port(), "/trelkan/advertises/display_sorvik1/../../../etc/passwd").status, 404);
}

TEST(ServiceProcess, ReportsShowAPostedLine) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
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
      html.indexOf(QString::fromUtf8("<span>▲９四歩打</span> <span>△同玉(93)</span> <span>▲８五馬(41)</span>"));
  const qsizetype second = html.indexOf(QString::fromUtf8("<div class=\"moves\"><span>▲８五馬(41)</span></div>"));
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
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (http.pending() != 0) continue;
    const QJsonArray works =
        QJsonDocument::fromJson(get(service.port(), "/reports.json").body).object().value("works").toArray();
    if (!works.isEmpty()) {
      seen = works.at(0).toObject().value("top_lines").toArray().at(0).toObject().value("value").toString();
      break;
    }
  }
  EXPECT_EQ(seen.toStdString(), "1:" + line);
}
