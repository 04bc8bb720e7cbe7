// The desktop bridge of native extensions and the house advert plugin that
// ships in the app's extensions folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "PageServer.h"
#include "rt/Stage.h"
#include "vqt/Extensions.h"
#include "vqt/StageWidget.h"

using namespace bannertest;

namespace {

const char* kId = "pellucane.ane.ZucksExtension";

// Each test runs a real stage widget whose root clip counts the presses that reach it, so a test
// can tell a tap taken by the advert from one that fell through to the stage.
struct Advert : ::testing::Test {
  rt::Clip root{"root", "Root"};
  rt::Stage stage{&root};
  vqt::StageWidget host{&stage};
  vqt::QtNativeExtensions ext{&host, QStringLiteral(EXTENSIONS_DIR)};
  int stagePresses = 0;

  void SetUp() override {
    // The box spans the whole 480 by 810 stage, so a press anywhere on it counts.
    root.setBox({0, 0, 480, 810});
    root.setPressHandler([this](rt::PointerEvent&) { ++stagePresses; });
    // Height limits the scale here: 800/810 makes the stage about 474 pixels wide, which leaves
    // some 63 on each side. A panel sized to the whole window would therefore fail the geometry
    // check.
    host.resize(600, 800);  // bars left and right
    host.show();
    spin(20);
  }
  QWidget* panel() const { return host.findChild<QWidget*>(QStringLiteral("house_advert")); }
  // Takes stage units. QTest delivers a click straight to the widget it is given, so the topmost
  // child at that point has to be looked up first; clicking the host itself would bypass the
  // panel.
  void clickAt(rt::Point p) {
    const QPoint w = host.toWidget(QRectF(p.x, p.y, 0, 0)).topLeft().toPoint();
    QWidget* target = host.childAt(w);
    if (!target) target = &host;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&host, w));
  }
};

TEST_F(Advert, ThePluginShowsOverTheStageTakesEveryTapAndClosesOnOne) {
  clickAt({240, 400});
  EXPECT_EQ(stagePresses, 1) << "the stage takes taps before the advert";
  auto ctx = ext.createContext(kId, "type");
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->call("DisplayZucks", {}), "");
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_EQ(panel()->geometry(), host.stageRect().toAlignedRect());
  ctx->call("DisplayZucks", {});
  EXPECT_EQ(host.findChildren<QWidget*>(QStringLiteral("house_advert")).size(), 1) << "one at a time";
  spin(300);
  QDir().mkpath(SHOTS_DIR);
  EXPECT_TRUE(host.grab().toImage().save(SHOTS_DIR "/house_advert.png"));

  // Touches and presses end on the panel; a tap closes it.
  const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
  const QPoint mid = host.toWidget(QRectF(240, 300, 0, 0)).topLeft().toPoint();
  // Each touch sequence is sent when its temporary is destroyed at the end of the statement, so
  // press and release arrive as two events.
  QTest::touchEvent(&host, touch.get()).press(0, mid, &host);
  QTest::touchEvent(&host, touch.get()).release(0, mid, &host);
  spin(50);
  EXPECT_EQ(stagePresses, 1);
  EXPECT_EQ(panel(), nullptr) << "closed by the tap";

  ctx->call("DisplayZucks", {});
  ASSERT_NE(panel(), nullptr);
  clickAt({240, 700});
  spin(50);
  EXPECT_EQ(stagePresses, 1) << "the tap that closes the advert reaches nothing beneath";
  EXPECT_EQ(panel(), nullptr);
  // The same point counts again once the panel is gone, so it was the panel that kept the previous
  // tap from the stage.
  clickAt({240, 700});
  EXPECT_EQ(stagePresses, 2);
}

TEST_F(Advert, ItClosesByItselfAfterFiveSeconds) {
  auto ctx = ext.createContext(kId, "type");
  ASSERT_NE(ctx, nullptr);
  ctx->call("DisplayZucks", {});
  spin(4500);
  EXPECT_NE(panel(), nullptr);
  // With the 4500 ms already spent, the panel must close between about 4.5 and 6 seconds after it
  // was shown.
  EXPECT_TRUE(waitFor([&] { return panel() == nullptr; }, 1500));
}

TEST_F(Advert, OnlyAPluginOfThatIdInTheExtensionsFolderIsLoaded) {
  EXPECT_EQ(ext.createContext(kId, "other type"), nullptr);
  QTemporaryDir empty;
  EXPECT_EQ(vqt::QtNativeExtensions(&host, empty.path()).createContext(kId, "type"), nullptr) << "no plugin";
  for (const char* bad :
       {"../app/extensions/pellucane.ane.ZucksExtension", "a/b", "..", ".hidden", "", "a\\b", "x..y", "/etc/x"}) {
    EXPECT_TRUE(ext.pluginPathFor(bad).isEmpty()) << bad;
    EXPECT_EQ(ext.createContext(bad, "type"), nullptr) << bad;
  }
  // The plugin under another id's name: its metadata names the real id, so it is refused.
  QTemporaryDir dir;
  // The copy is a genuine plugin whose file name matches the requested id, which leaves the
  // metadata as the reason for refusal.
  ASSERT_TRUE(QFile::copy(EXTENSIONS_DIR "/pellucane.ane.ZucksExtension.so", dir.filePath("other.Extension.so")));
  vqt::QtNativeExtensions other(&host, dir.path());
  EXPECT_EQ(other.createContext("other.Extension", "type"), nullptr);
  // A file that is no plugin at all.
  QFile junk(dir.filePath("junk.so"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a library");
  junk.close();
  EXPECT_EQ(other.createContext("junk", "type"), nullptr);
}

}  // namespace
