/*
 * Builds one throwaway PostgreSQL cluster per test program and gives tests direct SQL access to
 * report databases, there or in SQLite files. Cluster::get() runs init() on first use and
 * remembers either the instance or the reason it failed. init() makes a folder, a password file
 * and the data files, then starts a watchdog shell and at last the postmaster. newDatabase()
 * returns an address that a Db can open; both connect without naming a password, since init() puts
 * it into the environment.
 */
#include "TestPostgres.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>

#include "server/ReportStore.h"

namespace testpg {

namespace {

// These two are the whole state of get(): both empty means no attempt yet. Nothing locks them, so
// get() is for one thread at a time.
std::unique_ptr<Cluster> instance;
QString failure;

// Stops the cluster when the tests end, whatever their result.
class StopAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { Cluster::shutdown(); }
};
// Runs during static initialisation, before main. GoogleTest takes ownership of the object, so
// nothing here deletes it.
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new StopAtEnd);

// Versions are compared as numbers, because as text 9 would sort after 16. The walk goes from the
// newest down and skips folders without initdb, which may hold client tools only.
QString newestBin() {
  const QDir versions(QStringLiteral("/usr/lib/postgresql"));
  QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  for (auto it = found.crbegin(); it != found.crend(); ++it) {
    const QString bin = versions.filePath(*it + QStringLiteral("/bin"));
    if (QFile::exists(bin + QStringLiteral("/initdb"))) return bin;
  }
  return {};
}

// The probe gives the port back on return, so another process may take it before the postmaster
// does; init() therefore tries up to five times, each with a new port.
quint16 freePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

bool run(const QStringList& command, QString* output, int timeoutMs = 120000) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(command.first(), command.mid(1));
  const bool finished = p.waitForStarted(10000) && p.waitForFinished(timeoutMs);
  // Read after a timeout as well, so the caller can show how far the command got before it is
  // killed.
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  if (!finished) p.kill(), p.waitForFinished(5000);
  return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// A failed init() is not repeated: later calls return null at once with the stored reason, so the
// tests don't each wait through the same failure.
Cluster* Cluster::get(QString* why) {
  if (instance) return instance.get();
  if (failure.isEmpty()) {
    // The constructor is private, which rules out make_unique. If init() fails, c is destroyed
    // here and its destructor removes what was made so far.
    std::unique_ptr<Cluster> c(new Cluster);
    if (c->init(&failure)) instance = std::move(c);
  }
  if (why) *why = failure;
  return instance.get();
}

void Cluster::shutdown() { instance.reset(); }

