/*
 * Checks the clock of a stage, which moves only when a test calls tick() or the ticks() helper, so
 * nothing waits for real time. Timeouts, enter-frame listeners and playing clips all hang on that
 * clock. The tests fix the order inside one tick and what happens when callbacks add or remove
 * others while it runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/Stage.h"
#include "rt/testing/Doubles.h"

namespace {

using rt::Clip;
using rt::Stage;
using rt::testing::ticks;

struct StageFixture : ::testing::Test {
  Clip root{"root", "Root"};
  Stage stage{&root};
};

using Clock = StageFixture;

TEST_F(Clock, TwentyTickDelaysFireOnTheTwentiethTick) {
  // A counter in an enter-frame listener, like the board's delays.
  int counter = 0;
  std::uint64_t counterFired = 0;
  stage.addEnterFrame(this, [&] {
    if (++counter == 20) counterFired = stage.ticks();
  });
  std::uint64_t timerFired = 0;
  const auto start = stage.ticks();
  // Twenty tick lengths in milliseconds; rounding up must not turn a floating-point residue into a
  // twenty-first tick.
  stage.setTimeout(20 * 1000.0 / rt::kFps, [&] { timerFired = stage.ticks(); });
  ticks(stage, 19);
  EXPECT_EQ(counterFired, 0u);
  EXPECT_EQ(timerFired, 0u);
  stage.tick();
  EXPECT_EQ(counterFired, start + 20);
  EXPECT_EQ(timerFired, start + 20);
}

TEST_F(Clock, TimeoutsRoundUpToWholeTicks) {
  struct Case {
    double ms;
    std::uint64_t ticks;
  };
  // A tick lasts 1000 / 18 = 55.56 ms, so 55.5 takes one tick and 55.6 takes two. Zero and
  // negative delays still wait one tick.
  const std::vector<Case> cases = {
      {0, 1}, {-5, 1}, {1, 1}, {55.5, 1}, {1000.0 / 18, 1}, {55.6, 2}, {1000, 18}, {1000.0 / 18 * 20, 20}, {1001, 19}};
  for (const auto& c : cases) EXPECT_EQ(Stage::ticksFor(c.ms), c.ticks) << c.ms;
}

TEST_F(Clock, TimersFireOnceAndCanBeCleared) {
  std::vector<std::string> fired;
  const int a = stage.setTimeout(100, [&] { fired.push_back("a"); });
  stage.setTimeout(100, [&] { fired.push_back("b"); });
  // Captured by reference, because the id is known only after the callback is made; it is read
  // when the 50 ms timer fires.
  int c = 0;
  stage.setTimeout(50, [&] {
    fired.push_back("first");
    stage.clearTimeout(c);  // cleared by another timer before it is due
  });
  c = stage.setTimeout(200, [&] { fired.push_back("c"); });
  stage.clearTimeout(a);
  stage.clearTimeout(12345);  // unknown: nothing
  ticks(stage, 30);
  // 50 ms is one tick and 100 ms is two, so "first" precedes "b" although it was set later.
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "b"}));
  EXPECT_EQ(stage.pendingTimers(), 0u);
}

TEST_F(Clock, EnterFrameOncePerTickInOrderEvenWhenAddedTwice) {
  std::vector<std::string> log;
  int ownerA = 0, ownerB = 0;
  stage.addEnterFrame(&ownerA, [&] { log.push_back("a"); });
  stage.addEnterFrame(&ownerB, [&] { log.push_back("b"); });
  stage.addEnterFrame(&ownerA, [&] { log.push_back("a again"); });
  ticks(stage, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_TRUE(stage.hasEnterFrame(&ownerA));
  stage.removeEnterFrame(&ownerA);
  EXPECT_FALSE(stage.hasEnterFrame(&ownerA));
  log.clear();
  stage.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(Clock, ListenersChangingDuringATick) {
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0, d = 0;
  stage.addEnterFrame(&a, [&] {
    log.push_back("a");
    stage.removeEnterFrame(&b);                            // must not run later in this tick
    stage.addEnterFrame(&d, [&] { log.push_back("d"); });  // starts next tick
    stage.removeEnterFrame(&a);                            // removing itself while running
  });
  stage.addEnterFrame(&b, [&] { log.push_back("b"); });
  stage.addEnterFrame(&c, [&] { log.push_back("c"); });
  ticks(stage, 2);
  // In tick one b is gone before its turn, leaving a and c; in tick two c keeps its place ahead of
  // the newly added d.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c", "d"}));
}

TEST_F(Clock, PlayingClipsAdvanceBeforeListenersRun) {
  Clip* clip = root.add<Clip>("a", "A", 5);
  clip->play();
  int seen = 0;
  stage.addEnterFrame(this, [&] { seen = clip->currentFrame(); });
  stage.tick();
  // Seeing frame 2 in the very first tick shows that the clip moved before the listener was
  // called.
  EXPECT_EQ(seen, 2);
}

}  // namespace
