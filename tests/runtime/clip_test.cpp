/*
 * Builds small rt::Clip trees and checks how frames advance, how children are found and reordered,
 * how points map between clips, and when the revision number changes. Most clips hang under a root
 * that owns them, and a Stage made on that root passes its ticks down to the playing clips; a few
 * tests skip the Stage and call advanceFrame directly. Revision tests read the number, act, and
 * compare, so the baseline has to be taken right before the step it judges. The last test covers
 * rt::percentEncode and uses no clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rt/Clip.h"
#include "rt/Services.h"
#include "rt/Stage.h"
#include "rt/testing/Doubles.h"

namespace {

using rt::Clip;
using rt::PlayMode;

TEST(ClipFrames, PlayModesOverTicks) {
  // A loopLast of 0 stands for the clip's last frame: in the final row, a 3-frame clip started on
  // frame 1 goes 2, 3, 1 in three ticks.
  struct Case {
    const char* name;
    PlayMode mode;
    int total, loopFirst, loopLast, start, ticks;
    int wantFrame;
    bool wantPlaying;
  };
  // Each tick moves one frame, so start 1 plus 2 ticks is frame 3. Once ends stopped on frame 5,
  // while OnceRest is still playing there after tick 4, then goes to frame 1 and stops on tick 5.
  // In the 2 to 25 loop, 23 ticks from frame 2 reach 25 and the 24th wraps to 2; starting on frame
  // 1 takes one tick more.
  const std::vector<Case> cases = {
      {"once stops on the last frame", PlayMode::Once, 5, 1, 0, 1, 10, 5, false},
      {"once mid-way", PlayMode::Once, 5, 1, 0, 1, 2, 3, true},
      {"once-rest shows the last frame for a tick", PlayMode::OnceRest, 5, 1, 0, 1, 4, 5, true},
      {"once-rest then rests on frame 1", PlayMode::OnceRest, 5, 1, 0, 1, 5, 1, false},
      {"once-rest stays resting", PlayMode::OnceRest, 5, 1, 0, 1, 30, 1, false},
      {"arrow loop reaches 25", PlayMode::Loop, 25, 2, 25, 2, 23, 25, true},
      {"arrow loop wraps to 2, not 1", PlayMode::Loop, 25, 2, 25, 2, 24, 2, true},
      {"arrow loop from frame 1 enters the range", PlayMode::Loop, 25, 2, 25, 1, 25, 2, true},
      {"loop over the whole clip", PlayMode::Loop, 3, 1, 0, 1, 3, 1, true},
  };
  for (const auto& c : cases) {
    Clip root("root", "Root");
    Clip* clip = root.add<Clip>("a", "A", c.total);
    clip->setPlayMode(c.mode);
    clip->setLoopRange(c.loopFirst, c.loopLast);
    rt::Stage stage(&root);
    // The start frame counts as already shown, so the first tick moves off it.
    clip->gotoAndPlay(c.start);
    rt::testing::ticks(stage, c.ticks);
    EXPECT_EQ(clip->currentFrame(), c.wantFrame) << c.name;
    EXPECT_EQ(clip->isPlaying(), c.wantPlaying) << c.name;
  }
}

TEST(ClipFrames, ArrowLoopVisitsTwoToTwentyFiveForever) {
  Clip root("root", "Root");
  Clip* arrow = root.add<Clip>("arrow_mc1", "ArrowMc", 25);
  arrow->setPlayMode(PlayMode::Loop);
  arrow->setLoopRange(2, 25);
  rt::Stage stage(&root);
  arrow->gotoAndPlay(2);
  std::vector<int> seen;
  for (int i = 0; i < 60; ++i) {
    stage.tick();
    seen.push_back(arrow->currentFrame());
  }
  // The range 2 to 25 holds 24 frames, so after i + 1 ticks the clip is (i + 1) % 24 frames past
  // 2: i = 22 gives 25 and i = 23 gives 2. Sixty ticks pass the wrap twice.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 2 + static_cast<int>(i + 1) % 24) << i;
}

TEST(ClipFrames, GotoClampsStopsAndRunsFrameActions) {
  Clip c("c", "C", 4);
  std::vector<int> ran;
  // Frames count from 1. The action copies f, because the loop variable is gone by the time it
  // runs.
  for (int f = 1; f <= 4; ++f) c.setFrameAction(f, [&ran, f] { ran.push_back(f); });
  c.gotoAndStop(9);
  EXPECT_EQ(c.currentFrame(), 4);
  c.gotoAndStop(-3);
  EXPECT_EQ(c.currentFrame(), 1);
  c.gotoAndStop(1);  // already there: no second run
  c.gotoAndPlay(2);
  EXPECT_TRUE(c.isPlaying());
  c.advanceFrame();
  // One entry per frame entered: 9 clamps to 4, -3 clamps to 1, the repeated goto adds nothing,
  // gotoAndPlay(2) runs its action at once, and advanceFrame adds 3.
  EXPECT_EQ(ran, (std::vector<int>{4, 1, 2, 3}));
  c.stop();
  c.advanceFrame();
  EXPECT_EQ(c.currentFrame(), 3);
}

TEST(ClipFrames, FrameActionMayStopOrDeleteItsClip) {
  Clip root("root", "Root");
  Clip* a = root.add<Clip>("a", "A", 10);
  a->setFrameAction(3, [a] { a->stop(); });
  Clip* b = root.add<Clip>("b", "B", 10);
  // The first tick brings b to frame 2, so b is deleted by its own action while that tick is still
  // under way. The pointer b dangles from then on, which is why the check at the end looks the
  // clip up by name.
  b->setFrameAction(2, [&root, b] { root.removeChild(b); });  // dropped: deleted at once
  rt::Stage stage(&root);
  a->play();
  b->play();
  rt::testing::ticks(stage, 5);
  EXPECT_EQ(a->currentFrame(), 3);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(root.child("b"), nullptr);
}

TEST(ClipTree, NamesPathsAndDrawingOrder) {
  Clip root("root", "Root");
  Clip* board = root.add<Clip>("shogiban_mc", "ShogibanMc");
  board->add<Clip>("ms35", "Masu");
  Clip* km1 = root.add<Clip>("km1", "KomaMc");
  Clip* km2 = root.add<Clip>("km2", "KomaMc");
  EXPECT_EQ(root.child("km2"), km2);
  EXPECT_EQ(root.child("km3"), nullptr);
  EXPECT_EQ(root.find("shogiban_mc/ms35"), board->child("ms35"));
  EXPECT_EQ(root.find("shogiban_mc/ms99"), nullptr);
  EXPECT_EQ(root.find("km1"), km1);
  // An empty path finds nothing, not the root itself.
  EXPECT_EQ(root.find(""), nullptr);
  EXPECT_EQ(board->child("ms35")->root(), &root);

  // Children are listed bottom to top, so raising km1 moves it to the end and km2 shifts down one
  // place.
  root.raiseToTop(km1);
  std::vector<std::string> order;
  for (const auto& c : root.children()) order.push_back(c->name());
  EXPECT_EQ(order, (std::vector<std::string>{"shogiban_mc", "km2", "km1"}));

  // removeChild hands ownership to the caller. Holding it in out keeps km2 alive for the checks
  // that follow; the second removal finds no such child and returns null.
  auto out = root.removeChild(km2);
  ASSERT_EQ(out.get(), km2);
  EXPECT_EQ(out->parent(), nullptr);
  EXPECT_EQ(root.removeChild(km2), nullptr);
  EXPECT_TRUE(km1->isInside(&root));
  EXPECT_FALSE(out->isInside(&root));
}

TEST(ClipCoordinates, RoundTripsThroughRotationAndScale) {
  Clip root("root", "Root");
  Clip* a = root.add<Clip>("a", "A");
  a->setPos(100, 50);
  a->setRotation(90);
  a->setScale(2, 3);
  Clip* b = a->add<Clip>("b", "B");
  b->setPos(10, 0);

  // a's local (1,1) scales to (2,3), rotates clockwise by 90 to (-3,2), moves to (97,52).
  const rt::Point p = a->localToParent({1, 1});
  EXPECT_NEAR(p.x, 97, 1e-9);
  EXPECT_NEAR(p.y, 52, 1e-9);

  // b's origin is (10,0) in a, scales to (20,0), rotates to (0,20), and moves to (100,70).
  const rt::Point onStage = b->localToStage({0, 0});
  EXPECT_NEAR(onStage.x, 100, 1e-9);
  EXPECT_NEAR(onStage.y, 70, 1e-9);

  // stageToLocal has to undo the position, rotation and scale of both clips; the tolerance absorbs
  // floating-point rounding.
  for (const rt::Point q : {rt::Point{0, 0}, rt::Point{3, -7}, rt::Point{123.5, 88}}) {
    const rt::Point back = b->stageToLocal(b->localToStage(q));
    EXPECT_NEAR(back.x, q.x, 1e-9);
    EXPECT_NEAR(back.y, q.y, 1e-9);
  }
}

TEST(ClipRevision, BumpsOnChangeOnlyAndReachesTheRoot) {
  Clip root("root", "Root");
  Clip* a = root.add<Clip>("a", "A", 3);
  auto* t = a->add<rt::TextField>("t");
  // Sets up the values that the "same" rows set again, so that those calls change nothing.
  t->setText("x");
  a->setPos(5, 6);
  a->setVisible(false);
  a->gotoAndStop(2);

  struct Case {
    const char* name;
    std::function<void()> change;
    bool bumps;
  };
  // The rows share one tree and run in order, so some lean on earlier ones: "same halo" changes
  // nothing only because the row before it set that colour.
  const std::vector<Case> cases = {
      {"same x", [&] { a->setX(5); }, false},
      {"same pos", [&] { a->setPos(5, 6); }, false},
      {"same rotation", [&] { a->setRotation(0); }, false},
      {"same scale", [&] { a->setScale(1, 1); }, false},
      {"same visibility", [&] { a->setVisible(false); }, false},
      {"same alpha", [&] { a->setAlpha(1); }, false},
      {"same frame", [&] { a->gotoAndStop(2); }, false},
      {"same text", [&] { t->setText("x"); }, false},
      {"same class", [&] { a->setClassName("A"); }, false},
      {"raise the top child", [&] { root.raiseToTop(a); }, false},
      {"stopped clip ticks", [&] { a->advanceFrame(); }, false},
      {"new y", [&] { a->setY(7); }, true},
      {"new frame", [&] { a->gotoAndStop(3); }, true},
      {"new text deep down", [&] { t->setText("y"); }, true},
      {"new colour", [&] { t->setColor(0xffff0000); }, true},
      {"new halo", [&] { t->setHaloColor(0xffffffff); }, true},
      {"same halo", [&] { t->setHaloColor(0xffffffff); }, false},
      {"new size", [&] { a->setSize(10, 10); }, true},
      {"shown", [&] { a->setVisible(true); }, true},
      {"child added", [&] { a->add<Clip>("c", "C"); }, true},
  };
  for (const auto& c : cases) {
    // Read at the root although many of the changes are made below it, so a bump has to climb
    // through the parents to be seen.
    const auto before = root.revision();
    c.change();
    EXPECT_EQ(root.revision() != before, c.bumps) << c.name;
  }
}

TEST(ClipRevision, IdleStageTicksCostNothing) {
  Clip root("root", "Root");
  root.add<Clip>("menu", "TopMenu", 2)->gotoAndStop(2);
  rt::Stage stage(&root);
  stage.addEnterFrame(&root, [] {});
  const auto before = stage.revision();
  rt::testing::ticks(stage, 100);
  EXPECT_EQ(stage.revision(), before);
}

// A looping clip parked far outside the stage turns its frames without
// bumping the revision; anything of it near the stage (within 100 units) or
// in view bumps as usual, and so does bringing it into view.
TEST(ClipRevision, FramesFarOutOfViewLeaveTheRevision) {
  // The clip's x and y are in its parent's coordinates, so its place on the stage depends on the
  // parent's position and rotation too.
  struct Case {
    const char* name;
    double parentX, parentY, parentRotation;
    double x, y;
    rt::Rect box;
    double childX;  // a child with a 40 x 40 box, at this x in the clip
    bool bumps;
  };
  // At x -140 a box 50 wide ends at -90, inside the 100-unit margin. A child at 1100 in a clip at
  // -1000 stands at 100, in view, and makes the whole clip count. With the parent at 700 turned by
  // 90, the point (300,300) becomes (-300,300) and lands on (400,300); turned by -90 it becomes
  // (300,-300) and lands on (1000,-300), out of view.
  const Case cases[] = {
      {"parked left, as the marks", 0, 0, 0, -1000, 300, {0, 0, 50, 66}, 0, false},
      {"parked right", 0, 0, 0, 1200, 300, {0, 0, 50, 66}, 0, false},
      {"far below", 0, 0, 0, 200, 1000, {0, 0, 50, 66}, 0, false},
      {"far above", 0, 0, 0, 200, -300, {0, -100, 50, 66}, 0, false},
      {"in view", 0, 0, 0, 200, 300, {0, 0, 50, 66}, 0, true},
      {"just out of view, within the margin", 0, 0, 0, -140, 300, {0, 0, 50, 66}, 0, true},
      {"box out, child reaching in", 0, 0, 0, -1000, 300, {0, 0, 50, 66}, 1100, true},
      {"parked by its parent", -1000, 0, 0, 100, 300, {0, 0, 50, 66}, 0, false},
      {"parent far left, clip back in view", -1000, 0, 0, 1100, 300, {0, 0, 50, 66}, 0, true},
      {"turned by its parent into view", 700, 0, 90, 300, 300, {0, 0, 50, 66}, 0, true},
      {"turned by its parent out of view", 700, 0, -90, 300, 300, {0, 0, 50, 66}, 0, false},
  };
  for (const auto& c : cases) {
    Clip root("root", "Root");
    Clip* parent = root.add<Clip>("parent", "Parent");
    parent->setPos(c.parentX, c.parentY);
    parent->setRotation(c.parentRotation);
    Clip* arrow = parent->add<Clip>("arrow", "Arrow", 29);
    arrow->setPos(c.x, c.y);
    arrow->setBox(c.box);
    Clip* head = arrow->add<Clip>("head", "Head");
    head->setPos(c.childX, 0);
    head->setBox({0, 0, 40, 40});
    arrow->setPlayMode(PlayMode::Loop);
    arrow->setLoopRange(2, 25);
    arrow->gotoAndPlay(2);
    rt::Stage stage(&root);
    // Thirty ticks are more than one round of the 24-frame loop, so the wrap is checked as well.
    for (int i = 0; i < 30; ++i) {
      const auto before = stage.revision();
      const int frame = arrow->currentFrame();
      stage.tick();
      ASSERT_NE(arrow->currentFrame(), frame) << c.name << ": the frame turns either way";
      ASSERT_EQ(stage.revision() != before, c.bumps) << c.name << ", tick " << i;
    }
  }
}

TEST(ClipRevision, BringingAParkedClipIntoViewBumpsAndItsFramesShowAgain) {
  Clip root("root", "Root");
  Clip* arrow = root.add<Clip>("arrow", "Arrow", 29);
  arrow->setBox({0, 0, 50, 66});
  arrow->setPos(-1000, 300);
  arrow->setPlayMode(PlayMode::Loop);
  arrow->setLoopRange(2, 25);
  arrow->gotoAndPlay(2);
  rt::Stage stage(&root);
  auto before = stage.revision();
  rt::testing::ticks(stage, 10);
  EXPECT_EQ(stage.revision(), before);
  EXPECT_EQ(arrow->currentFrame(), 12);
  arrow->setX(200);
  EXPECT_NE(stage.revision(), before);
  before = stage.revision();
  stage.tick();
  EXPECT_EQ(arrow->currentFrame(), 13);
  EXPECT_NE(stage.revision(), before);
  // A goto stays a change wherever the clip stands.
  arrow->setX(-1000);
  // Taken again after the move, so that only the goto is judged: the exemption covers frames
  // turned by ticks, not explicit jumps.
  before = stage.revision();
  arrow->gotoAndStop(1);
  EXPECT_NE(stage.revision(), before);
}

TEST(PercentEncode, Utf8UpperHexAndKeptCharacters) {
  struct Case {
    std::string in, keep, want;
  };
  // ASCII letters and digits stay, as do the characters in keep; other bytes become % and two
  // upper-case hex digits. Encoding goes byte by byte, so one three-byte UTF-8 character gives
  // three escapes.
  const std::vector<Case> cases = {
      {"abcXYZ019", "-_.~", "abcXYZ019"},
      {"a b+c", "-_.~", "a%20b%2Bc"},
      {"-_.~!*", "-_.~", "-_.~%21%2A"},
      {"@*+/ x", "@-_.*+/", "@*+/%20x"},
      {"\xe8\xa9\xb0", "-_.~", "%E8%A9%B0"},
      {"\xe3\x81\x82\n", "-_.~", "%E3%81%82%0A"},
      {"", "-_.~", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::percentEncode(c.in, c.keep), c.want) << c.in;
  // Without a second argument, ~ is still kept and the space is still escaped.
  EXPECT_EQ(rt::percentEncode("a~b c"), "a~b%20c");
}

}  // namespace
