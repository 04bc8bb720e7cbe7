/*
 * Runs the solving board: it loads a work, lays its position out, feeds taps to answerMgr and
 * drives the delayed steps that follow a move. An opening call shows the board and picks
 * nowWorkId; displayWork then fills the work's fields through getWorkInfo, writes the title bar
 * and hands the work to answerMgr, which holds the state of the solving itself. The pieces live on
 * the main screen's board, and laying them out calls back into format() here, so an earlier work
 * is detached before the next one is attached. komaLocationFlg records that a work is laid out and
 * has to be taken down.
 */
#include "solving/ShogibanMc.h"

#include <exception>

#include "Children.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "solving/Explanation.h"
#include "solving/Layout.h"
#include "solving/MainScreen.h"
#include "solving/WorkSource.h"

namespace velmora {

namespace {

// A saved or stored text taken as a number: its decimal digits, 0 otherwise.
int toNumber(const std::string& text) {
  // Nine digits is the longest text accepted, since 999999999 still fits a 32-bit int and a tenth
  // digit could overflow.
  if (text.empty() || text.size() > 9) return 0;
  int v = 0;
  for (char c : text) {
    // One foreign character voids the whole text: "12a", "-1" and " 7" give 0, not a partial
    // number.
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// Builds the length shown in the title bar in full-width digits: 13 becomes the bytes EF BC 91, EF
// BC 93 and then the suffix. A negative count is shown as 0.
std::string tsumeLengthText(int plies) {
  if (plies < 0) plies = 0;
  std::string out;
  for (char c : std::to_string(plies)) {
    // U+FF10 FULLWIDTH DIGIT ZERO and on: EF BC 90 + digit in UTF-8.
    out += "\xEF\xBC";
    out += static_cast<char>(0x90 + (c - '0'));
  }
  return out + "手詰";
}

// Marks one square. Both coordinates are single digits, so names such as "ms37" stay unique; frame
// 1 is the unlit state that formatMs() returns to.
MovableSignMc::MovableSignMc(int x, int y)
    : rt::Clip("ms" + std::to_string(x) + std::to_string(y), "MovableSignMc", 3) {
  const rt::Point o = layout::squareOrigin(x, y);
  setPos(o.x, o.y);
  setBox({0, 0, layout::kSquareW, layout::kSquareH});
  gotoAndStop(1);
}

ShogibanMc::ShogibanMc(MainScreen& main)
    : FramedMc("shogiban_mc", "ShogibanMc", 2), answerMgr(main), main_(main), works_(builtInWorks()) {
  setBox(layout::kBoardBox);
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) {
      // Squares are numbered from 1 and the array from 0, so square (9, 1) is stored at [8][0].
      ms_[x - 1][y - 1] = add<MovableSignMc>(x, y);
      showOn(ms_[x - 1][y - 1], {2});
    }
  titleBar_ = add<rt::Clip>("work_title_bar_mc", "WorkTitleBarMc", 1);
  titleBar_->setPos(layout::kTitleBarPos.x, layout::kTitleBarPos.y);
  titleBar_->setBox(layout::kTitleBarBox);
  auto field = [this](const char* name, const rt::Rect& r, double size, rt::TextAlign align) {
    // The field's own box starts at 0,0 and setPos moves it, so the layout rectangles are relative
    // to the title bar, not to the board.
    auto* t = titleBar_->add<rt::TextField>(name, rt::Rect{0, 0, r.w, r.h}, size, 0xfffdf6e3, align);
    t->setPos(r.x, r.y);
    t->setBold(true);
    return t;
  };
  workIdTxt_ = field("workIdTxt", layout::kWorkIdTxt, 24, rt::TextAlign::Center);
  lvTxt_ = field("lvTxt", layout::kLvTxt, 19, rt::TextAlign::Center);
  progressCntTxt_ = field("progressCntTxt", layout::kProgressCntTxt, 18, rt::TextAlign::Center);
  titleTxt_ = field("titleTxt", layout::kTitleTxt, 20, rt::TextAlign::Left);
  showOn(titleBar_, {2});
  hint_ = add<SolvingButtonMc>("hint_mc", "HintMc", layout::kHintBox, [this] { onBtnHint(); });
  showOn(hint_, {2});
  gotoAndStop(1);
  syncChildren();
}

ShogibanMc::~ShogibanMc() = default;

// Takes coordinates from 1 to 9 and gives nullptr outside them. lightMovable() and formatMs() use
// the result unchecked because their loops stay in that range.
MovableSignMc* ShogibanMc::ms(int x, int y) const {
  if (x < 1 || x > 9 || y < 1 || y > 9) return nullptr;
  return ms_[x - 1][y - 1];
}

bool ShogibanMc::isDriverAttached() const {
  rt::Stage* s = main_.stage();
  return s && s->hasEnterFrame(this);
}

// --- Showing and opening ---------------------------------------------------------

void ShogibanMc::display() {
  gotoAndStop(2);
  syncChildren();
  main_.displayAd();
  if (rt::Stage* s = main_.stage()) {
    s->addKeyListener(this, [this](rt::KeyEvent& e) { onKeyDownShogibanMc(e); });
    // Set only when a stage took the listener, so that unDisplay() removes exactly what was added
    // here.
    keyListening_ = true;
  }
}

void ShogibanMc::unDisplay() {
  if (auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc")) bar->unDisplay();
  // Takes the work down, listeners included, before the board leaves frame 2.
  format();
  gotoAndStop(1);
  syncChildren();
  if (rt::Stage* s = main_.stage(); s && keyListening_) {
    s->removeKeyListener(this);
    keyListening_ = false;
  }
}

void ShogibanMc::format() {
  main_.mainBoard().resetHandCounts();
  unDisplayWork();
}

// Opens the work after the saved count: a count of 12 opens work 13. Once the count reaches
// WORK_CNT it starts over at work 1 and clears the misses, both here and in the store. Unreadable
// saved text counts as 0 and so opens work 1.
void ShogibanMc::executeAnswer() {
  main_.setFromListFlg(false);
  display();
  nowWorkId = toNumber(main_.getAnswerCountFromAll()) + 1;
  if (nowWorkId > VelmoraConst::WORK_CNT) {
    nowWorkId = 1;
    missCount = 0;
    main_.setMissCountFromSo(0);
  } else {
    missCount = toNumber(main_.getMissCountFromSo());
  }
  displayWork();
}

void ShogibanMc::executeAnswerFromUnit(int id) {
  main_.setFromListFlg(true);
  display();
  nowWorkId = id > VelmoraConst::WORK_CNT ? 1 : id;
  displayWork();
}

// Loads the work's fields before asking for the description, without showing the board or laying
// out pieces.
void ShogibanMc::executeDescriptionFromUnit(int id) {
  nowWorkId = id;
  getWorkInfo(id);
  onBtnDescription();
}

void ShogibanMc::displayWork() {
  main_.displayAd();
  main_.komaFormat();
  // Has to come before the next two calls, which read the fields it fills.
  getWorkInfo(nowWorkId);
  tellDisplayWorkInfo();
  startAnswer();
}

void ShogibanMc::getWorkInfo(int id) {
  workId = id;
  // With no source, or an id the source doesn't know, the fields become those of a default
  // WorkContent, so nothing of the previous work remains. The content is a local value, which is
  // why its lists can be moved out below.
  WorkContent c = works_ ? works_->content(id) : WorkContent{};
  title = c.record.title;
  csv = c.record.position;
  answerCsv = c.record.answer;
  progressCnt = c.record.progressCnt;
  level = std::to_string(c.record.level);
  arrayFlg = c.record.arrayFlg;
  missAnswerCsv = std::move(c.missAnswerCsv);
  missHintCsv = std::move(c.missHintCsv);
  missArrowCsv = std::move(c.missArrowCsv);
  descriptionCsv = std::move(c.descriptionCsv);
  descriptionData = std::move(c.descriptionData);
  descriptionSelection = std::move(c.descriptionSelection);
}

void ShogibanMc::tellDisplayWorkInfo() {
  workIdTxt_->setText(std::to_string(nowWorkId));
  lvTxt_->setText(level);
  progressCntTxt_->setText(tsumeLengthText(progressCnt));
  titleTxt_->setText(title);
  // Empties the description viewer, if there is one, so the previous work's text doesn't stay
  // under the new title.
  if (rt::Clip* viewer = children::clip(main_, "description_mc"))
    if (auto* t = dynamic_cast<rt::TextField*>(viewer->find("descriptionTxt"))) t->setText("");
  if (auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc")) bar->displayBack();
}

// Every layout first runs this board's format(), which takes down whatever
// work was attached.
static void layOut(MainScreen& main, ShogibanMc& board, const std::string& position) {
  // The hook must be set before setDefaultKoma(), which triggers it. It holds the board by
  // reference, so the board has to outlive its use.
  main.mainBoard().formatHook = [&board] { board.format(); };
  main.setDefaultKoma(position);
}

void ShogibanMc::startAnswer() {
  // The layout comes first because its format() detaches answerMgr from the old work; starting the
  // answer earlier would let that teardown undo it.
  layOut(main_, *this, csv);
  answerMgr.copyInfo(*this);
  answerMgr.startAnswer();
  main_.displayAd();
}

void ShogibanMc::restartAnswer() {
  layOut(main_, *this, csv);
  // Set after the layout, whose format() clears the flag when a work was attached. Left false, the
  // next unDisplayWork() would return early and leave pieces and listeners in place.
  komaLocationFlg = true;
}

void ShogibanMc::unDisplayWork() {
  // Makes repeated teardown harmless: format() may run from a layout or from unDisplay() with no
  // work laid out.
  if (!komaLocationFlg) return;
  main_.komaFormat();
  answerMgr.removeAnswerListener();
  komaLocationFlg = false;
  removeAnswerListener();
}

// --- Input and the driver ------------------------------------------------------------

void ShogibanMc::addAnswerListener() {
  setPressHandler([this](rt::PointerEvent& e) { onBtnClick(e); });
  attachDriver();
}

void ShogibanMc::attachDriver() {
  // The callback is registered under this object, the same key that isDriverAttached() looks up
  // and removeAnswerListener() removes.
  if (rt::Stage* s = main_.stage()) s->addEnterFrame(this, [this] { doNormal(); });
}

void ShogibanMc::removeAnswerListener() {
  setPressHandler(nullptr);
  if (rt::Stage* s = main_.stage()) s->removeEnterFrame(this);
}

void ShogibanMc::onBtnClick(rt::PointerEvent& event) {
  const rt::Point p = event.localTo(*this);
  answerMgr.onShogibanClick(p.x, p.y);
}

void ShogibanMc::onKomaClick(const std::string& xybn, int komaNumber, int komaKindNumber) {
  answerMgr.onKomaClick(xybn, komaNumber, komaKindNumber);
}

// Runs once per frame and advances three independent delays. A counter at 0 is idle; one started
// at 1 fires on the call numbered kDelayTicks, when it first exceeds that limit. Exceptions are
// logged here so that they don't escape into the stage's frame loop; counters below the step that
// threw simply wait for the next frame.
void ShogibanMc::doNormal() {
  try {
    if (answerMgr.collectCounter != 0 && ++answerMgr.collectCounter > kDelayTicks) {
      // Cleared before the action, so an action that throws isn't repeated on the next frame, and
      // one that starts the counter again keeps its new value.
      answerMgr.collectCounter = 0;
      answerMgr.doCollectAfter();
    }
    if (answerMgr.uncollectCounter != 0 && ++answerMgr.uncollectCounter > kDelayTicks) {
      answerMgr.uncollectCounter = 0;
      answerMgr.unCollectAfter();
    }
    if (answerMgr.gyokukataCounter != 0 && ++answerMgr.gyokukataCounter > kDelayTicks) {
      answerMgr.gyokukataCounter = 0;
      answerMgr.doGyokukataAfter();
    }
  } catch (const std::exception& e) {
    main_.services().log->trace(std::string("doNormal: ") + e.what());
  } catch (...) {
    main_.services().log->trace("doNormal: unknown error");
  }
}

// Lights the squares the piece may go to with frame 2 and marks the rest with frame 3. A drop from
// the hand needs an empty square, while a move on the board is stopped only by a sente piece. An
// opposing piece on a reachable square thus gives 2 for a board piece, a capture, but 3 for a
// drop. A null piece leaves the signs as they were.
void ShogibanMc::lightMovable(const KomaMc* koma) {
  if (!koma) return;
  const MainBoard& b = main_.mainBoard();
  const bool inHand = code::isInHand(koma->xybn);
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) {
      int frame;
      if (!koma->isMovable(x, y))
        frame = 3;
      else if (inHand)
        frame = b.isExistAnyKoma(x, y) ? 3 : 2;
      else
        frame = b.isExistSenteKoma(x, y) ? 3 : 2;
      ms(x, y)->gotoAndStop(frame);
    }
}

void ShogibanMc::formatMs() {
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) ms(x, y)->gotoAndStop(1);
}

// --- Promotion ------------------------------------------------------------------------------

void ShogibanMc::onBtnNari() {
  if (auto* prompt = children::as<NariAlertMc>(main_, "nari_alert_mc")) prompt->unDisplay();
  answerMgr.nari();
}

void ShogibanMc::onBtnFuNari() {
  if (auto* prompt = children::as<NariAlertMc>(main_, "nari_alert_mc")) prompt->unDisplay();
  answerMgr.funari();
}

void ShogibanMc::onBtnNariCancel() {
  if (auto* prompt = children::as<NariAlertMc>(main_, "nari_alert_mc")) prompt->unDisplay();
  // A re-layout while the work stays open: the work is attached again at once.
  layOut(main_, *this, answerMgr.tmpCsv);
  // The layout's format() has cleared this flag and removed the listeners, so both are restored
  // here; otherwise the board would show the position but ignore taps.
  komaLocationFlg = true;
  answerMgr.backKoma();
  answerMgr.addAnswerListener();
}

// --- Upward calls ----------------------------------------------------------------------------

void ShogibanMc::onBtnHint() { main_.onBtnHint(); }
void ShogibanMc::onBtnDescription() { main_.onBtnDescription(); }

void ShogibanMc::onBtnTopBack() {
  main_.displayAneAd();
  main_.onBtnTopBack();
}

void ShogibanMc::onKeyDownShogibanMc(rt::KeyEvent& event) {
  // Other keys pass through with their default handling intact.
  if (event.key != rt::Key::Back) return;
  event.preventDefault();
  onBtnTopBack();
}

}  // namespace velmora
