/*
 * Keeps reports in a SQLite table and reads back the counts shown from them. open must succeed
 * first: it makes the folder, switches the file to WAL, creates the schema and prepares the one
 * insert that add reuses. submit writes under the mutex on the store's own connection and hands
 * the outcome to the context's event loop, while read uses a read-only connection of its own per
 * thread, which WAL lets run beside a write. close only turns later submits away; the destructor
 * releases the store's connection.
 */
#include "server/ReportStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSqlError>
#include <QThreadStorage>
#include <QVariant>
#include <cstdio>

namespace velmora::server {

namespace {
// Numbers the stores of this process so that no two share a connection name: addDatabase replaces
// a connection that already has the name.
QAtomicInt connections;

// The read connections a thread opened, closed when the thread ends.
struct ThreadConnections {
  QStringList names;
  ~ThreadConnections() {
    for (const QString& n : names) {
      // The handle is a temporary, gone when the statement ends, because removeDatabase wants no
      // copy left in use. The false keeps database() from opening a closed connection just to
      // close it.
      QSqlDatabase::database(n, false).close();
      QSqlDatabase::removeDatabase(n);
    }
  }
};
QThreadStorage<ThreadConnections*> threadConnections;
}  // namespace

ReportStore::ReportStore() : connection_(QStringLiteral("velmora-reports-%1").arg(connections.fetchAndAddRelaxed(1))) {}

ReportStore::~ReportStore() {
  // The prepared query and db_ both hold on to the connection, so both are let go before
  // removeDatabase.
  insert_.reset();
  if (db_.isValid()) {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
  }
}

bool ReportStore::exec(const QString& sql) {
  QSqlQuery q(db_);
  if (q.prepare(sql) && q.exec()) return true;
  lastError_ = q.lastError().text();
  return false;
}

bool ReportStore::open(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    lastError_ = why;
    if (error) *error = why;
    return false;
  };
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
    return fail(QStringLiteral("the Qt SQLite driver is not installed (Debian: libqt6sql6-sqlite)"));
  const QFileInfo info(path);
  // Kept absolute for read, which opens the same file later through other connections.
  path_ = info.absoluteFilePath();
  if (!QDir().mkpath(info.absolutePath())) return fail(QStringLiteral("cannot make ") + info.absolutePath());
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db_.setDatabaseName(info.absoluteFilePath());
  // A statement that meets another connection's lock waits up to 5000 ms before it fails.
  db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!db_.open()) return fail(db_.lastError().text());
  {
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec() || !q.next() ||
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
      return fail(QStringLiteral("the database refuses the WAL journal: ") + q.lastError().text());
  }
  // In WAL mode FULL syncs the log at each commit, so a report answered as stored outlasts a power
  // cut.
  if (!exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
      !exec(QStringLiteral("CREATE TABLE IF NOT EXISTS reports ("
                           " id INTEGER PRIMARY KEY,"
                           " received_at TEXT NOT NULL,"
                           " session_key TEXT NOT NULL,"
                           " game_id INTEGER NOT NULL,"
                           " work_id INTEGER NOT NULL,"
                           " line TEXT NOT NULL)")) ||
      !exec(QStringLiteral("CREATE INDEX IF NOT EXISTS reports_by_line ON reports (work_id, line)")))
    return fail(lastError_);
  insert_.emplace(db_);
  if (!insert_->prepare(QStringLiteral("INSERT INTO reports (received_at, session_key, game_id, work_id, line)"
                                       " VALUES (?, ?, ?, ?, ?)")))
    return fail(insert_->lastError().text());
  return true;
}

bool ReportStore::add(const Report& r, const QDateTime& receivedUtc) {
  // insert_ stays empty until open reaches its last step, so a store that was not opened refuses
  // the report.
  if (!insert_) return false;
  // UTC text in one ISO form sorts in time order, which MAX(received_at) and the ranking in
  // topLines rely on.
  insert_->bindValue(0, receivedUtc.toUTC().toString(Qt::ISODateWithMs));
  insert_->bindValue(1, r.sessionKey);
  insert_->bindValue(2, r.gameId);
  insert_->bindValue(3, r.workId);
  insert_->bindValue(4, r.line);
  if (insert_->exec()) return true;
  lastError_ = insert_->lastError().text();
  return false;
}

QList<LineCount> ReportStore::topLines(int perWork) { return topLines(db_, perWork, &lastError_); }

