// velmora-services: serves the banner strip and its pages, and collects the
// app's wrong-answer reports into SQLite or PostgreSQL.
//
//   velmora-services [--listen ADDRESS] [--port N] [--db PATH | --db postgresql://USER@HOST:PORT/DBNAME]
//
// Listens on 127.0.0.1 unless told otherwise. --port 0 takes a free port. The
// first line on stdout is "velmora-services listening on http://HOST:PORT/",
// so a script can read the port from it.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

#include "server/ReportStore.h"
#include "server/Service.h"
#include "vqt/QuitOnSignals.h"

int main(int argc, char** argv) {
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
  cli.addOptions({listenOpt, portOpt, dbOpt});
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
  if (!store.open(dbPath, &error)) {
    std::fprintf(stderr, "velmora-services: cannot open %s: %s\n", qPrintable(where.display), qPrintable(error));
    return 1;
  }
  velmora::server::Service service(store);
  auto* tcp = new velmora::server::BoundedTcpServer(&service);
  if (!tcp->listen(address, static_cast<quint16>(port))) {
    std::fprintf(stderr, "velmora-services: cannot listen on %s port %u: %s\n", qPrintable(address.toString()), port,
                 qPrintable(tcp->errorString()));
    return 1;
  }
  service.bind(tcp);
  QString host = address.toString();
  if (address.protocol() == QAbstractSocket::IPv6Protocol) host = QLatin1Char('[') + host + QLatin1Char(']');
  std::printf("velmora-services listening on http://%s:%u/\n", qPrintable(host), unsigned(tcp->serverPort()));
  std::printf("reports database: %s\n", qPrintable(where.display));
  std::fflush(stdout);
  if (!address.isLoopback())
    std::fprintf(stderr,
                 "velmora-services: listening beyond this machine; /reports is readable by anyone who can reach it\n");

  vqt::quitOnSignals(app);
  const int status = app.exec();
  // Take no more, store what was taken, and send the answers still owed.
  tcp->close();
  store.close();
  QCoreApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  for (QTcpSocket* socket : tcp->findChildren<QTcpSocket*>())
    while (socket->bytesToWrite() > 0 && clock.elapsed() < 2000 && socket->waitForBytesWritten(100)) {
    }
  return status;
}