// Returns a whole command line with the program first, the form run() takes. The "--" ends
// runuser's own options, so a following -D reaches the program.
QStringList Cluster::asOwner(const QString& program, const QStringList& args) const {
  if (!asPostgres_) return QStringList{program} + args;
  QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
  if (runuser.isEmpty()) runuser = QStringLiteral("/usr/sbin/runuser");  // root's PATH may lack sbin
  return QStringList{runuser, QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
}

bool Cluster::pgctl(const QStringList& args, QString* output) {
  return run(asOwner(bin_ + QStringLiteral("/pg_ctl"), QStringList{QStringLiteral("-D"), data_} + args), output);
}

bool Cluster::init(QString* why) {
  bin_ = newestBin();
  if (bin_.isEmpty()) {
    *why = QStringLiteral("PostgreSQL is not installed (bash scripts/setup.sh installs it)");
    return false;
  }
  // PostgreSQL refuses to run as root: then the cluster belongs to the postgres user, in a folder
  // it can reach (a TMPDIR of root's own may not be).
  asPostgres_ = ::geteuid() == 0;
  const QDir temp = asPostgres_ ? QDir(QStringLiteral("/tmp")) : QDir::temp();
  QByteArray folder = temp.filePath(QStringLiteral("velmora-pg-XXXXXX")).toLocal8Bit();
  // mkdtemp replaces the X's in folder's own bytes, so folder holds the real name afterwards. The
  // new folder is open to its owner only.
  if (!::mkdtemp(folder.data())) {
    *why = QStringLiteral("cannot make a temporary folder");
    return false;
  }
  // Set only once the folder exists: from here on the destructor deletes it, whichever way init()
  // ends.
  root_ = QString::fromLocal8Bit(folder);
  data_ = root_ + QStringLiteral("/data");
  log_ = root_ + QStringLiteral("/postgres.log");
  const QString pwfile = root_ + QStringLiteral("/pw");
  {
    // The block closes the file, and so flushes the password, before initdb reads it.
    QFile f(pwfile);
    if (!f.open(QIODevice::WriteOnly) || f.write(password().toUtf8() + '\n') < 0) {
      *why = QStringLiteral("cannot write ") + pwfile;
      return false;
    }
  }
  if (asPostgres_) {
    // Root owns both the folder and the password file at this point, so the postgres user could
    // not get at them without the change of owner.
    const passwd* pw = ::getpwnam("postgres");
    if (!pw || ::chown(folder.constData(), pw->pw_uid, pw->pw_gid) != 0 ||
        ::chown(pwfile.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0) {
      *why = QStringLiteral("running as root and cannot hand a folder to the postgres user");
      return false;
    }
  }
  QString out;
  // The C locale keeps sorting the same on each machine, and --no-sync skips flushing to disk,
  // which data that is thrown away doesn't need.
  if (!run(asOwner(bin_ + QStringLiteral("/initdb"),
                   {QStringLiteral("-D"), data_, QStringLiteral("-U"), user(), QStringLiteral("--pwfile=") + pwfile,
                    QStringLiteral("-A"), QStringLiteral("scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                    QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}),
           &out)) {
    *why = QStringLiteral("initdb failed: ") + out;
    return false;
  }
  // Stops the postmaster and removes the folder should this program die without cleaning up.
  const QString me = QString::number(QCoreApplication::applicationPid());
  // With no arguments asOwner() yields just the program, behind runuser where needed, here joined
  // into text for the shell.
  const QString stop = asOwner(bin_ + QStringLiteral("/pg_ctl"), {}).join(QLatin1Char(' ')) +
                       QStringLiteral(" -D '%1' -m immediate stop").arg(data_);
  // The detached shell outlives this process. Once a second kill -0 asks whether the process still
  // exists, for at most 21600 turns or about six hours; then the cluster is stopped and its folder
  // deleted. It is launched before the postmaster, so a crash during the start is covered too.
  QProcess::startDetached(
      QStringLiteral("sh"),
      {QStringLiteral("-c"), QStringLiteral("i=0; while kill -0 %1 2>/dev/null && [ $i -lt 21600 ]; do "
                                            "sleep 1; i=$((i+1)); done; %2 >/dev/null 2>&1; rm -rf '%3'")
                                 .arg(me, stop, root_)});
  qputenv("PGPASSWORD", password().toUtf8());
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = freePort();
    if (port_ != 0) start();
  }
  if (!running_) {
    // The cause of a failed start stands in the server's log, so up to 2000 bytes from its end are
    // passed on.
    QFile log(log_);
    log.open(QIODevice::ReadOnly);
    *why = QStringLiteral("the postmaster did not start: ") + QString::fromUtf8(log.readAll().right(2000));
  }
  return running_;
}

bool Cluster::start() {
  if (running_) return true;
  QString out;
  // -w waits, here up to 60 seconds, until the server takes connections, so running_ means usable
  // and not just launched. -k puts the Unix socket into root_, because the default socket folder
  // may not be writable for this user.
  running_ =
      pgctl({QStringLiteral("-l"), log_, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
             QStringLiteral("-o"),
             QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c max_connections=300").arg(port_).arg(root_),
             QStringLiteral("start")},
            &out);
  return running_;
}

// Fast mode ends open sessions instead of waiting for clients to leave. If pg_ctl fails, running_
// stays true and the destructor tries again.
bool Cluster::stop() {
  if (!running_) return true;
  running_ = !pgctl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
  return !running_;
}

// The server has to stop before its files go. Immediate mode skips the orderly shutdown, as the
// data is deleted next.
Cluster::~Cluster() {
  if (running_)
    pgctl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
  // An empty root_ means no folder was made; QDir of an empty path is the current directory, which
  // must not be deleted.
  if (!root_.isEmpty()) QDir(root_).removeRecursively();
}

// CREATE DATABASE needs a session in an existing database, hence the connection to "postgres".
// Process 4711 gets reports_4711_1, then reports_4711_2. A failure isn't reported here and shows
// only when the address is opened.
QString Cluster::newDatabase() {
  const QString name = QStringLiteral("reports_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial_);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("testpg-admin"));
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port_);
    db.setUserName(user());
    db.setDatabaseName(QStringLiteral("postgres"));
    if (db.open()) QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE ") + name);
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("testpg-admin"));
  return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user()).arg(port_).arg(name);
}

}  // namespace testpg

namespace testdb {

namespace {
QAtomicInt serial;
}

// The server's own address parser chooses between PostgreSQL and SQLite. An open that fails is not
// reported; ok() tells. Only the name is kept, and the other methods look the connection up by it,
// so no handle is left when the destructor removes it.
Db::Db(const QString& pathOrUrl) : name_(QStringLiteral("testdb-%1").arg(serial.fetchAndAddRelaxed(1))) {
  velmora::server::StoreAddress a;
  QString error;
  velmora::server::parseStoreAddress(pathOrUrl, &a, &error);
  if (a.kind == velmora::server::StoreAddress::Kind::Postgres) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setUserName(a.user);
    db.setDatabaseName(a.database);
    db.open();
  } else {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(a.path);
    db.open();
  }
}

Db::~Db() {
  // The false keeps the lookup from opening a closed connection again.
  QSqlDatabase::database(name_, false).close();
  QSqlDatabase::removeDatabase(name_);
}

bool Db::ok() const { return QSqlDatabase::database(name_, false).isOpen(); }

// An invalid QVariant stands for a failed statement as well as for no row, which countsDisagree()
// uses to tell an error from a count of 0.
QVariant Db::one(const QString& sql) {
  QSqlQuery q(QSqlDatabase::database(name_, false));
  if (!q.exec(sql) || !q.next()) return {};
  return q.value(0);
}

// A failing statement marks the current test as failed but lets it run on; the result is there for
// callers that want to stop.
bool Db::exec(const QString& sql) {
  QSqlQuery q(QSqlDatabase::database(name_, false));
  const bool ok = q.exec(sql);
  if (!ok) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
  return ok;
}

// A multiset keeps duplicates, so a report stored twice shows up as two equal entries.
std::multiset<std::string> Db::rows() {
  std::multiset<std::string> out;
  QSqlQuery q(QSqlDatabase::database(name_, false));
  q.exec(QStringLiteral("SELECT session_key, work_id, line FROM reports"));
  while (q.next())
    out.insert((q.value(0).toString() + '|' + q.value(1).toString() + ':' + q.value(2).toString()).toStdString());
  return out;
}

std::string Db::countsDisagree() {
  // Each recount lists its columns in the order of the stored table it is paired with, because
  // EXCEPT compares columns by position.
  const QString lines = QStringLiteral(
      "SELECT work_id, line, COUNT(*), COUNT(DISTINCT session_key), MAX(received_at) FROM reports GROUP BY work_id, "
      "line");
  const QString kept = QStringLiteral("SELECT work_id, line, reports, players, last_received FROM line_counts");
  const QString works = QStringLiteral("SELECT work_id, COUNT(*), COUNT(DISTINCT line) FROM reports GROUP BY work_id");
  const QString keptWorks = QStringLiteral("SELECT work_id, reports, lines FROM work_totals");
  std::string out;
  // EXCEPT finds only rows of the first query that the second lacks, so each pair is asked both
  // ways. A stored count with no report behind it shows up only when the stored table comes first.
  for (const auto& [a, b] : {std::pair{lines, kept}, {kept, lines}, {works, keptWorks}, {keptWorks, works}}) {
    const QVariant n = one(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2) AS d").arg(a, b));
    // An invalid result, as from a missing table, counts as a disagreement too. The label is the
    // last word of the second query, so three recounted rows that line_counts lacks give
    // "line_counts: 3 rows differ; ".
    if (!n.isValid() || n.toLongLong() != 0)
      out += (b.section(QLatin1Char(' '), -1) + QStringLiteral(": ") + n.toString() + QStringLiteral(" rows differ; "))
                 .toStdString();
  }
  return out;
}

}  // namespace testdb
