// velmora-services: serves the banner strip and its pages, and collects the
// app's wrong-answer reports into SQLite or PostgreSQL.
//
//   velmora-services [--listen ADDRESS] [--port N] [--db PATH | --db postgresql://USER@HOST:PORT/DBNAME]
//                    [--reports-token-file FILE]
//
// Listens on 127.0.0.1 unless told otherwise. --port 0 takes a free port. The
// first line on stdout is "velmora-services listening on http://HOST:PORT/",
// so a script can read the port from it.

#include <sys/resource.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <cstdio>

#include "server/ReportStore.h"
#include "server/Service.h"
#include "vqt/QuitOnSignals.h"

namespace {

// Every connection is a file: take all the files the system allows us.
void raiseFileLimit() {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == lim.rlim_max) return;
  lim.rlim_cur = lim.rlim_max;
  if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) std::perror("velmora-services: cannot raise the open file limit");
}

// SQLite opens a file it may not write read-only without a word, and every
// report would then fail: try a write that is rolled back.
bool writable(const QString& path, QString* why) {
  const QString name = QStringLiteral("velmora-write-check");
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
      *why = db.lastError().text();
    } else {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("BEGIN IMMEDIATE")) && q.exec(QStringLiteral("CREATE TABLE velmora_write_check (x)"));
      if (!ok) *why = q.lastError().text();
      q.exec(QStringLiteral("ROLLBACK"));
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (!ok) {
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) {
      *why = QStringLiteral("the file is not writable (") + *why + QLatin1Char(')');
    } else if (!QFileInfo(info.absolutePath()).isWritable()) {
      *why = QStringLiteral("its folder is not writable, and the journal lives beside it (") + *why + QLatin1Char(')');
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  raiseFileLimit();
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("pellucane"));
  QCoreApplication::setApplicationName(QStringLiteral("velmora-services"));

  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("Serves the Velmora banner and collects its answer reports."));
  cli.addHelpOption();
  const QCommandLineOption listenOpt(QStringLiteral("listen"),
                                     QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port (default 8080; 0 takes a free one)."),
                                   QStringLiteral("port"), QStringLiteral("8080"));
  const QCommandLineOption dbOpt(
      QStringLiteral("db"),
      QStringLiteral("The reports database: a SQLite file (default <data folder>/reports.sqlite) or "
                     "postgresql://USER@HOST:PORT/DBNAME, the password from PGPASSWORD or "
                     "~/.pgpass."),
      QStringLiteral("path|url"));
  const QCommandLineOption tokenOpt(
      QStringLiteral("reports-token-file"),
      QStringLiteral("/reports only to callers sending \"Authorization: Bearer <the file's first line>\"."),
      QStringLiteral("file"));
  cli.addOptions({listenOpt, portOpt, dbOpt, tokenOpt});
  cli.process(app);

  QHostAddress address;
  if (cli.value(listenOpt) == QLatin1String("localhost")) {
    address = QHostAddress(QHostAddress::LocalHost);
  } else if (!address.setAddress(cli.value(listenOpt))) {
    std::fprintf(stderr, "velmora-services: not an address: %s\n", qPrintable(cli.value(listenOpt)));
    return 2;
  }
  bool portOk = false;
  const uint port = cli.value(portOpt).toUInt(&portOk);
  if (!portOk || port > 65535) {
    std::fprintf(stderr, "velmora-services: not a port: %s\n", qPrintable(cli.value(portOpt)));
    return 2;
  }
  QByteArray token;
  if (cli.isSet(tokenOpt)) {
    QFile f(cli.value(tokenOpt));
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "velmora-services: cannot read the token file %s: %s\n", qPrintable(f.fileName()),
                   qPrintable(f.errorString()));
      return 2;
    }
    token = f.readLine(4096).trimmed();
    if (token.isEmpty() || token.contains(' ') || token.contains('\t')) {
      std::fprintf(stderr, "velmora-services: the token file %s holds no token on its first line\n",
                   qPrintable(f.fileName()));
      return 2;
    }
  }
  QString dbPath = cli.value(dbOpt);
  if (dbPath.isEmpty()) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) {
      std::fprintf(stderr, "velmora-services: no data folder; give --db PATH\n");
      return 2;
    }
    dbPath = QDir(data).filePath(QStringLiteral("reports.sqlite"));
  }

  velmora::server::ReportStore store;
  QString error;
  velmora::server::StoreAddress where;
  if (!velmora::server::parseStoreAddress(dbPath, &where, &error)) {
    std::fprintf(stderr, "velmora-services: --db: %s\n", qPrintable(error));
    return 2;
  }
  // An existing SQLite file is tried for a write first, so that a read-only one is refused with the reason.
  const bool sqliteFile = !dbPath.contains(QLatin1String("://"));
  if (sqliteFile && QFileInfo::exists(dbPath) && !writable(dbPath, &error)) {
    std::fprintf(stderr, "velmora-services: cannot write %s: %s\n", qPrintable(dbPath), qPrintable(error));
    return 1;
  }
  if (!store.open(dbPath, &error)) {
    std::fprintf(stderr, "velmora-services: cannot open %s: %s\n", qPrintable(where.display), qPrintable(error));
    return 1;
  }
  if (sqliteFile && !writable(dbPath, &error)) {
    std::fprintf(stderr, "velmora-services: cannot write %s: %s\n", qPrintable(dbPath), qPrintable(error));
    return 1;
  }
  velmora::server::Service service(store, token);
  // Before the line that tells a caller it may start, so that a SIGTERM
  // right after it is a clean stop and not the default kill.
  vqt::quitOnSignals(app);
  if (!service.listen(address, static_cast<quint16>(port), &error)) {
    std::fprintf(stderr, "velmora-services: cannot listen on %s port %u: %s\n", qPrintable(address.toString()), port,
                 qPrintable(error));
    return 1;
  }
  QString host = address.toString();
  if (address.protocol() == QAbstractSocket::IPv6Protocol) host = QLatin1Char('[') + host + QLatin1Char(']');
  std::printf("velmora-services listening on http://%s:%u/\n", qPrintable(host), unsigned(service.port()));
  std::printf("reports database: %s\n", qPrintable(where.display));
  std::fflush(stdout);
  if (!address.isLoopback() && token.isEmpty())
    std::fprintf(stderr,
                 "velmora-services: listening beyond this machine; /reports is answered to this machine only "
                 "unless --reports-token-file is given\n");

  const int status = app.exec();
  // Take no more, store what was taken, and send the answers still owed.
  service.stop();
  store.close();
  QCoreApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  for (QTcpSocket* socket : service.findChildren<QTcpSocket*>())
    while (socket->bytesToWrite() > 0 && clock.elapsed() < 2000 && socket->waitForBytesWritten(100)) {
    }
  return status;
}
