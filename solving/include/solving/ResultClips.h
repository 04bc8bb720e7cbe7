#pragma once
// The clips that answer a finished move: the check warning, the three solved
// animations and the completion picture. Each animation rests on frame 1 and
// is played from frame 2.

#include <memory>

#include "rt/Clip.h"

namespace velmora {

class MainScreen;

// Frames of a solved animation: from frame 2 about 2.7 s at 18 fps (appear,
// hold, fade), then back on frame 1 so the final mate shows again and the
// next work starts with no banner over it.
inline constexpr int kCollectFrames = 50;

class CollectMc : public rt::Clip {
 public:
  static constexpr int kFrames = kCollectFrames;
  explicit CollectMc(MainScreen& main);
};

// "alert_check_mc": plays once from frame 2 and comes back to rest on frame 1.
std::unique_ptr<rt::Clip> makeAlertCheckMc();
// "collect_mc2", "collect_mc3": play once from frame 2 and rest on frame 1, as "collect_mc".
std::unique_ptr<rt::Clip> makeCollectMc2();
std::unique_ptr<rt::Clip> makeCollectMc3();
// "con_mc": out of view at x 600 until work 50 is solved.
std::unique_ptr<rt::Clip> makeConMc();

inline constexpr int kAlertCheckFrames = 30;

}  // namespace velmora
