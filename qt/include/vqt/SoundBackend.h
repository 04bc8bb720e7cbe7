#pragma once
// What the sound module (velmora-sound.so, the one part of the app that links
// Qt Multimedia) offers. The app loads it after its first paint, so the audio
// libraries cost start-up nothing, and uses it only from its audio thread.

#include <functional>
#include <string>

namespace vqt {

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Looks at the audio system and loads the sounds. True when there is an audio
  // output. `report` hears each problem (it may be called later, on this thread,
  // when a sound turns out unplayable).
  virtual bool load(std::function<void(const std::string& problem)> report) = 0;
  // Plays cue number `cue` (rt::SoundCue) at `volume` (0 to 1).
  virtual void play(int cue, double volume) = 0;
};

}  // namespace vqt

// The module's one entry point: a new backend, owned by the caller.
extern "C" {
using VelmoraSoundCreate = vqt::SoundBackend* (*)();
}
#define VELMORA_SOUND_CREATE "velmora_sound_create"
