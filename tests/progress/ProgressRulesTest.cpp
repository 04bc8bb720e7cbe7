#include <gtest/gtest.h>

#include "FileStores.h"
#include "progress/ProgressRules.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"

using namespace velmora;
namespace VU = velmora::VelmoraUtil;

namespace {

// Each step runs against a new store object on the same folder: every rule
// must leave its result on disk for the next run.
struct RulesOnDisk : ::testing::Test {
  testutil::TempDir dir;
  std::unique_ptr<testutil::FileStores> stores;
  std::unique_ptr<SavedProgress> saved;
  void SetUp() override { restart(); }
  void restart() {
    saved.reset();
    stores = std::make_unique<testutil::FileStores>(dir.path());
    saved = std::make_unique<SavedProgress>(*stores);
  }
  int count() { return VU::savedNumber(saved->getAnswerCountFromAll()); }
};

}  // namespace

TEST_F(RulesOnDisk, ProgressRuleCases) {
  struct Case {
    const char* name;
    int storedCount;
    bool fromList;
    int solved;
    int expectedCount;
  };
  const Case cases[] = {
      {"in order on a fresh install", 0, false, 1, 1},
      {"in order after the wrap lowers the count", 50, false, 1, 1},
      {"in order writes whatever was stored", 40, false, 7, 7},
      {"replay below the count leaves it", 12, true, 7, 12},
      {"replay at the count writes it again", 12, true, 12, 12},
      {"replay above the count raises it", 12, true, 13, 13},
      {"replay after graduation raises past unsolved works", 3, true, 30, 30},
      {"replay of the last work", 20, true, 50, 50},
  };
  for (const auto& c : cases) {
    saved->changeAnswerCountFromSo(c.storedCount);
    restart();
    EXPECT_EQ(progress::workIdPlus(*saved, c.fromList, c.solved), c.solved + 1) << c.name;
    restart();
    EXPECT_EQ(count(), c.expectedCount) << c.name;
  }
}

TEST_F(RulesOnDisk, ReplayChainFromTheList) {
  // Count 12: replaying 12 writes 12 again, the next-work button then opens 13
  // (still from the list) and solving it writes 13.
  saved->changeAnswerCountFromSo(12);
  int next = progress::workIdPlus(*saved, true, 12);
  EXPECT_EQ(next, 13);
  restart();
  progress::workIdPlus(*saved, true, next);
  restart();
  EXPECT_EQ(count(), 13);
  EXPECT_EQ(progress::openInOrder(*saved).workId, 14);
}

TEST_F(RulesOnDisk, MissRuleAndTheWrapPastTheLastWork) {
  // Fresh install: work 1, no misses.
  auto o = progress::openInOrder(*saved);
  EXPECT_EQ(o.workId, 1);
  EXPECT_EQ(o.missCount, 0);
  int miss = progress::countMiss(*saved, o.missCount);
  miss = progress::countMiss(*saved, miss);
  restart();
  EXPECT_EQ(saved->getMissCountFromSo(), "2");
  saved->changeAnswerCountFromSo(49);
  restart();
  o = progress::openInOrder(*saved);
  EXPECT_EQ(o.workId, 50);
  EXPECT_EQ(o.missCount, 2);  // carried over from the stored count
  // Count 50: the order wraps to work 1 and the stored miss count restarts.
  saved->changeAnswerCountFromSo(50);
  restart();
  o = progress::openInOrder(*saved);
  EXPECT_EQ(o.workId, 1);
  EXPECT_EQ(o.missCount, 0);
  restart();
  EXPECT_EQ(saved->getMissCountFromSo(), "0");
  progress::countMiss(*saved, o.missCount);
  restart();
  EXPECT_EQ(saved->getMissCountFromSo(), "1");
}

TEST_F(RulesOnDisk, AMissFromTheListStartsFromTheRunningCount) {
  // After start-up the board's running count is 0 until a work is opened in
  // order; a miss in a replay from the list stores 1 whatever was stored.
  saved->setMissCountFromSo(9);
  restart();
  EXPECT_EQ(progress::countMiss(*saved, 0), 1);
  restart();
  EXPECT_EQ(saved->getMissCountFromSo(), "1");
}

TEST_F(RulesOnDisk, GraduationIsWrittenOnlyByTheLastWorkAndStays) {
  for (int w = 1; w < 50; ++w) EXPECT_FALSE(progress::graduateIfLast(*saved, w)) << w;
  restart();
  EXPECT_FALSE(progress::isGraduated(*saved));
  EXPECT_TRUE(progress::graduateIfLast(*saved, 50));
  restart();
  EXPECT_TRUE(progress::isGraduated(*saved));
  // Solving in order after the wrap lowers the count; the flag stays.
  progress::workIdPlus(*saved, false, 1);
  restart();
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(progress::isGraduated(*saved));
  // Replaying 50 from the list writes the flag again and raises the count.
  EXPECT_TRUE(progress::graduateIfLast(*saved, 50));
  progress::workIdPlus(*saved, true, 50);
  restart();
  EXPECT_EQ(count(), 50);
  EXPECT_EQ(saved->getGraduationFlgFromSo(), "1");
}
