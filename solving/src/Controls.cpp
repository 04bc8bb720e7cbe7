/*
 * Holds the clips around the board: a base that shows children by frame, a press button, the
 * selection cursor, square marks, the promotion prompt and the bottom bar. FramedMc carries a
 * table of children and frames, and the prompt and the bar switch state by changing frame and
 * syncing that table. Buttons hold a callback that goes to the board or up to the main screen. The
 * board is looked up by name on every use, so a press does nothing to it while the main screen has
 * none. The cursor and the marks hide by moving to kHiddenX instead of by frame or visibility.
 */
#include "solving/Controls.h"

#include <algorithm>

#include "Children.h"
#include "model/Codes.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"
#include "solving/Layout.h"
#include "solving/MainScreen.h"
#include "solving/ShogibanMc.h"

namespace velmora {

// --- FramedMc ---------------------------------------------------------------------

FramedMc::FramedMc(std::string name, std::string className, int totalFrames)
    : rt::Clip(std::move(name), std::move(className), totalFrames) {
  // Each frame gets the same action, so a frame reached by playing updates the children as well as
  // one reached by a direct jump.
  for (int f = 1; f <= totalFrames; ++f) setFrameAction(f, [this] { syncChildren(); });
}

// Registers a child and applies the rule at once. A child that is never registered here keeps
// whatever visibility its owner gives it.
void FramedMc::showOn(rt::Clip* child, std::initializer_list<int> frames) {
  shownOn_.emplace_back(child, std::vector<int>(frames));
  syncChildren();
}

void FramedMc::syncChildren() {
  for (auto& [child, frames] : shownOn_) {
    // A frame missing from the child's list means hidden: with {2, 3} the child shows on 2 and 3
    // and is hidden on 1 and 4.
    const bool shown = std::find(frames.begin(), frames.end(), currentFrame()) != frames.end();
    if (child->visible() != shown) child->setVisible(shown);
  }
}

// --- SolvingButtonMc -------------------------------------------------------------------

SolvingButtonMc::SolvingButtonMc(std::string name, std::string className, rt::Rect box, std::function<void()> call)
    : rt::Clip(std::move(name), std::move(className), 1), call_(std::move(call)) {
  setPos(box.x, box.y);
  // The clip itself is moved to the box's corner, so its own box starts at 0,0; repeating box.x
  // here would shift the press area twice.
  setBox({0, 0, box.w, box.h});
  setTakesFocus(true);
  setPressHandler([this](rt::PointerEvent& e) {
    // Stops the press from also reaching a parent's press handler, such as the one ShogibanMc sets
    // on the whole board while a work is attached.
    e.stopPropagation();
    ++presses_;
    if (call_) call_();
  });
}

ShogibanMc* boardOf(MainScreen& main) { return children::as<ShogibanMc>(main, "shogiban_mc"); }

// --- SelectionMc -------------------------------------------------------------------------

SelectionMc::SelectionMc(MainScreen& main) : rt::Clip("selection_mc", "SelectionMc", 2), main_(main) {
  setBox(layout::kCursorBox);
  // Only the ring takes clicks: its centre lets taps through to the piece
  // beneath (the second tap that deselects, the capture of a piece just moved).
  setHitShape([](rt::Point p) {
    const rt::Rect& b = layout::kCursorBox;
    const double r = layout::kCursorRing;
    if (!b.contains(p)) return false;
    // Shrinks the box by the ring width on all four sides. With a 40 by 44 box and a ring of 6,
    // the inner 28 by 32 area is not hit and the rest is.
    const rt::Rect inner{b.x + r, b.y + r, b.w - 2 * r, b.h - 2 * r};
    return !inner.contains(p);
  });
  setClickHandler([this](rt::PointerEvent& e) { onBtnClick(e); });
  setX(kHiddenX);
}

// Places the cursor on a piece, on frame 2. For a piece in hand the square code gives only the
// side, so the piece number is needed to find its kind and from that its slot on the stand.
void SelectionMc::setLocation(const std::string& xybn, int komaNumber) {
  gotoAndStop(2);
  if (code::isInHand(xybn)) {
    const int kind = VelmoraUtil::getKomaKindFromKomaNumber(komaNumber);
    const int slot = code::komadaiSlot(kind);
    // Slot 1 sits at KOMAX_START and each further slot subtracts one KOMADX; slot 3 is two steps
    // away. The side only picks the y.
    setPos(VelmoraConst::KOMAX_START - (slot - 1) * VelmoraConst::KOMADX,
           code::sideOf(xybn) == 0 ? VelmoraConst::KOMADAI_SENTE : VelmoraConst::KOMADAI_GOTE);
    return;
  }
  // File 1 and rank 1 give the start point, so file 7, rank 6 is six KOMADX subtracted and five
  // KOMADY added.
  setPos(VelmoraConst::SEL_KOMAX_START - (code::fileOf(xybn) - 1) * VelmoraConst::KOMADX,
         VelmoraConst::SEL_KOMAY_START + (code::rankOf(xybn) - 1) * VelmoraConst::KOMADY);
}

// Uses frame 1 where setLocation uses 2, and takes a bare square instead of a code. The range of x
// and y is not checked.
void SelectionMc::setLocationXy(int x, int y) {
  gotoAndStop(1);
  setPos(VelmoraConst::SEL_KOMAX_START - (x - 1) * VelmoraConst::KOMADX,
         VelmoraConst::SEL_KOMAY_START + (y - 1) * VelmoraConst::KOMADY);
}

void SelectionMc::unDisplay() { setX(kHiddenX); }

void SelectionMc::onBtnClick(rt::PointerEvent& event) {
  event.stopPropagation();
  auto* prompt = children::as<NariAlertMc>(main_, "nari_alert_mc");
  // While the promotion prompt is up, a tap on the cursor is swallowed: the pending move has to be
  // settled by the prompt's own buttons, not put back from here.
  if (prompt && prompt->displayFlg) return;
  if (ShogibanMc* board = boardOf(main_)) board->answerMgr.backKoma();
}

// --- SquareMarkMc ---------------------------------------------------------------------

SquareMarkMc::SquareMarkMc(std::string name, std::string className)
    : rt::Clip(std::move(name), std::move(className), 4) {
  setBox(layout::kCursorBox);
  // Marks lie over pieces and squares, so they must not take the taps meant for those.
  setMouseEnabled(false);
  unDisplay();
}

// A square outside 1 to 9 hides the mark, so callers can pass digits straight from a move code
// without checking them.
void SquareMarkMc::markSquare(int x, int y, int frame) {
  if (x < 1 || x > 9 || y < 1 || y > 9) return unDisplay();
  setPos(VelmoraConst::SEL_KOMAX_START - (x - 1) * VelmoraConst::KOMADX,
         VelmoraConst::SEL_KOMAY_START + (y - 1) * VelmoraConst::KOMADY);
  gotoAndStop(frame);
}

// Marks a kind on the stand at KOMADAI_SENTE; there is no way to mark the other side's stand.
// Kinds other than 1 to 7 hide the mark.
void SquareMarkMc::markHand(int kind, int frame) {
  if (kind < 1 || kind > 7) return unDisplay();
  const int slot = code::komadaiSlot(kind);
  setPos(VelmoraConst::KOMAX_START - (slot - 1) * VelmoraConst::KOMADX, VelmoraConst::KOMADAI_SENTE);
  gotoAndStop(frame);
}

void SquareMarkMc::unDisplay() {
  gotoAndStop(1);
  // Only x changes. The next markSquare or markHand sets both coordinates again, so nothing has to
  // be restored.
  setX(kHiddenX);
}

// --- NariAlertMc ------------------------------------------------------------------------------

NariAlertMc::NariAlertMc(MainScreen& main) : FramedMc("nari_alert_mc", "NariAlertMc", 3), main_(main) {
  nari_ = add<SolvingButtonMc>("btn_nari_mc", "BtnNariMc", layout::kNariBtn, [this] {
    if (ShogibanMc* board = boardOf(main_)) board->onBtnNari();
  });
  fuNari_ = add<SolvingButtonMc>("btn_funari_mc", "BtnFuNariMc", layout::kFuNariBtn, [this] {
    if (ShogibanMc* board = boardOf(main_)) board->onBtnFuNari();
  });
  cancel_ = add<SolvingButtonMc>("btn_nari_cancel_mc", "BtnNariCancelMc", layout::kNariCancelBtn,
                                 [this] { onBtnNariCancel(); });
  for (rt::Clip* b : {static_cast<rt::Clip*>(nari_), static_cast<rt::Clip*>(fuNari_), static_cast<rt::Clip*>(cancel_)})
    showOn(b, {2, 3});
  placeButtons(layout::kNariPanelTop3);
  gotoAndStop(1);
}

// The clip stays where it is and the panel is drawn at an offset inside it, so each button needs
// the panel's corner added to its own panel-relative place. The box moves along with them.
void NariAlertMc::placeButtons(double panelTop) {
  setBox({layout::kNariPanelX, panelTop, layout::kNariPanelW, layout::kNariPanelH});
  auto put = [&](rt::Clip* b, const rt::Rect& r) { b->setPos(layout::kNariPanelX + r.x, panelTop + r.y); };
  put(nari_, layout::kNariBtn);
  put(fuNari_, layout::kFuNariBtn);
  put(cancel_, layout::kNariCancelBtn);
}

// flg picks both the panel height and the frame: true gives kNariPanelTop2 with frame 2, false
// kNariPanelTop3 with frame 3. Keep the two choices paired. displayFlg is what SelectionMc reads
// to ignore taps.
void NariAlertMc::display(bool flg) {
  displayFlg = true;
  placeButtons(flg ? layout::kNariPanelTop2 : layout::kNariPanelTop3);
  gotoAndStop(flg ? 2 : 3);
  syncChildren();
}

void NariAlertMc::unDisplay() {
  displayFlg = false;
  gotoAndStop(1);
  syncChildren();
}

void NariAlertMc::onBtnNariCancel() {
  // The main screen is told first, and is told even when there is no board to act on the cancel.
  main_.tutorialNariCancel();
  if (ShogibanMc* board = boardOf(main_)) board->onBtnNariCancel();
}

// --- WorkBtnMc -------------------------------------------------------------------------------------

WorkBtnMc::WorkBtnMc(MainScreen& main) : FramedMc("work_btn_mc", "WorkBtnMc", 4), main_(main) {
  setBox(layout::kBarBox);
  // Two back buttons share one handler; they differ in box and in the frames that show them.
  back_ = add<SolvingButtonMc>("btn_back_mc", "BtnBackMc", layout::kBackBox, [this] { onBtnTopBack(); });
  backHalf_ =
      add<SolvingButtonMc>("btn_back_half_mc", "BtnBackHalfMc", layout::kBackHalfBox, [this] { onBtnTopBack(); });
  description_ = add<SolvingButtonMc>("btn_description_mc", "BtnDescriptionMc", layout::kDescriptionBox,
                                      [this] { onBtnDescription(); });
  nextWork_ =
      add<SolvingButtonMc>("btn_next_work_mc", "BtnNextWorkMc", layout::kNextWorkBox, [this] { onBtnNextWork(); });
  const rt::Rect& k = layout::kKifuBox;
  kifu_ = add<rt::TextField>("kifuTxt", rt::Rect{0, 0, k.w, k.h}, layout::kKifuPx, 0xfffdf6e3, rt::TextAlign::Left);
  kifu_->setPos(k.x, k.y);
  retryHere_ = add<SolvingButtonMc>("btn_retry_here_mc", "BtnRetryHereMc", layout::kRetryHereBox, [this] {
    if (ShogibanMc* board = boardOf(main_)) board->retryFromBeforeMiss();
  });
  // Not in the showOn table on purpose of its use: ShogibanMc::tellAnswerState sets its
  // visibility, and a frame rule would overwrite that on each sync.
  retryHere_->setVisible(false);
  showOn(back_, {2});
  showOn(kifu_, {2});
  showOn(backHalf_, {3, 4});
  showOn(description_, {3, 4});
  showOn(nextWork_, {3});
  gotoAndStop(1);
}

// Frame 2 is the solving state. ShogibanMc::tellAnswerState compares the bar's frame with 2 to
// decide whether a retry may be offered, so renumbering the frames affects it.
void WorkBtnMc::displayBack() {
  gotoAndStop(2);
  syncChildren();
}

// True shows the next-work button (frame 3) and false leaves it out (frame 4); back and
// description show on both.
void WorkBtnMc::display(bool flg) {
  gotoAndStop(flg ? 3 : 4);
  syncChildren();
}

void WorkBtnMc::unDisplay() {
  gotoAndStop(1);
  syncChildren();
}

void WorkBtnMc::onBtnNextWork() { main_.onBtnNextWork(); }
void WorkBtnMc::onBtnDescription() { main_.onBtnDescription(); }
void WorkBtnMc::onBtnTopBack() { main_.onBtnTopBack(); }

}  // namespace velmora
