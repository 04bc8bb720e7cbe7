#pragma once
// The clips that answer a finished move: the check warning, the three solved
// animations and the completion picture. Each animation rests on frame 1 and
// is played from frame 2.

#include <memory>

#include "rt/Clip.h"

namespace velmora {

class MainScreen;

class CollectMc : public rt::Clip {
 public:
  static constexpr int kFrames = 24;
  explicit CollectMc(MainScreen& main);
};

// "alert_check_mc": plays once from frame 2 and comes back to rest on frame 1.
std::unique_ptr<rt::Clip> makeAlertCheckMc();
// "collect_mc2", "collect_mc3": play from frame 2 and hold the last frame.
std::unique_ptr<rt::Clip> makeCollectMc2();
std::unique_ptr<rt::Clip> makeCollectMc3();
// "con_mc": out of view at x 600 until work 50 is solved.
std::unique_ptr<rt::Clip> makeConMc();

inline constexpr int kAlertCheckFrames = 30;
inline constexpr int kCollectFrames = 24;

}  // namespace velmora
