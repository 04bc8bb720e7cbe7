// The app itself in a real X window: Xvfb started by the test on a display
// it picks, the app's window events watched on the root window by an X
// client of our own. The window must be made once and mapped once, with a
// banner as without one.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

#include "PageServer.h"

using namespace bannertest;

namespace {

struct Xvfb {
  QProcess process;
  QString display;
  xcb_connection_t* conn = nullptr;

  bool start() {
    // -displayfd: the server picks a free display and names it on stdout.
    process.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!process.waitForStarted(10000)) return false;
    waitFor([&] { return process.canReadLine() || process.state() != QProcess::Running; }, 15000);
    const QString n = QString::fromUtf8(process.readLine()).trimmed();
    if (n.isEmpty()) return false;
    display = ":" + n;
    conn = xcb_connect(display.toUtf8().constData(), nullptr);
    return conn && !xcb_connection_has_error(conn);
  }
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root; }
  void watchRoot() {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);
  }
  ~Xvfb() {
    if (conn) xcb_disconnect(conn);
    process.terminate();
    process.waitForFinished(5000);
  }
};

// What happened to the root's children so far.
struct WindowEvents {
  int created = 0;
  int mapped = 0;
  int mappedThenDestroyed = 0;
  std::set<xcb_window_t> mappedWindows;
  xcb_window_t last = 0;

  void drain(xcb_connection_t* conn) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn)) {
      switch (e->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY:
          ++created;
          break;
        case XCB_MAP_NOTIFY: {
          const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
          if (!m->override_redirect) {
            ++mapped;
            mappedWindows.insert(m->window);
            last = m->window;
          }
          break;
        }
        case XCB_DESTROY_NOTIFY:
          if (mappedWindows.count(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window)) ++mappedThenDestroyed;
          break;
        default:
          break;
      }
      free(e);
    }
  }
};

QImage grabWindow(xcb_connection_t* conn, xcb_window_t w) {
  auto* geo = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, w), nullptr);
  if (!geo) return {};
  const int width = geo->width, height = geo->height;
  free(geo);
  auto* img =
      xcb_get_image_reply(conn, xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
  if (!img) return {};
  QImage out;
  if (xcb_get_image_data_length(img) >= width * height * 4)
    out = QImage(xcb_get_image_data(img), width, height, width * 4, QImage::Format_RGB32).copy();
  free(img);
  return out;
}

TEST(BannerWindow, TheWindowIsMadeAndMappedOnceWithAndWithoutABanner) {
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  x.watchRoot();
  PageServer server;
  server.pages[kBannerPath] = {200, stripPage("href='/works.html'")};
  for (const bool banner : {false, true}) {
    SCOPED_TRACE(banner ? "banner" : "no banner");
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("VELMORA_BANNER_HOST", banner ? QString::fromStdString(server.host()) : QString());
    env.insert("VELMORA_COLLECTION_HOST", QString());
    env.insert("VELMORA_STARTUP_REPORT", "1");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    server.hits.clear();
    WindowEvents events;
    events.drain(x.conn);
    events = {};
    app.start(QStringLiteral(APP_EXE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QByteArray log;
    const auto said = [&](const char* what) {
      log += app.readAll();
      return log.contains(what);
    };
    ASSERT_TRUE(waitFor([&] { return said("startup: first paint"); }, 60000)) << log.toStdString();
    if (banner) {
      ASSERT_TRUE(waitFor([&] { return said("startup: web view made") && server.hitsOf(kBannerPath) > 0; }, 60000))
          << log.toStdString();
    }
    // Time for the page to load and show in the strip: the second window of
    // old came about 60 ms after the first paint.
    spin(banner ? 2500 : 1000);
    events.drain(x.conn);
    std::printf("[ figures ] %s: %d windows made, %d mapped, %d mapped and then destroyed\n",
                banner ? "banner" : "no banner", events.created, events.mapped, events.mappedThenDestroyed);
    EXPECT_EQ(events.mapped, 1);
    EXPECT_EQ(events.mappedThenDestroyed, 0);
    if (banner && events.last) {
      const QImage shot = grabWindow(x.conn, events.last);
      ASSERT_FALSE(shot.isNull());
      QDir().mkpath(SHOTS_DIR);
      EXPECT_TRUE(shot.save(SHOTS_DIR "/xvfb_window_banner.png"));
      // The strip shows the page (its dark red link), not the stage's own art.
      const QColor strip = shot.pixelColor(shot.width() / 2, shot.height() * 760 / 810);
      EXPECT_GT(strip.red(), strip.blue()) << strip.name().toStdString();
    }
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(20000));
  }
}

}  // namespace
