#pragma once
// A real PostgreSQL cluster for the tests: initdb into a temporary folder and
// a postmaster on a free port of 127.0.0.1, run as an unprivileged user
// (`postgres` when the tests run as root), with a password login. One per test
// program, made on first use and stopped when the program ends; each test
// takes a database of its own.

#include <QString>
#include <QVariant>
#include <memory>
#include <set>
#include <string>

namespace testpg {

class Cluster {
 public:
  // The running cluster, started on the first call; null (with the reason in
  // `why`) when PostgreSQL cannot be started here.
  static Cluster* get(QString* why);
  // Stops the cluster (also done at exit).
  static void shutdown();

  // A new, empty database; its postgresql:// address (no password in it).
  QString newDatabase();
  // Stops the postmaster and starts it again on the same port and data.
  bool stop();
  bool start();

  quint16 port() const { return port_; }
  static QString user() { return QStringLiteral("velmora_test"); }
  // What the services and the tests' own connections log in with; set in
  // PGPASSWORD for this process and its children.
  static QString password() { return QStringLiteral("pw-7Hq2-velmora"); }

  ~Cluster();

 private:
  Cluster() = default;
  bool init(QString* why);
  bool pgctl(const QStringList& args, QString* output = nullptr);
  QStringList asOwner(const QString& program, const QStringList& args) const;

  QString bin_, root_, data_, log_;
  quint16 port_ = 0;
  bool running_ = false;
  bool asPostgres_ = false;
  int serial_ = 0;
};

}  // namespace testpg

namespace testdb {

// A reports database opened directly, as the author's tools would: a SQLite
// file or a postgresql:// address.
class Db {
 public:
  explicit Db(const QString& pathOrUrl);
  ~Db();
  bool ok() const;
  QVariant one(const QString& sql);
  bool exec(const QString& sql);
  // "key|work:line" of every row.
  std::multiset<std::string> rows();
  // Every count of the report pages, recounted from the rows; empty when they agree.
  std::string countsDisagree();

 private:
  QString name_;
};

}  // namespace testdb
