// The small services: links, extensions, settings, random numbers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

#include "vqt/Services.h"

namespace {

// Checks which addresses may be opened and in what form, which extension ids may name a plugin,
// where a setting's value comes from, and the range of the random numbers. The link tests launch
// nothing: openedBy() gives the opener a callback that records the address, and the table compares
// its encoded form. The extension and settings tests work on files in temporary folders that
// vanish with the test. The settings test also changes the process environment, so the order of
// its set and unset calls matters.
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
  // StrictMode stops QUrl from repairing a malformed address before isOpenable() judges it.
  for (const auto& c : cases) EXPECT_EQ(vqt::QtLinkOpener::isOpenable(QUrl(c.url, QUrl::StrictMode)), c.opens) << c.url;
}

// What the real opener hands to the desktop for an address, or "" for none.
std::string openedBy(const std::string& url) {
  std::vector<QUrl> seen;
  // The callback stands in for the desktop, so a test run never starts a browser.
  vqt::QtLinkOpener opener([&](const QUrl& u) { seen.push_back(u); });
  opener.open(url);
  EXPECT_LE(seen.size(), 1u) << url;
  return seen.empty() ? std::string() : seen[0].toEncoded().toStdString();
}

TEST(LinkOpener, TakesALinkAsABrowserDoesAndOpensOnlyWebAddresses) {
  struct Case {
    std::string url;
    const char* opened;  // as sent to the desktop, "" for nothing
  };
  // Raw characters that an address may not hold are escaped, so "a b" becomes "a%20b", while '+',
  // %23 and %2F pass through unchanged, since decoding them would alter the query. Outer blanks
  // are trimmed, and scheme and host come out in lower case. A broken escape such as %zz opens
  // nothing.
  const Case cases[] = {
      {"https://h.example.test/intent?text=a b", "https://h.example.test/intent?text=a%20b"},
      {"https://h.example.test/?q=\xC3\xA4", "https://h.example.test/?q=%C3%A4"},
      {"https://h.example.test/?t=%E3%83%B4+%23shogi+http%3A%2F%2Fx%2F7",
       "https://h.example.test/?t=%E3%83%B4+%23shogi+http%3A%2F%2Fx%2F7"},
      {"https://h.example.test/a\"b<c>{d}", "https://h.example.test/a%22b%3Cc%3E%7Bd%7D"},
      {"  http://h.example.test/x \n", "http://h.example.test/x"},
      {"HTTPS://H.example.test/x", "https://h.example.test/x"},
      {"http://127.0.0.1:8080/vbx/introductions/link/7/1/", "http://127.0.0.1:8080/vbx/introductions/link/7/1/"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"data:text/html,<b>x</b>", ""},
      {"ftp://h.example.test/", ""},
      {"mailto:a@example.test", ""},
      {"http://", ""},
      {"/relative/path", ""},
      {"http://h.example.test/%zz", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(openedBy(c.url), c.opened) << c.url;
}

TEST(NativeExtensions, NoPluginGivesNullAndIdsAreNeverPaths) {
  QTemporaryDir dir;
  vqt::QtNativeExtensions ext(nullptr, dir.path());
  EXPECT_EQ(ext.createContext("pellucane.ane.ZucksExtension", "type"), nullptr);
  // The path is the folder plus the bare id, which is why an id with a separator or ".." must be
  // refused: it could lead out of the folder.
  EXPECT_EQ(ext.pluginPathFor("pellucane.ane.ZucksExtension"), dir.path() + "/pellucane.ane.ZucksExtension");
  // A refused id gives an empty path as well as a null context. "x..y" is refused too, although it
  // holds no separator.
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
  // Cleared first, because a value inherited from the shell would hide the one in the file.
  qunsetenv("VELMORA_COLLECTION_HOST");
  EXPECT_EQ(s.value("collection_host"), "collect.example.org");
  // The variable is set after `s` was built and still wins, so the environment is consulted on
  // each value() call and not just at construction.
  qputenv("VELMORA_COLLECTION_HOST", "127.0.0.1:8080");
  EXPECT_EQ(s.value("collection_host"), "127.0.0.1:8080");
  qunsetenv("VELMORA_COLLECTION_HOST");
  EXPECT_EQ(s.value("banner_host"), "ads.example.org");
  EXPECT_EQ(s.value("blog_url"), "") << "not set";
  // A missing file acts like an empty one: the key reads as an empty string.
  EXPECT_EQ(vqt::QtSettings(dir.filePath("absent.ini")).value("banner_host"), "");
}

TEST(Random, StaysInTheUnitInterval) {
  vqt::QtRandom r;
  double lo = 1, hi = 0;
  // With 10000 even draws, the chance that none falls below 0.01 is 0.99 to the power 10000,
  // practically zero, so the two bounds after the loop do not make the test flaky.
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
