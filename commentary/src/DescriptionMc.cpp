/*
 * Pages through a work's commentary, redrawing the text, the piece layout, the hand counts and the
 * marker together for each page. display copies three parallel tables from the board screen; the
 * paging methods only move the page number and call setBtnInfo, which draws everything from entry
 * page - 1. For a position, setDefaultKoma clears the tallies, lays out the pieces, which report
 * hand pieces back through countInHand, and then writes the labels; that order has to hold. The
 * buttons and the back key keep no paging state and just call into the viewer.
 */
#include "commentary/DescriptionMc.h"

#include <algorithm>

#include "model/Codes.h"
#include "model/KomaLayout.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"
#include "solving/ShogibanMc.h"

namespace velmora {

namespace {

using C = VelmoraConst;

// Hand spots lie half a square left of the board's columns.
constexpr KomaGeometry kGeometry{C::KOMAX_START_FORDES,
                                 C::KOMADX_FORDES,
                                 C::KOMAY_START_FORDES,
                                 C::KOMADY_FORDES,
                                 C::KOMADAI_SENTE_FORDES,
                                 C::KOMADAI_GOTE_FORDES,
                                 25};

// Entry i (0-based) of a table, or "" beyond its end.
const std::string& entry(const std::vector<std::string>& table, int i) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  // The three tables may differ in length, so a page missing from one of them reads as empty
  // instead of running past its end.
  return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : none;
}

// Hand labels: the main board's look at the smaller scale of this board.
constexpr std::uint32_t kLabelColor = 0xff2a170c;
constexpr std::uint32_t kLabelHalo = 0xfffff3d8;
constexpr double kKoFontSize = 12;  // no text on the stage is smaller
constexpr double kKcFontSize = 16;
constexpr rt::Rect kKoBox{0, 0, 11, 16};
constexpr rt::Rect kKcBox{0, 0, 22, 20};
constexpr double kKcRight = 41.6;  // right edge of the count box in the spot
constexpr double kKcTop = C::KOMADAI_SENTE_FORDES + 23.5;
// The "x" box is 16 high against 20 for the count box, so starting 4 lower makes both end on the
// same line.
constexpr double kKoTop = kKcTop + 4;
constexpr double kTextGutter = 2;
// Digit width is estimated from the font size, not measured: 0.55 * 16 = 8.8 units.
constexpr double kDigitW = 0.55 * kKcFontSize;

constexpr std::uint32_t kTextColor = 0xff2c1c12;

}  // namespace

// --- KomaForDesMc ----------------------------------------------------------------

KomaForDesMc::KomaForDesMc(std::string name, DescriptionMc* viewer)
    : KomaClip(std::move(name), "KomaForDesMc", kFrames, kGeometry), viewer_(viewer) {
  setBox({kBoxX, kBoxY, kBoxW, kBoxH});
  setMouseEnabled(false);
  doN(komaNumber, xybn);
}

// Only passes the piece on; the tallies live in the viewer, which must have zeroed them before a
// layout begins. Without a viewer nothing is counted.
void KomaForDesMc::countInHand(int kind, const std::string& pieceCode) {
  if (viewer_ != nullptr) viewer_->addMochigoma(kind, pieceCode);
}

// --- SelectionForDesMc -------------------------------------------------------------

SelectionForDesMc::SelectionForDesMc() : rt::Clip("selection_mc", "SelectionForDesMc", 1) {
  setBox({0, 0, C::KOMADX_FORDES, C::KOMADY_FORDES});
  setMouseEnabled(false);
  unDisplay();
}

void SelectionForDesMc::setLocationXy(int x, int y) {
  // The point of the code x, y, "00" as piece km1 (a pawn) would take it; a
  // file 0 is the attacker's hand row at the pawn's spot.
  const std::string c = code::square(x, y) + "00";
  if (code::fileOf(c) == C::FLG_OFF) {
    setPos(komaHandX(kGeometry, C::KOMA_KIND_FU), C::KOMADAI_SENTE_FORDES);
  } else {
    // Files run right to left: file 1 sits at the start x, file 3 two square widths to its left.
    // The marker has its own start x, separate from the one in kGeometry.
    setPos(C::KOMAX_START_FORDES_SEL - (code::fileOf(c) - 1) * C::KOMADX_FORDES,
           C::KOMAY_START_FORDES + (code::rankOf(c) - 1) * C::KOMADY_FORDES);
  }
  // Has to come last: 0,0 also takes the file 0 branch above, which has just put the marker on the
  // hand row. File 0 with another rank stays there.
  if (x == 0 && y == 0) unDisplay();
}

// Only x moves, so the clip keeps its frame and y; the next setLocationXy sets both coordinates
// again.
void SelectionForDesMc::unDisplay() { setX(ScreenMc::kHiddenX); }

// --- Buttons ------------------------------------------------------------------------

PageBackMc::PageBackMc(DescriptionMc& viewer) : ButtonMc("page_back_mc", "PageBackMc", 2), viewer_(viewer) {}
void PageBackMc::onPress() { viewer_.onPageBack(); }

