// Which sound the game asks for, and the switch that decides whether it is heard.

#include "KeyDriver.h"

namespace keystest {
namespace {

using Cue = rt::SoundCue;

TEST_F(Keys, WorkOneSoundsItsMovesTheKingsCaptureTheMateAndTheSolve) {
  launch();
  keys("Enter");
  ASSERT_EQ(typeMainLine(), "");
  // 8四→8三, K9一, 8二→8一 promoting by force, Kx8一, 7三→8二 mate; then solved.
  EXPECT_EQ(t.sound.played, (std::vector<Cue>{Cue::Move, Cue::Move, Cue::Move, Cue::Capture, Cue::Mate, Cue::Solved}));
}

TEST_F(Keys, APromptAndANonCheckEachHaveTheirSound) {
  preloadCount(1);
  launch();
  keys("Enter '7492 Enter");
  EXPECT_EQ(t.sound.played, (std::vector<Cue>{Cue::Prompt}));
  // A move of the piece on 9四 that gives no check is taken back.
  keys("Down Enter");
  t.sound.played.clear();
  keys("'9495 Enter");
  EXPECT_EQ(t.sound.played, (std::vector<Cue>{Cue::NotCheck}));
}

TEST_F(Keys, TheSwitchStepsThroughItsLevelsAndIsKeptWithTheProgress) {
  launch();
  EXPECT_EQ(v->soundSwitchMc()->level(), 2) << "never set, with a device: the middle volume";
  EXPECT_DOUBLE_EQ(t.sound.volume, velmora::SoundSwitchMc::volumeOf(2));
  for (int expected : {3, 0, 1, 2, 0}) {
    if (expected == 0 && v->soundSwitchMc()->level() == 2) tap(*v->soundSwitchMc());
    tap(*v->soundSwitchMc());
    EXPECT_EQ(v->soundSwitchMc()->level(), expected);
    EXPECT_EQ(v->soundSwitchMc()->currentFrame(), expected + 1);
  }
  EXPECT_EQ(t.stores.value(velmora::SoundSwitchMc::kStore, velmora::SoundSwitchMc::kProperty), "0");
  launch();
  EXPECT_EQ(v->soundSwitchMc()->level(), 0) << "off after a restart";
  keys("Enter '8483 Enter");
  EXPECT_TRUE(t.sound.played.empty());
}

TEST_F(Keys, NeverSetTheSwitchFollowsTheDevice) {
  t.sound.device = std::nullopt;
  launch();
  EXPECT_EQ(v->soundSwitchMc()->level(), 0) << "unknown yet: off";
  t.sound.knowDevice(true);
  EXPECT_EQ(v->soundSwitchMc()->level(), 2);
  t.sound.device = std::nullopt;
  launch();
  t.sound.knowDevice(false);
  EXPECT_EQ(v->soundSwitchMc()->level(), 0) << "no audio device: off";
  EXPECT_FALSE(t.stores.value(velmora::SoundSwitchMc::kStore, velmora::SoundSwitchMc::kProperty).has_value())
      << "a default is not a choice: nothing is saved";
  // A damaged value reads as never set.
  t.stores.preload(velmora::SoundSwitchMc::kStore, velmora::SoundSwitchMc::kProperty, "7");
  t.sound.device = true;
  launch();
  EXPECT_EQ(v->soundSwitchMc()->level(), 2);
}

TEST_F(Keys, TheSwitchStandsOnTheTopMenuAndTheBoardOnly) {
  preloadCount(3);
  launch();
  rt::testing::ticks(*stage, 1);
  EXPECT_EQ(v->soundSwitchMc()->x(), velmora::SoundSwitchMc::kX) << "top menu";
  keys("Enter");
  EXPECT_EQ(v->soundSwitchMc()->x(), velmora::SoundSwitchMc::kX) << "board";
  keys("Back Down Enter");
  EXPECT_EQ(v->soundSwitchMc()->x(), 600) << "rules";
  keys("Back Down Down Down Enter");
  EXPECT_EQ(v->soundSwitchMc()->x(), 600) << "list";
  keys("Enter");  // the first row's commentary is one Tab further, so this replays work 1
  ASSERT_EQ(v->shogibanMc()->currentFrame(), 2);
  EXPECT_EQ(v->soundSwitchMc()->x(), velmora::SoundSwitchMc::kX) << "board from the list";
}

TEST_F(Keys, APageTurnSoundsOnlyWhenThePageChanges) {
  launch();
  keys("Enter");
  ASSERT_EQ(typeMainLine(), "");
  keys("Tab Tab Enter");
  ASSERT_TRUE(v->descriptionMc()->isShown());
  t.sound.played.clear();
  keys("Left Right Right Home Home End");
  EXPECT_EQ(t.sound.played, (std::vector<Cue>(4, Cue::PageTurn)));
}

}  // namespace
}  // namespace keystest
