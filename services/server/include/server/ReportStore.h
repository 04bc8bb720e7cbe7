#pragma once
// The reports on SQLite: one row per accepted report, with the time it came
// in. WAL journal and a full sync per commit, so a report that was answered
// 200 is on disk even if the service or the machine stops the next moment.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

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

enum class StoreOutcome { Stored, Failed };

struct ReportsView {
  QList<WorkTotal> totals;
  QList<LineCount> lines;
  bool ok = false;
};

class ReportStore {
 public:
  ReportStore();
  ~ReportStore();
  ReportStore(const ReportStore&) = delete;
  ReportStore& operator=(const ReportStore&) = delete;

  // Opens (creating when absent) the database at `path`, making its folder.
  bool open(const QString& path, QString* error);
  // Stores one report; true once it is committed.
  bool add(const Report& report, const QDateTime& receivedUtc);
  // Per work, the `perWork` lines reported most often (ties: the latest first).
  QList<LineCount> topLines(int perWork);
  QList<WorkTotal> totals();
  qint64 count();
  QString lastError() const { return lastError_; }

  // Stores one report and queues `done` to `context` with the outcome, once.
  // Safe from any thread; returns at once.
  void submit(const Report& report, const QDateTime& receivedUtc, QObject* context,
              std::function<void(StoreOutcome)> done);
  // The totals and the top lines, on a connection of the calling thread's own.
  ReportsView read(int perWork);
  // Answers every pending submit; later ones fail.
  void close();

 private:
  bool exec(const QString& sql);
  static QList<LineCount> topLines(QSqlDatabase& db, int perWork, QString* error);
  static QList<WorkTotal> totals(QSqlDatabase& db, QString* error);
  std::mutex mutex_;
  bool closed_ = false;
  bool outage_ = false;
  QString path_;
  QString connection_;
  QSqlDatabase db_;
  std::optional<QSqlQuery> insert_;
  QString lastError_;
};

}  // namespace velmora::server