QList<WorkTotal> ReportStore::totals() { return totals(db_, &lastError_); }

// Folds the reports into one row per work and line, then ranks the lines within each work by
// count, latest report and text, so no two share a rank. With perWork 2 and lines counted 5, 3 and
// 3, the 5 and the more recently reported 3 are kept. *error is written only on failure.
QList<LineCount> ReportStore::topLines(QSqlDatabase& db, int perWork, QString* error) {
  QList<LineCount> out;
  QSqlQuery q(db);
  const bool prepared =
      q.prepare(QStringLiteral("SELECT work_id, line, n, players, last FROM ("
                               " SELECT work_id, line, n, players, last,"
                               "  ROW_NUMBER() OVER (PARTITION BY work_id ORDER BY n DESC, last DESC, line) AS rank"
                               " FROM (SELECT work_id, line, COUNT(*) AS n, COUNT(DISTINCT session_key) AS players,"
                               "        MAX(received_at) AS last FROM reports GROUP BY work_id, line))"
                               " WHERE rank <= ? ORDER BY work_id, rank"));
  q.bindValue(0, perWork);
  if (!prepared || !q.exec()) {
    *error = q.lastError().text();
    return out;
  }
  while (q.next())
    out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                q.value(4).toString()});
  return out;
}

// A work without reports has no row here, rather than a row of zeros.
QList<WorkTotal> ReportStore::totals(QSqlDatabase& db, QString* error) {
  QList<WorkTotal> out;
  QSqlQuery q(db);
  if (!q.prepare(QStringLiteral("SELECT work_id, COUNT(*), COUNT(DISTINCT line) FROM reports"
                                " GROUP BY work_id ORDER BY work_id")) ||
      !q.exec()) {
    *error = q.lastError().text();
    return out;
  }
  while (q.next()) out.append({q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toLongLong()});
  return out;
}

// Gives -1 on failure, which an empty table's 0 cannot be mistaken for.
qint64 ReportStore::count() {
  QSqlQuery q(db_);
  if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM reports")) || !q.exec() || !q.next()) return -1;
  return q.value(0).toLongLong();
}

// The insert runs in the calling thread, but done is queued: it never runs inside submit, and it
// runs in context's thread. Qt drops the call if context is destroyed first.
void ReportStore::submit(const Report& report, const QDateTime& receivedUtc, QObject* context,
                         std::function<void(StoreOutcome)> done) {
  StoreOutcome outcome = StoreOutcome::Failed;
  {
    std::lock_guard lock(mutex_);
    if (!closed_ && add(report, receivedUtc)) outcome = StoreOutcome::Stored;
    // Only a change of outage_ prints: of fail, fail, stored, stored, the first and third do. A
    // report turned away after close is Failed too, but is no outage.
    if (!closed_ && outcome == StoreOutcome::Failed && !outage_) {
      outage_ = true;
      std::fprintf(stderr, "velmora-services: reports are not being stored: %s\n", qPrintable(lastError_));
    } else if (outcome == StoreOutcome::Stored && outage_) {
      outage_ = false;
      std::fprintf(stderr, "velmora-services: reports are stored again\n");
    }
  }
  QMetaObject::invokeMethod(
      context, [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
}

ReportsView ReportStore::read(int perWork) {
  ReportsView view;
  // QThreadStorage owns the object and deletes it at the thread's end. Its address goes into the
  // name, so a thread finds its own connection again on each call.
  if (!threadConnections.hasLocalData()) threadConnections.setLocalData(new ThreadConnections);
  ThreadConnections* mine = threadConnections.localData();
  const QString name = connection_ + QStringLiteral("-read-%1").arg(quintptr(mine));
  if (!mine->names.contains(name)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
    mine->names.append(name);
  }
  // Opens the connection if it is not open yet, so a failed open is tried again at the next read.
  QSqlDatabase db = QSqlDatabase::database(name);
  if (!db.isOpen()) return view;
  QString error;
  view.totals = totals(db, &error);
  view.lines = topLines(db, perWork, &error);
  // Neither query clears the error, so a failure in totals still counts when topLines succeeds.
  view.ok = error.isEmpty();
  return view;
}

void ReportStore::close() {
  // Waits for an insert under way, whose report still counts as stored.
  std::lock_guard lock(mutex_);
  closed_ = true;
}

}  // namespace velmora::server
