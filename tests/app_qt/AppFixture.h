#pragma once
// The app as main() builds it: a stage widget, the Qt services, the real main
// screen; data and config folders in a temporary directory per test, and a
// collection server on 127.0.0.1 that records every request byte for byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPointingDevice>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/QtSpin.h"
#include "../common/StageShot.h"
#include "../common/WindowedApp.h"
#include "Player.h"
#include "progress/ProgressMc.h"
#include "rt/Stage.h"
#include "rt/testing/Doubles.h"
#include "shell/Velmora.h"
#include "vqt/Art.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"

namespace apptest {

inline const std::string kCountStore = "trevallo_velmora4_answer_count";
inline const std::string kMissStore = "trevallo_velmora4_miss_count1";
inline const std::string kFlagStore = "trevallo_velmora4_graduation_flg";
inline const std::string kKeyStore = "trevallo_velmora4_sessionkey8";

using velmora::testing::spinUntil;

// A minimal HTTP server: one request per connection, answered "ok".
class Collector {
 public:
  struct Request {
    QByteArray raw;                            // everything received, headers and body
    QByteArray requestLine;                    // "POST /path?n HTTP/1.1"
    std::map<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };

  Collector() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
          buf->append(s->readAll());
          if (take(*buf)) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            s->disconnectFromHost();
          }
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  bool listen() { return server_.listen(QHostAddress(QHostAddress::LocalHost), 0); }
  quint16 port() const { return server_.serverPort(); }
  const std::vector<Request>& requests() const { return requests_; }
  bool waitFor(std::size_t n, int ms = 5000) {
    return spinUntil([&] { return requests_.size() >= n; }, ms);
  }

 private:
  // A whole request in `buf`: recorded, true.
  bool take(const QByteArray& buf) {
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0) return false;
    Request r;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    r.requestLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = r.headers.count("content-length") ? r.headers["content-length"].toLongLong() : 0;
    if (buf.size() < end + 4 + length) return false;
    r.body = buf.mid(end + 4, length);
    r.raw = buf;
    requests_.push_back(std::move(r));
    return true;
  }

  QTcpServer server_;
  std::vector<Request> requests_;
};

inline QImage renderStage(const rt::Clip& root, const QString& name) { return velmora::testing::stageShot(root, name); }

// A value as the store file holds it, read by a fresh reader on the same
// folder (a QSettings would answer from its cache of the file while a newer
// file of the same size and time stamp has replaced it).
inline QString onDisk(const vqt::QtLocalStores& stores, const std::string& store, const char* property) {
  return QString::fromStdString(vqt::QtLocalStores(stores.folder()).read(store, property).value_or(""));
}

// The app in its window, built in main()'s order.
struct WindowApp : velmora::testing::WindowedApp {
  // `touch`: what the stage is told about a touch screen (main() asks
  // vqt::hasTouchScreen()). The size is not the stage's aspect, so bars show.
  explicit WindowApp(bool touch, QSize size = QSize(600, 800)) {
    open(size, [touch](rt::Stage& s) { s.setSupportsTouch(touch); });
  }

  QPoint toWidget(rt::Point p) const { return widget.toWidget(QRectF(p.x, p.y, 0, 0)).topLeft().toPoint(); }
  QString storeFile(const std::string& store) const { return qt.stores.fileFor(store); }
  // The value as the store file on disk holds it, "" when absent.
  QString stored(const std::string& store, const char* property) const { return onDisk(qt.stores, store, property); }
  QImage shot(const QString& name) {
    QDir().mkpath(SHOTS_DIR);
    QImage img = widget.grab().toImage();
    img.save(QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png"));
    return img;
  }
};

// One launch of the app without a window: the Qt store files in `folder`,
// recording doubles for the rest.
struct HeadlessApp {
  rt::testing::TestServices t;
  vqt::QtLocalStores stores;
  rt::Services s;
  std::unique_ptr<velmora::Velmora> v;
  std::unique_ptr<rt::Stage> stage;

  explicit HeadlessApp(const QString& folder) : stores(folder) {
    s = t.services();
    s.stores = &stores;
    t.settings.set("collection_host", "collect.example.test");
    v = std::make_unique<velmora::Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
  }
  ~HeadlessApp() {
    stage.reset();
    v.reset();
  }
  QString stored(const std::string& store, const char* property) const { return onDisk(stores, store, property); }
  // What the top menu's counter shows: two digits, or its frame 2 for all fifty.
  int counter() const {
    if (v->progressMc()->currentFrame() == 2) return 50;
    return (v->progressMc()->unit2()->currentFrame() - 2) * 10 + v->progressMc()->unit1()->currentFrame() - 2;
  }
};

// Taps on the window: mouse clicks or touches at the stage point's window
// position; waiting runs the real 18 Hz clock.
class WindowDriver : public Driver {
 public:
  WindowDriver(WindowApp& app, QPointingDevice* touch = nullptr) : app_(app), touch_(touch) {}
  void tap(rt::Point p) override {
    const QPoint w = app_.toWidget(p);
    if (touch_) {
      QTest::touchEvent(&app_.widget, touch_).press(nextId_, w);
      QTest::touchEvent(&app_.widget, touch_).release(nextId_, w);
      ++nextId_;
    } else {
      QTest::mouseClick(&app_.widget, Qt::LeftButton, Qt::NoModifier, w);
    }
  }
  bool runUntil(const std::function<bool()>& done, int ticks) override {
    // Twice the clock's time and a margin: a loaded machine (sanitizers) ticks late.
    return spinUntil(done, ticks * 1000 / rt::kFps * 2 + 2000);
  }

 private:
  WindowApp& app_;
  QPointingDevice* touch_;
  int nextId_ = 1;
};

// Temporary data and config folders and the collection host, per test.
struct AppTest : ::testing::Test {
  QTemporaryDir dir;
  Collector collector;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    ASSERT_TRUE(collector.listen());
    qputenv("VELMORA_COLLECTION_HOST", QByteArray("127.0.0.1:") + QByteArray::number(collector.port()));
  }
  void TearDown() override {
    qunsetenv("VELMORA_COLLECTION_HOST");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  // Where the app's stores live under this test's data folder.
  QString dataFolder() const { return dir.path() + "/data/pellucane/velmora"; }
};

}  // namespace apptest