PageNextMc::PageNextMc(DescriptionMc& viewer) : ButtonMc("page_next_mc", "PageNextMc", 2), viewer_(viewer) {}
void PageNextMc::onPress() { viewer_.onPageNext(); }

DescriptionCloseMc::DescriptionCloseMc(DescriptionMc& viewer)
    : ButtonMc("description_close_mc", "DescriptionCloseMc"), viewer_(viewer) {}
void DescriptionCloseMc::onPress() { viewer_.onDescriptionClose(); }

// --- DescriptionMc --------------------------------------------------------------------

DescriptionMc::DescriptionMc(CommentaryHost& main) : ScreenOf(main, "description_mc", "DescriptionMc", 2) {
  // Drawing order: the pieces, the marker ring over them, the hand labels,
  // then the text and the buttons.
  for (int i = 1; i <= kKomaCount; ++i) {
    KomaForDesMc* k = add<KomaForDesMc>("km" + std::to_string(i), this);
    k->setPos(kKoma40X, kKoma40Y);  // out of view until first laid out
    komas_[static_cast<std::size_t>(i - 1)] = k;
  }
  selection_ = add<SelectionForDesMc>();
  for (int n = 1; n <= kKindCount; ++n) {
    auto* ko = add<rt::TextField>("koTxt" + std::to_string(n), kKoBox, kKoFontSize, kLabelColor, rt::TextAlign::Right);
    // Provisional place for a one-digit count; tellMochigoma shifts the label once the real number
    // of digits is known.
    const rt::Point p = koTxtPos(n);
    ko->setPos(p.x, p.y);
    ko->setBold(true);
    ko->setHaloColor(kLabelHalo);
    koTxt_[static_cast<std::size_t>(n)] = ko;
  }
  for (int n = 1; n <= kKindCount; ++n) {
    auto* kc = add<rt::TextField>("kcTxt" + std::to_string(n), kKcBox, kKcFontSize, kLabelColor, rt::TextAlign::Right);
    const rt::Point p = kcTxtPos(n);
    kc->setPos(p.x, p.y);
    kc->setBold(true);
    kc->setHaloColor(kLabelHalo);
    kcTxt_[static_cast<std::size_t>(n)] = kc;
  }
  descriptionTxt_ = add<rt::TextField>("descriptionTxt", rt::Rect{0, 0, kTextBox.w, kTextBox.h}, kTextSize, kTextColor);
  descriptionTxt_->setPos(kTextBox.x, kTextBox.y);
  pageBack_ = add<PageBackMc>(*this);
  pageBack_->setPos(kPageBackBox.x, kPageBackBox.y);
  pageBack_->setBox({0, 0, kPageBackBox.w, kPageBackBox.h});
  pageNext_ = add<PageNextMc>(*this);
  pageNext_->setPos(kPageNextBox.x, kPageNextBox.y);
  pageNext_->setBox({0, 0, kPageNextBox.w, kPageNextBox.h});
  close_ = add<DescriptionCloseMc>(*this);
  close_->setPos(kCloseBox.x, kCloseBox.y);
  close_->setBox({0, 0, kCloseBox.w, kCloseBox.h});
}

// Puts the right-aligned "x" directly left of the count's first digit; the box reaches one gutter
// further so that the glyph, not the box, meets the digit. From the hand spot's x, one digit gives
// 41.6 - 2 - 8.8 + 2 - 11 = 21.8, two digits give 13.0. A digit count of 0 is treated as 1.
rt::Point DescriptionMc::koTxtPos(int kind, int countDigits) {
  const double digitsLeft = komaHandX(kGeometry, kind) + kKcRight - kTextGutter - std::max(1, countDigits) * kDigitW;
  return {digitsLeft + kTextGutter - kKoBox.w, kKoTop};
}

// The right edge is fixed at 41.6 from the hand spot, so longer counts grow to the left; the box
// starts at 41.6 - 22 = 19.6.
rt::Point DescriptionMc::kcTxtPos(int kind) { return {komaHandX(kGeometry, kind) + kKcRight - kKcBox.w, kKcTop}; }

KomaForDesMc* DescriptionMc::koma(int komaNumber) const {
  if (komaNumber < 1 || komaNumber > kKomaCount) return nullptr;
  return komas_[static_cast<std::size_t>(komaNumber - 1)];
}

rt::TextField* DescriptionMc::koTxt(int kind) const {
  return kind >= 1 && kind <= kKindCount ? koTxt_[static_cast<std::size_t>(kind)] : nullptr;
}

rt::TextField* DescriptionMc::kcTxt(int kind) const {
  return kind >= 1 && kind <= kKindCount ? kcTxt_[static_cast<std::size_t>(kind)] : nullptr;
}

void DescriptionMc::display() {
  main().displayAd();
  gotoAndStop(2);
  page = 1;
  // The tables the board screen loaded last: after a solve still those of
  // the work just solved, from the list those of the row's work.
  if (const ShogibanMc* board = main().shogibanMc()) {
    // These are copies, so the pages shown do not change if the board screen loads other tables;
    // the viewer picks those up at the next display.
    descriptionCsv = board->descriptionCsv;
    descriptionData = board->descriptionData;
    descriptionSelection = board->descriptionSelection;
  } else {
    descriptionCsv.clear();
    descriptionData.clear();
    descriptionSelection.clear();
  }
  // Needs the page number and all three tables set first, since it draws the first page from them.
  setBtnInfo();
  listenKeys([this](rt::KeyEvent& e) { onKeyDownDescriptionMc(e); });
}

