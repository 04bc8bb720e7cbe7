#pragma once
// The main screen as the commentary viewer sees it; the main screen implements
// this, so the viewer never sees the shell.

#include "rt/Services.h"
#include "rt/Stage.h"

namespace velmora {

class ShogibanMc;

class CommentaryHost {
 public:
  virtual ~CommentaryHost() = default;
  // Null before start-up.
  virtual rt::Stage* stage() const = 0;
  // The board screen, whose commentary tables the viewer shows; null when there is none.
  virtual ShogibanMc* shogibanMc() const = 0;
  // Advertising call points: opening the viewer reloads the banner, closing it
  // shows the interstitial.
  virtual void displayAd() = 0;
  virtual void displayAneAd3() = 0;
  // A page turned; the main screen decides whether it is heard.
  virtual void playSound(rt::SoundCue) {}
};

}  // namespace velmora
