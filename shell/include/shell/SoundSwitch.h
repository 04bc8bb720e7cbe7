#pragma once
// The sound switch in the top-right corner of the top menu and the board: off
// and three volumes, stepped by a tap (or Enter on its focus). The level is kept
// with the saved progress; never set, it is the middle volume when there is an
// audio device and off when there is none.

#include <string>

#include "rt/Services.h"
#include "screens/Button.h"

namespace velmora {

class Velmora;

class SoundSwitchMc : public ButtonMc {
 public:
  static constexpr const char* kStore = "trevallo_velmora4_sound";
  static constexpr const char* kProperty = "sound_level";
  static constexpr int kLevels = 3;
  // Frame 1 off, frames 2 to 4 the volumes 1 to 3.
  static constexpr rt::Rect kBox{0, 0, 44, 44};
  static constexpr double kX = 430;
  static constexpr double kY = 6;

  explicit SoundSwitchMc(Velmora& main);
  // Reads the saved level (or waits for the device check) and applies it.
  void start();
  int level() const { return level_; }
  // 0 off, 1 to 3; saved and applied at once.
  void setLevel(int level);
  // The volume a level plays at.
  static double volumeOf(int level);
  void play(rt::SoundCue cue);
  // Stands on the top menu and on the board while no screen covers it.
  void syncShown();

 protected:
  void onPress() override;

 private:
  Velmora& main_;
  int level_ = 0;
  bool saved_ = false;  // the level came from the store or from the player
  void apply();
};

}  // namespace velmora