void DescriptionMc::unDisplay() {
  // Page and tables are left as they are; display resets both before showing anything again.
  gotoAndStop(1);
  stopKeys();
}

// Shared by the close button and the back key, so both show the interstitial. Calling unDisplay
// directly hides the viewer without it.
void DescriptionMc::onDescriptionClose() {
  main().displayAneAd3();
  unDisplay();
}

void DescriptionMc::onPageNext() {
  const int was = page;
  ++page;
  // Clamped before the redraw: on page 5 of 5 the step to 6 falls back to 5, and the comparison
  // with the old page then keeps the turn silent.
  if (page >= pageCount()) page = pageCount();
  setBtnInfo();
  if (page != was) main().playSound(rt::SoundCue::PageTurn);
}

void DescriptionMc::onPageBack() {
  const int was = page;
  --page;
  if (page <= 1) page = 1;
  setBtnInfo();
  if (page != was) main().playSound(rt::SoundCue::PageTurn);
}

void DescriptionMc::turnTo(int p) {
  const int was = page;
  // The inner max keeps the upper bound from dropping below 1 when there are no pages, which
  // std::clamp does not allow. With five pages, 0 becomes 1 and 9 becomes 5.
  page = std::clamp(p, 1, std::max(1, pageCount()));
  setBtnInfo();
  if (page != was) main().playSound(rt::SoundCue::PageTurn);
}

// Redraws the whole page, not just the buttons, so every change of page or tables must end here.
void DescriptionMc::setBtnInfo() {
  const int n = pageCount();
  // Both buttons go back to active first, so a middle page needs no further case. With a single
  // page both tests below hold and both buttons show frame 2.
  pageBack_->gotoAndStop(1);
  pageNext_->gotoAndStop(1);
  if (page <= 1) pageBack_->gotoAndStop(2);
  if (page >= n) pageNext_->gotoAndStop(2);
  const int at = page - 1;
  descriptionTxt_->setText(entry(descriptionData, at));
  if (n > 0) {
    setDefaultKoma(entry(descriptionCsv, at));
  } else {
    // A work without pages (none in the content) shows an empty board rather
    // than the pieces of the work shown before.
    for (KomaForDesMc* k : komas_) k->setPos(kKoma40X, kKoma40Y);
    // No piece is laid out here, so the tallies stay at zero and the labels are blanked.
    mochigomaFormat();
    tellMochigoma();
  }
  const std::string& sel = entry(descriptionSelection, at);
  const int sx = code::digit(sel, 0), sy = code::digit(sel, 1);
  // A negative digit means there is no square to mark; the pair 0,0 passes this test and is hidden
  // by setLocationXy.
  if (sx < 0 || sy < 0)
    selection_->unDisplay();
  else
    selection_->setLocationXy(sx, sy);
}

void DescriptionMc::setDefaultKoma(const std::string& csv) {
  mochigomaFormat();
  // Entry i - 1 belongs to piece i, so the order of the codes carries the piece number. The loop
  // relies on getting at least kKomaCount entries.
  const std::vector<std::string> codes = komaCodes(splitKeepEmpty(csv, '_'), kKomaCount);
  for (int i = 1; i <= kKomaCount; ++i) {
    const std::string& part = codes[static_cast<std::size_t>(i - 1)];
    KomaForDesMc* k = koma(i);
    k->doN(i, part);
    k->setLocationFromXybn(i, part);
  }
  // Must follow the loop, as the tallies are complete only once all forty pieces are placed.
  tellMochigoma();
}

void DescriptionMc::addMochigoma(int komaKindNumber, const std::string& xybn) {
  countMochigoma(sentePos, gotePos, komaKindNumber, xybn);
}

// Writes only the sentePos counts; gotePos is tallied but not shown. A count of 0 clears both
// labels, 1 shows "x" and "1", and 12 shows "12" with the "x" moved 8.8 units left.
void DescriptionMc::tellMochigoma() {
  for (int n = 1; n <= kKindCount; ++n) {
    const int count = sentePos[static_cast<std::size_t>(n)];
    const std::string c = count > 0 ? std::to_string(count) : std::string();
    koTxt(n)->setText(count > 0 ? "x" : "");
    kcTxt(n)->setText(c);
    const rt::Point p = koTxtPos(n, static_cast<int>(c.size()));
    koTxt(n)->setPos(p.x, p.y);
  }
}

// Needed before each layout, or the hand pieces of the previous page would be added to those of
// the next.
void DescriptionMc::mochigomaFormat() {
  sentePos.fill(0);
  gotePos.fill(0);
}

void DescriptionMc::onKeyDownDescriptionMc(rt::KeyEvent& event) {
  onBackKey(event, [this] { onDescriptionClose(); });
}

}  // namespace velmora
