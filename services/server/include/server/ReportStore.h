#pragma once
// The reports on SQLite: one row per accepted report, with the time it came
// in. WAL journal and a full sync per commit, so a report that was answered
// 200 is on disk even if the service or the machine stops the next moment.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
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

 private:
  bool exec(const QString& sql);
  QString connection_;
  QSqlDatabase db_;
  std::optional<QSqlQuery> insert_;
  QString lastError_;
};

}  // namespace velmora::server
