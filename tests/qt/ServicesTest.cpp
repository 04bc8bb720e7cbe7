// The small services: links, extensions, settings, random numbers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "vqt/Services.h"

namespace {

TEST(LinkOpener, OnlyWebAddressesLeaveTheApp) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com/games/introductions/index/7", true},
      {"https://example.com/intent/tweet?text=%23shogi", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.com", false},
      {"http://", false},
      {"", false},
      {"/relative/path", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vqt::QtLinkOpener::isOpenable(QUrl(c.url, QUrl::StrictMode)), c.opens) << c.url;
}

TEST(NativeExtensions, NoPluginGivesNullAndIdsAreNeverPaths) {
  QTemporaryDir dir;
  vqt::QtNativeExtensions ext(nullptr, dir.path());
  EXPECT_EQ(ext.createContext("pellucane.ane.ZucksExtension", "type"), nullptr);
  EXPECT_EQ(ext.pluginPathFor("pellucane.ane.ZucksExtension"), dir.path() + "/pellucane.ane.ZucksExtension");
  for (const char* bad : {"../x", "a/b", "..", ".hidden", "", "a\\b", "x..y"}) {
    EXPECT_TRUE(ext.pluginPathFor(bad).isEmpty()) << bad;
    EXPECT_EQ(ext.createContext(bad, "type"), nullptr) << bad;
  }
  // A file that is not a plugin is refused, not run.
  QFile junk(dir.filePath("junk.so"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a library");
  junk.close();
  EXPECT_EQ(ext.createContext("junk", "type"), nullptr);
}

TEST(Settings, EnvironmentOverridesTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("velmora.ini");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("collection_host=collect.example.org\nbanner_host=ads.example.org\n");
  f.close();
  vqt::QtSettings s(file);
  qunsetenv("VELMORA_COLLECTION_HOST");
  EXPECT_EQ(s.value("collection_host"), "collect.example.org");
  qputenv("VELMORA_COLLECTION_HOST", "127.0.0.1:8080");
  EXPECT_EQ(s.value("collection_host"), "127.0.0.1:8080");
  qunsetenv("VELMORA_COLLECTION_HOST");
  EXPECT_EQ(s.value("banner_host"), "ads.example.org");
  EXPECT_EQ(s.value("blog_url"), "") << "not set";
  EXPECT_EQ(vqt::QtSettings(dir.filePath("absent.ini")).value("banner_host"), "");
}

TEST(Random, StaysInTheUnitInterval) {
  vqt::QtRandom r;
  double lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    const double v = r.next();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
}

}  // namespace
