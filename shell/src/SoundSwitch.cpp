/*
 * Keeps one sound level, 0 (off) to kLevels, and turns it into the switch's frame and the sound
 * service's volume. start() takes the level from the store or, failing that, from whether there is
 * an audio device; a press moves it on and saves it. Both end in apply(), and cues go out through
 * play(), which reads the same level.
 */
#include "shell/SoundSwitch.h"

#include "commentary/DescriptionMc.h"
#include "model/VelmoraConst.h"
#include "progress/WorklistMc.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "solving/ShogibanMc.h"

namespace velmora {

SoundSwitchMc::SoundSwitchMc(Velmora& main) : ButtonMc("sound_switch_mc", "SoundSwitchMc", kLevels + 1), main_(main) {
  setBox(kBox);
  setPos(kX, kY);
  gotoAndStop(1);
}

void SoundSwitchMc::start() {
  rt::Sound* sound = main_.services().sound;
  const std::optional<std::string> stored = main_.services().stores->read(kStore, kProperty);
  // Only a single digit from 0 to kLevels counts as a choice; a stored "12" is treated as never
  // chosen.
  if (stored && stored->size() == 1 && (*stored)[0] >= '0' && (*stored)[0] <= '0' + kLevels) {
    level_ = (*stored)[0] - '0';
    saved_ = true;
  } else if (sound) {
    // Never chosen: the device decides, once the audio system has been looked at.
    level_ = sound->hasDevice().value_or(false) ? 2 : 0;
    sound->onDeviceKnown = [this] {
      // The answer may come after a press, and a level the player chose must not be overwritten.
      if (!saved_) {
        level_ = main_.services().sound->hasDevice().value_or(false) ? 2 : 0;
        apply();
      }
    };
  }
  apply();
}

double SoundSwitchMc::volumeOf(int level) {
  switch (level) {
    case 1:
      return 0.25;
    case 2:
      return 0.55;
    case 3:
      return 1.0;
    default:
      return 0;
  }
}

void SoundSwitchMc::setLevel(int level) {
  // A level out of range switches the sound off; it is not clamped to the nearest one.
  level_ = level < 0 || level > kLevels ? 0 : level;
  saved_ = true;
  main_.services().stores->write(kStore, kProperty, std::to_string(level_));
  apply();
}

void SoundSwitchMc::apply() {
  gotoAndStop(level_ + 1);
  if (rt::Sound* sound = main_.services().sound) sound->setVolume(volumeOf(level_));
}

void SoundSwitchMc::play(rt::SoundCue cue) {
  if (level_ == 0) return;
  if (rt::Sound* sound = main_.services().sound) sound->play(cue);
}

void SoundSwitchMc::onPress() { setLevel((level_ + 1) % (kLevels + 1)); }

void SoundSwitchMc::syncShown() {
  // Told from where the answer button stands, so callers move the menu first and call this last.
  const bool topMenu = main_.btnAnswerMc()->x() == VelmoraConst::TOP_BTN_X;
  const bool covered = main_.descriptionMc()->isShown() || main_.worklistMc()->isShown() || main_.ruleMc()->isShown() ||
                       main_.authorMc()->isShown();
  const bool board = main_.shogibanMc()->currentFrame() >= 2;
  setX((topMenu || board) && !covered ? kX : Velmora::kHiddenX);
}

}  // namespace velmora
