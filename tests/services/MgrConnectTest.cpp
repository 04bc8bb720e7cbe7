/*
 * Checks the reports that MgrConnectMc sends for a line of progress: the address with its random
 * number, the three form fields, and the session key. The key is made on the first report, kept in
 * SavedProgress and reused from then on. Random draws are scripted where an exact number is
 * expected.
 */
#include <gtest/gtest.h>

#include <regex>

#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "services/MgrConnectMc.h"

using namespace velmora;
namespace VU = velmora::VelmoraUtil;

namespace {

// The sender and the saved progress share the same stores and random source, so making a key uses
// up draws too.
struct Report : ::testing::Test {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  SavedProgress saved{t.stores, &t.random};
  void SetUp() override { t.settings.set("collection_host", "collect.example.test"); }
};

// The number after "?": decimal, no leading zero, below 100000.
std::string queryNumber(const std::string& url) {
  // The whole address has to match, and "007" or a six-digit number is refused. A mismatch gives
  // an empty string, which no valid number can equal.
  static const std::regex re(R"(^http://collect\.example\.test/check/collections/data\?(0|[1-9][0-9]{0,4})$)");
  std::smatch m;
  return std::regex_match(url, m, re) ? m[1].str() : "";
}

}  // namespace

TEST_F(Report, OneRequestPerLineWithKeyGameAndLine) {
  MgrConnectMc sender(s, saved);
  sender.sendData("12:5343107_4251080_");
  ASSERT_EQ(t.http.requests.size(), 1u);
  const auto& rq = t.http.requests[0];
  EXPECT_NE(queryNumber(rq.url), "") << rq.url;
  EXPECT_EQ(rq.fields.size(), 3u);
  EXPECT_EQ(rq.field("game_id"), "7");
  EXPECT_EQ(rq.field("value"), "12:5343107_4251080_");
  std::string key = rq.field("session_key");
  EXPECT_EQ(key.size(), 20u);
  EXPECT_EQ(saved.getSessionKeyFromSo(), key);  // made by the first report and saved
}

TEST_F(Report, LaterReportsAlsoAfterARestartSendTheSameKey) {
  std::string key;
  {
    MgrConnectMc sender(s, saved);
    sender.sendData("1:11");
    sender.sendData("1:11");
    ASSERT_EQ(t.http.requests.size(), 2u);
    key = t.http.requests[0].field("session_key");
    // Two reports of the same line differ only in the number after "?".
    EXPECT_EQ(t.http.requests[1].fields, t.http.requests[0].fields);
  }
  // The restart is a new sender over the same saved progress.
  MgrConnectMc afterRestart(s, saved);
  afterRestart.sendData("3:2122");
  EXPECT_EQ(t.http.requests.back().field("session_key"), key);
  EXPECT_EQ(t.stores.writes.size(), 1u);  // the key was written once, ever
}

TEST_F(Report, QueryNumberIsFloorOfDrawTimesHundredThousand) {
  MgrConnectMc sender(s, saved);
  struct Case {
    double draw;
    std::string expected;
  };
  // 0.000009 x 100000 is 0.9, floor 0; 0.9999999999 gives 99999.99999, floor 99999, so 100000 is
  // never reached.
  const Case cases[] = {{0.0, "0"}, {0.000009, "0"}, {0.00001, "1"}, {0.5, "50000"}, {0.9999999999, "99999"}};
  saved.setSessionKeyFromAll("abcdefghijABCDEFGHIJ");  // no draws for the key
  for (const auto& c : cases) {
    t.random.script({c.draw});
    sender.sendData("1:x");
    EXPECT_EQ(queryNumber(t.http.requests.back().url), c.expected) << c.draw;
  }
}

TEST_F(Report, WithoutAHostNothingIsSentAndTheKeyIsStillKept) {
  t.settings.values.clear();
  MgrConnectMc sender(s, saved);
  EXPECT_NO_THROW(sender.sendData("5:1122"));
  EXPECT_TRUE(t.http.requests.empty());
  // "0" is what the store gives while no key is saved.
  EXPECT_NE(saved.getSessionKeyFromSo(), "0");
}
