#pragma once
// The reports store: one row per accepted report, with the time it came in,
// and per work and per line the counts the report pages show, kept in the
// same transaction as the rows. SQLite (WAL journal, a full sync per commit)
// for a file path, PostgreSQL for a postgresql:// address; the same tables and
// the same statements on both.
//
// One writer thread commits reports in groups: whatever was submitted while a
// commit ran goes into the next transaction, and each report is answered only
// once the transaction holding it has committed (or failed, storing none of
// its reports).

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "server/ReportForm.h"

namespace velmora::server {

// One wrong line of one work, with how often it was reported.
struct LineCount {
  int workId = 0;
  QString line;
  qint64 reports = 0;
  qint64 players = 0;    // distinct report keys
  QString lastReceived;  // ISO 8601, UTC
};

struct WorkTotal {
  int workId = 0;
  qint64 reports = 0;
  qint64 lines = 0;  // distinct wrong lines
};

struct ReportsView {
  QList<WorkTotal> totals;
  QList<LineCount> lines;  // per work, the most reported first (ties: the latest first)
  bool ok = false;         // false: the database could not be read
};

enum class StoreOutcome { Stored, Failed };  // Failed: the transaction holding it did not commit

// Where a store lives: a SQLite file or a PostgreSQL database.
struct StoreAddress {
  enum class Kind { Sqlite, Postgres } kind = Kind::Sqlite;
  QString path;  // SQLite: the file
  QString user, host, database;
  int port = 5432;
  // For messages: never holds a password (an address with one is refused).
  QString display;
};
// Reads `--db`: "postgresql://USER@HOST[:PORT]/DBNAME" (the password from
// PGPASSWORD or ~/.pgpass, never in the address), anything else a file path.
bool parseStoreAddress(const QString& pathOrUrl, StoreAddress* out, QString* error);

class ReportStore {
 public:
  ReportStore();
  ~ReportStore();  // close()s
  ReportStore(const ReportStore&) = delete;
  ReportStore& operator=(const ReportStore&) = delete;

  // Opens (creating or bringing up to date when needed) the database, checks
  // that it takes a write, and starts the writer. False, with the reason, for
  // a database it cannot reach or write.
  bool open(const QString& pathOrUrl, QString* error);

  // Thread-safe; returns at once. `done` runs later on `context`'s thread (queued), exactly once,
  // after the transaction holding the report has committed or failed. If `context` is gone, not run.
  void submit(const Report& report, const QDateTime& receivedUtc, QObject* context,
              std::function<void(StoreOutcome)> done);
  // Thread-safe, from the aggregates; may be called from any thread (uses a connection of its own
  // per calling thread).
  ReportsView read(int perWork);
  // Flushes what was submitted and stops the writer (answering every pending submit); for shutdown.
  void close();

  // Stored reports (-1: the database could not be read); from any thread.
  qint64 count();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace velmora::server
