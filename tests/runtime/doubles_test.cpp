/*
 * Drives the test doubles through the calls that runtime code makes and then reads back what they
 * recorded. It covers the memory stores, the scripted web view, the extensions, the seeded random
 * source, and the bundle that hands them out as rt::Services. The records pile up over a test, so
 * the expected counts depend on every earlier call in it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rt/testing/Doubles.h"

namespace {

namespace rtt = rt::testing;

TEST(Doubles, StoresRecordWritesAndPreloadsAreSilent) {
  rtt::MemoryStores s;
  s.preload("clear", "clear", "12");
  EXPECT_EQ(s.read("clear", "clear"), "12");
  EXPECT_EQ(s.read("clear", "other"), std::nullopt);
  s.write("miss", "miss", "3");
  EXPECT_EQ(s.value("miss", "miss"), "3");
  // Only the write to "miss" is recorded; the preloaded value is readable but leaves no entry.
  ASSERT_EQ(s.writes.size(), 1u);
  EXPECT_EQ(s.writes[0].store, "miss");
  s.failReads = true;
  EXPECT_EQ(s.read("clear", "clear"), std::nullopt);
  // The failed read counts too, while value() does not: three read() calls, three reads.
  EXPECT_EQ(s.reads, 3);
}

TEST(Doubles, WebViewRecordsCallsAndFiresEventsUntilDisposed) {
  rtt::ScriptedWebViewFactory f;
  auto owned = f.create();
  // A plain pointer to the view that owned holds, used to fire events; it is valid only until
  // owned.reset().
  auto* v = f.last();
  ASSERT_NE(v, nullptr);
  std::vector<std::string> events;
  v->onLoadComplete = [&] { events.push_back("loaded"); };
  v->onLocationChanging = [&](const std::string& url, bool* cancel) {
    events.push_back("changing " + url);
    *cancel = url.rfind("http://ads/", 0) != 0;
  };
  v->onLocationChanged = [&](const std::string& url) { events.push_back("changed " + url); };
  owned->setViewport(0, 760, 480, 50);
  owned->loadUrl("http://ads/page");
  owned->attach();
  v->fireLoadComplete();
  EXPECT_TRUE(v->fireLocationChanging("http://shop/"));
  EXPECT_FALSE(v->fireLocationChanging("http://ads/next"));
  v->fireLocationChanged("http://ads/next");
  EXPECT_EQ(owned->location(), "http://ads/next");
  owned->dispose();
  // The view still exists here but is disposed, so no second "loaded" may reach events.
  v->fireLoadComplete();
  EXPECT_EQ(v->calls,
            (std::vector<std::string>{"setViewport 0,760,480,50", "loadUrl http://ads/page", "attach", "dispose"}));
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "changing http://shop/", "changing http://ads/next",
                                              "changed http://ads/next"}));
  owned.reset();
  EXPECT_EQ(f.last(), nullptr);
  EXPECT_EQ(f.created(), 1);
  EXPECT_EQ(f.alive(), 0);
}

TEST(Doubles, ExtensionsRecordContextsCallsAndMissingIds) {
  rtt::FakeExtensions ext;
  ext.setMissing("absent.id");
  EXPECT_EQ(ext.createContext("absent.id", ""), nullptr);
  auto ctx = ext.createContext("pellucane.ane.ZucksExtension", "");
  ASSERT_NE(ctx, nullptr);
  ctx->call("DisplayZucks", {"a"});
  // The refused id is recorded as well, so one failure and one success make two entries.
  ASSERT_EQ(ext.contexts.size(), 2u);
  ASSERT_EQ(ext.calls().size(), 1u);
  EXPECT_EQ(ext.calls()[0].extensionId, "pellucane.ane.ZucksExtension");
  EXPECT_EQ(ext.calls()[0].function, "DisplayZucks");
}

TEST(Doubles, SeededRandomIsDeterministicInRangeAndScriptable) {
  rtt::SeededRandom a(7), b(7), c(8);
  std::set<double> distinct;
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    // a and b share a seed and must be drawn equally often to stay in step; c has another seed and
    // only has to differ once.
    const double x = a.next();
    EXPECT_EQ(x, b.next());
    differs |= x != c.next();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    distinct.insert(x);
  }
  EXPECT_TRUE(differs);
  EXPECT_GT(distinct.size(), 990u);
  a.script({0.05, 0.95});
  EXPECT_EQ(a.next(), 0.05);
  EXPECT_EQ(a.next(), 0.95);
  EXPECT_FALSE(a.scriptLeft());
  // Scripted values count as draws: 1000 from the loop plus 2.
  EXPECT_EQ(a.draws, 1002);
}

TEST(Doubles, TestServicesHandOutEveryService) {
  rtt::TestServices t;
  t.settings.set("report.host", "127.0.0.1:8080");
  // The calls below go through s, and their effects are then read from t.
  rt::Services s = t.services();
  s.http->postForm("http://h/check", {{"game_id", "3"}, {"value", "x"}});
  s.links->open("http://blog/");
  s.log->trace("trace line");
  s.quitter->quit();
  EXPECT_EQ(t.http.requests.at(0).field("game_id"), "3");
  EXPECT_EQ(t.http.requests.at(0).field("none"), "");
  EXPECT_EQ(t.links.opened, std::vector<std::string>{"http://blog/"});
  EXPECT_TRUE(t.log.contains("trace"));
  EXPECT_EQ(t.quitter.quits, 1);
  EXPECT_EQ(s.settings->value("report.host"), "127.0.0.1:8080");
  EXPECT_EQ(s.settings->value("unset"), "");
}

}  // namespace
