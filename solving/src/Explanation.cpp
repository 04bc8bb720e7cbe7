/*
 * Draws what explains a work: arrows and marks on the board, the panel shown after a wrong answer,
 * and the wrong-answer overlay. An arrow is driven by a five-digit code that gives its start, end
 * and kind; format() parks it again and setPosition() places it. The panel's buttons hand control
 * back to the board's answerMgr, which carries on with the work. The overlay only plays its frames
 * and takes no taps.
 */
#include "solving/Explanation.h"

#include <cmath>
#include <numbers>

#include "model/KomaMc.h"
#include "model/VelmoraConst.h"
#include "solving/Layout.h"
#include "solving/MainScreen.h"
#include "solving/ShogibanMc.h"

namespace velmora {

// --- KomaArrowMc -----------------------------------------------------------------

KomaArrowMc::KomaArrowMc(MainScreen& main, std::string name)
    : FramedMc(std::move(name), "KomaArrowMc", kFrames), main_(main) {
  // At rotation 0 the mark starts at the origin (its tail) and points up.
  setBox({-layout::kArrowW / 2, -layout::kArrowH, layout::kArrowW, layout::kArrowH});
  koma_ = add<KomaMc>("koma_mc");
  // The interposed piece stands centred on the mark's origin.
  koma_->setPos(-(KomaMc::kBoxX + KomaMc::kBoxW / 2), -(KomaMc::kBoxY + KomaMc::kBoxH / 2) - 2);
  koma_->setMouseEnabled(false);
  // The piece shows only on the interposition frame; on the other frames the mark is drawn without
  // it.
  showOn(koma_, {VelmoraConst::ARROW_FRAME_AI});
  setMouseEnabled(false);
  setX(kResetX);
  // Left running from frame 1 into the loop until the first reset.
  setPlayMode(rt::PlayMode::Loop);
  setLoopRange(2, 25);
  gotoAndPlay(1);
}

// Width and height are set through the scale, each keeping the other axis as it is, so the two
// calls can come in either order.
void KomaArrowMc::setArrowWidth(double w) { setScale(w / layout::kArrowW, scaleY()); }
void KomaArrowMc::setArrowHeight(double h) { setScale(scaleX(), h / arrowHeight); }

// Undoes everything setPosition may have changed: frame, rotation, place and stretch. Passing
// arrowHeight brings the vertical scale back to 1. The sync hides the piece again.
void KomaArrowMc::format() {
  gotoAndStop(1);
  setRotation(0);
  setX(kResetX);
  setArrowHeight(arrowHeight);
  setArrowWidth(kResetWidth);
  syncChildren();
}

void KomaArrowMc::setPosition(const std::string& code) {
  // A list element that is empty or reads as the number 0 draws nothing; so
  // does anything that is not five digits.
  if (code.size() != 5) return;
  for (char c : code)
    if (c < '0' || c > '9') return;
  double sx = code[0] - '0';
  double sy = code[1] - '0';
  double ex = code[2] - '0';
  double ey = code[3] - '0';
  const int kind = code[4] - '0';
  if (sx == 0 && sy == 0 && ex == 0 && ey == 0 && kind == 0) return;
  // A place in hand: the file digit is 0 and the rank digit the kind; it
  // stands half a file in from that kind's number, on rank 6.
  if (sx == 0) {
    // For example, start digits 0 and 2 become file 1.5, rank 6. The half is why these values are
    // doubles.
    sx = sy - 0.5;
    sy = 6;
  }
  if (ex == 0) {
    ex = ey - 0.5;
    ey = 6;
  }
  setRotation(0);
  // The length is counted in squares, not pixels. From 1.5,6 to 5,5 it is the root of 3.5 squared
  // plus 1, about 3.64.
  const double dist = std::sqrt((sx - ex) * (sx - ex) + (sy - ey) * (sy - ey));
  // An interposed piece has no direction, so it is neither stretched nor turned and stands upright
  // on the start square.
  const bool turned = kind != VelmoraConst::ARROW_CODE_AI;
  // One square of distance gives 0.9 of arrowHeight, so a length of 3.64 gives about 3.28 times
  // that height.
  if (turned) setArrowHeight(arrowHeight * dist * 0.9);
  setPos(main_.getArrowX(sx), main_.getArrowY(sy));
  if (turned) {
    const double dx = sx - ex;
    const double dy = sy - ey;
    double deg;
    // Level arrows are handled apart because the slope below divides by dy.
    if (dy == 0)
      deg = dx > 0 ? 90 : (dx < 0 ? -90 : 0);  // both ends on one point: not in the content
    else
      deg = std::atan(dx / dy) * 180 / std::numbers::pi;
    // The arctangent covers only half a turn and cannot tell up from down. From 7,6 to 7,7 it
    // gives 0 again, and the added 180 turns the mark downwards.
    if (dy < 0) deg += 180;
    setRotation(deg);
  }
  // A kind with no case below keeps frame 1, already stretched and turned like the others.
  int frame = 1;
  switch (kind) {
    case VelmoraConst::ARROW_CODE_TENSEN:
      frame = VelmoraConst::ARROW_FRAME_TENSEN;
      break;
    case VelmoraConst::ARROW_CODE_ATENSION:
      frame = VelmoraConst::ARROW_FRAME_ATENSION;
      break;
    case VelmoraConst::ARROW_CODE_BATU:
      frame = VelmoraConst::ARROW_FRAME_BATU;
      break;
    case VelmoraConst::ARROW_CODE_AI:
      frame = VelmoraConst::ARROW_FRAME_AI;
      break;
    default:
      break;
  }
  gotoAndStop(frame);
  // For an interposition the end digits name the piece's frame instead of a square: 1 and 4 select
  // frame 14.
  if (kind == VelmoraConst::ARROW_CODE_AI) koma_->gotoAndStop(static_cast<int>(ex * 10 + ey));
  syncChildren();
}

// --- UnCollectDescriptionMc ----------------------------------------------------------

UnCollectDescriptionMc::UnCollectDescriptionMc(MainScreen& main)
    : FramedMc("un_collect_des_mc", "UnCollectDescriptionMc", 3), main_(main) {
  text_ = add<rt::TextField>("descriptionTxt", rt::Rect{0, 0, layout::kDesTxt.w, layout::kDesTxt.h}, 18, 0xff2b1d0e,
                             rt::TextAlign::Left);
  close_ = add<SolvingButtonMc>("description_close_mc", "DescriptionCloseMc", layout::kDesCloseBtn,
                                [this] { onDescriptionClose(); });
  retry_ = add<SolvingButtonMc>("btn_retry_mc", "BtnRetryMc", layout::kDesRetryBtn, [this] { onRetry(); });
  retryHere_ =
      add<SolvingButtonMc>("btn_retry_here_mc", "BtnRetryHereMc", layout::kDesRetryHereBtn, [this] { onRetryHere(); });
  showOn(retryHere_, {2, 3});
  showOn(text_, {2, 3});
  showOn(close_, {2, 3});
  showOn(retry_, {2, 3});
  placeChildren(layout::kDesPanelTop2);
  gotoAndStop(1);
}

// Moves the panel as a whole. Each child is placed at the panel's corner plus its own offset, so a
// new child has to be added here too or it stays behind.
void UnCollectDescriptionMc::placeChildren(double top) {
  setBox({layout::kDesPanelX, top, layout::kDesPanelW, layout::kDesPanelH});
  const double left = layout::kDesPanelX;
  text_->setPos(left + layout::kDesTxt.x, top + layout::kDesTxt.y);
  close_->setPos(left + layout::kDesCloseBtn.x, top + layout::kDesCloseBtn.y);
  retry_->setPos(left + layout::kDesRetryBtn.x, top + layout::kDesRetryBtn.y);
  retryHere_->setPos(left + layout::kDesRetryHereBtn.x, top + layout::kDesRetryHereBtn.y);
}

// upFlg chooses the panel's top and its frame together. Both frames show the same four children.
void UnCollectDescriptionMc::display(bool upFlg, const std::string& description) {
  placeChildren(upFlg ? layout::kDesPanelTop2 : layout::kDesPanelTop3);
  gotoAndStop(upFlg ? 2 : 3);
  syncChildren();
  text_->setText(description);
}

void UnCollectDescriptionMc::unDisplay() {
  gotoAndStop(1);
  syncChildren();
}

void UnCollectDescriptionMc::onDescriptionClose() {
  // Runs the step that doNormal would otherwise run when the wrong-answer delay ends. The panel
  // comes down even if there is no board.
  if (ShogibanMc* board = boardOf(main_)) board->answerMgr.unCollectAfter();
  unDisplay();
}

void UnCollectDescriptionMc::onRetry() {
  if (ShogibanMc* board = boardOf(main_)) board->answerMgr.unCollectAfter();
  unDisplay();
}

void UnCollectDescriptionMc::onRetryHere() {
  // Goes through the board instead of straight to answerMgr, so nothing is rewound unless a work
  // is laid out.
  if (ShogibanMc* board = boardOf(main_)) board->retryFromBeforeMiss();
}

// --- UnCollectMc ------------------------------------------------------------------------

UnCollectMc::UnCollectMc(MainScreen&) : rt::Clip("un_collect_mc", "UnCollectMc", kFrames) {
  setPos(layout::kOverlayCentre.x, layout::kOverlayCentre.y);
  setBox({-160, -70, 320, 140});
  setMouseEnabled(false);
  setPlayMode(rt::PlayMode::OnceRest);
  // Frame 1 is the resting state; display() starts from 2, so the run never begins on it.
  gotoAndStop(1);
}

// up is kept for later readers and picks kUnCollectLowY; false picks the high place. Only y
// changes, since x stays as the constructor set it.
void UnCollectMc::display(bool up) {
  upFlg = up;
  setY(up ? layout::kUnCollectLowY : layout::kUnCollectHighY);
  gotoAndPlay(2);
}

void UnCollectMc::unDisplay() { gotoAndStop(1); }

}  // namespace velmora
