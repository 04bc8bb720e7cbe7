/*
 * Builds the clips that announce results over the board: the three success animations, the check
 * warning and the closing clip for the last work. They ignore the mouse, so taps pass to what lies
 * below. The animations stand on frame 1 until AnswerMgr plays them from frame 2.
 */
#include "solving/ResultClips.h"

#include "solving/Layout.h"

namespace velmora {

namespace {

std::unique_ptr<rt::Clip> overlay(const char* name, const char* className, int frames, rt::PlayMode mode,
                                  rt::Rect box) {
  auto c = std::make_unique<rt::Clip>(name, className, frames);
  c->setPos(layout::kOverlayCentre.x, layout::kOverlayCentre.y);
  c->setBox(box);
  c->setMouseEnabled(false);
  c->setPlayMode(mode);
  c->gotoAndStop(1);
  return c;
}

// Centred on the clip's origin: -190 + 380 = 190 and -110 + 220 = 110.
constexpr rt::Rect kResultBox{-190, -110, 380, 220};

}  // namespace

CollectMc::CollectMc(MainScreen&) : rt::Clip("collect_mc", "CollectMc", kFrames) {
  setPos(layout::kOverlayCentre.x, layout::kOverlayCentre.y);
  setBox(kResultBox);
  setMouseEnabled(false);
  setPlayMode(rt::PlayMode::OnceRest);
  gotoAndStop(1);
}

std::unique_ptr<rt::Clip> makeAlertCheckMc() {
  return overlay("alert_check_mc", "AlertCheckMc", kAlertCheckFrames, rt::PlayMode::OnceRest, {-200, -50, 400, 100});
}

std::unique_ptr<rt::Clip> makeCollectMc2() {
  return overlay("collect_mc2", "CollectMc2", kCollectFrames, rt::PlayMode::OnceRest, kResultBox);
}

std::unique_ptr<rt::Clip> makeCollectMc3() {
  return overlay("collect_mc3", "CollectMc3", kCollectFrames, rt::PlayMode::OnceRest, kResultBox);
}

std::unique_ptr<rt::Clip> makeConMc() {
  auto c = std::make_unique<rt::Clip>("con_mc", "ConMc", 1);
  // Waits at x 600 until AnswerMgr::doCollectAfter moves it to 108.
  c->setPos(600, layout::kConY);
  c->setBox(layout::kConBox);
  c->setMouseEnabled(false);
  return c;
}

}  // namespace velmora
