// The composer's random changes and backward extensions walk the board and the hands in fixed
// orders: a seed gives the same diagrams on every run and build, and so the same works.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "composer/Composer.h"

using namespace velmora::composer;

TEST(Composer, ASeedGivesTheSameDiagramsAsEver) {
  std::mt19937_64 rng(5);
  Position p = randomSeed(rng);
  EXPECT_EQ(p.toSfenWithHands(), "9/s1l1g4/9/2k6/P3r4/5G3/9/9/9 b r2b2g3s4n3l17p 1");
  EXPECT_EQ(p.problemError(), "");
  for (int i = 0; i < 40; ++i) mutate(p, rng);
  EXPECT_EQ(p.toSfenWithHands(), "9/9/2k6/9/9/9/9/9/9 b G2r2b3g4s4n4l18p 1");
  // Each step back: a defender move undone and the attacker's check before it.
  const std::vector<std::string> back = {
      "9/9/3k5/9/9/9/9/2R6/9 b Gr2b3g4s4n4l18p 1",     "2R6/3k5/9/9/9/9/9/9/9 b Gr2b3g4s4n4l18p 1",
      "2R6/9/3Pk4/9/9/9/9/9/9 b Gr2b3g4s4n4l17p 1",    "2R6/9/3P5/4Sk3/9/9/9/9/9 b Gr2b3g3s4n4l17p 1",
      "2R6/9/3P5/6k2/4S4/9/9/9/9 b Gr2b3g3s4n4l17p 1",
  };
  for (const std::string& expected : back) {
    Position q;
    ASSERT_TRUE(retroExtend(p, rng, q));
    EXPECT_EQ(q.toSfenWithHands(), expected);
    EXPECT_EQ(q.problemError(), "");
    p = q;
  }
}

TEST(Composer, EveryForcingPairBeforeAWorkInTheSameOrder) {
  const std::optional<Position> work = shogi::fromSfen("9/kP7/2+S6/1+B7/9/9/9/9/9 b 2rb4g3s4n4l17p 1", nullptr);
  ASSERT_TRUE(work);
  const std::vector<Position> before = retroCandidates(*work);
  ASSERT_EQ(before.size(), 41u);
  EXPECT_EQ(before.front().toSfenWithHands(), "1k7/9/2+S6/1+B7/9/9/9/9/9 b P2rb4g3s4n4l17p 1");
  EXPECT_EQ(before.back().toSfenWithHands(), "9/1P7/k1+S6/9/+B8/9/9/9/9 b 2rb4g3s4n4l17p 1");
  for (const Position& q : before) EXPECT_EQ(q.problemError(), "") << q.toSfenWithHands();
}
