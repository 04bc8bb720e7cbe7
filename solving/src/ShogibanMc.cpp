/*
 * Runs the board clip through a work: it loads the content, lays out the pieces, passes taps to
 * answerMgr and shows the state that answerMgr reports. Opening a work goes through displayWork(),
 * then startAnswer(), which lays out the position before answerMgr takes over. A per-frame driver,
 * doNormal(), counts down the delayed steps and polls the judge. komaLocationFlg says that a work
 * is laid out; each layout first clears it through format(), so it has to be set again afterwards.
 * tellAnswerState() redraws the marks, the ply text and the move strip from answerMgr's fields.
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
  // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow.
  if (text.empty() || text.size() > 9) return 0;
  int v = 0;
  for (char c : text) {
    // One foreign character voids the whole text: "12a" and "-3" both give 0, not 12 or 3.
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

namespace {

// Writes each digit as its full-width form, whose UTF-8 bytes are EF BC 90 for 0 up to EF BC 99
// for 9. So 12 gives "１２". A negative number is written as 0.
std::string fullWidth(int n) {
  std::string out;
  for (char c : std::to_string(n < 0 ? 0 : n)) {
    out += "\xEF\xBC";
    out += static_cast<char>(0x90 + (c - '0'));
  }
  return out;
}

// Characters of a UTF-8 text (its lead bytes).
int charCount(const std::string& s) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so "手" is three bytes but
  // counts as 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string tsumeLengthText(int plies) { return fullWidth(plies) + "手詰"; }

std::string plyCountText(int plies) { return plies <= 0 ? "初形" : fullWidth(plies) + "手目"; }

// Fits the latest moves into at most two lines, filling from the newest backwards. With perLine 5
// and moves ab, cd, ef, gh, ij, the bottom line takes "gh ij"; the upper takes "ef" and has no
// room for "cd", so the result is "…ef" above "gh ij". No moves give an empty text.
std::string kifuStripText(const std::vector<std::string>& moves, int perLine) {
  std::vector<std::string> lines;
  // next is the number of moves not placed yet, so moves[next - 1] is the newest of them.
  std::size_t next = moves.size();
  for (int line = 0; line < 2 && next > 0; ++line) {
    std::string text;
    int used = 0;
    while (next > 0) {
      // Every move after the first on a line costs one more character for the space.
      const int need = charCount(moves[next - 1]) + (text.empty() ? 0 : 1);
      // The first line keeps room for the "…" of what is left out.
      const int room = perLine - (line == 1 && next > 1 ? 1 : 0);
      // A line always accepts its first move, even one longer than perLine. Without that the move
      // would never be placed and the lines would stay empty.
      if (!text.empty() && used + need > room) break;
      text = moves[next - 1] + (text.empty() ? "" : " " + text);
      used += need;
      --next;
    }
    // Lines are built newest first, so each later one goes in front to read in playing order.
    lines.insert(lines.begin(), text);
  }
  if (next > 0 && !lines.empty()) lines.front() = "…" + lines.front();
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

MovableSignMc::MovableSignMc(int x, int y)
    : rt::Clip("ms" + std::to_string(x) + std::to_string(y), "MovableSignMc", 3) {
  // The name joins the two digits, so file 3, rank 4 is "ms34".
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
      // Squares count from 1 and the array from 0, hence the shift; ms() does the same.
      ms_[x - 1][y - 1] = add<MovableSignMc>(x, y);
      showOn(ms_[x - 1][y - 1], {2});
    }
  titleBar_ = add<rt::Clip>("work_title_bar_mc", "WorkTitleBarMc", 1);
  titleBar_->setPos(layout::kTitleBarPos.x, layout::kTitleBarPos.y);
  titleBar_->setBox(layout::kTitleBarBox);
  auto field = [this](const char* name, const rt::Rect& r, double size, rt::TextAlign align) {
    auto* t = titleBar_->add<rt::TextField>(name, rt::Rect{0, 0, r.w, r.h}, size, 0xfffdf6e3, align);
    t->setPos(r.x, r.y);
    t->setBold(true);
    return t;
  };
  workIdTxt_ = field("workIdTxt", layout::kWorkIdTxt, 24, rt::TextAlign::Center);
  lvTxt_ = field("lvTxt", layout::kLvTxt, 19, rt::TextAlign::Center);
  progressCntTxt_ = field("progressCntTxt", layout::kProgressCntTxt, 18, rt::TextAlign::Center);
  plyTxt_ = field("plyTxt", layout::kPlyTxt, 14, rt::TextAlign::Center);
  titleTxt_ = field("titleTxt", layout::kTitleTxt, 20, rt::TextAlign::Left);
  showOn(titleBar_, {2});
  // The callbacks go through the board's own methods, which tell the main screen of a hint and
  // check that a work is laid out before a take-back.
  hint_ = add<SolvingButtonMc>("hint_mc", "HintMc", layout::kHintBox, [this] { requestHint(); });
  showOn(hint_, {2});
  matta_ = add<SolvingButtonMc>("matta_mc", "BtnMattaMc", layout::kMattaBox, [this] { takeBack(); });
  showOn(matta_, {2});
  gotoAndStop(1);
  syncChildren();
  // The bar and marks may not be on the main screen yet. Marks that are not found are skipped and
  // the strip text goes to the spare field.
  tellAnswerState();
}

ShogibanMc::~ShogibanMc() = default;

// Gives null outside 1 to 9. The loops that use the result unchecked stay within that range.
MovableSignMc* ShogibanMc::ms(int x, int y) const {
  if (x < 1 || x > 9 || y < 1 || y > 9) return nullptr;
  return ms_[x - 1][y - 1];
}

rt::TextField* ShogibanMc::kifuTxt() const {
  auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc");
  // Without a bar the spare field is returned, so tellAnswerState can write without a null check.
  // retryHereMc() works the same way.
  return bar ? bar->kifuTxt() : &spareKifu_;
}

SolvingButtonMc* ShogibanMc::retryHereMc() const {
  auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc");
  return bar ? bar->btnRetryHere() : &spareRetryHere_;
}

bool ShogibanMc::isDriverAttached() const {
  rt::Stage* s = main_.stage();
  return s && s->hasEnterFrame(this);
}

// --- Showing and opening ---------------------------------------------------------

void ShogibanMc::display() {
  // The frame is set before tellAnswerState, which treats the board as closed below frame 2.
  gotoAndStop(2);
  syncChildren();
  tellAnswerState();
  main_.displayAd();
  if (rt::Stage* s = main_.stage()) {
    s->addKeyListener(this, [this](rt::KeyEvent& e) { onKeyDownShogibanMc(e); });
    keyListening_ = true;
  }
}

void ShogibanMc::unDisplay() {
  if (auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc")) bar->unDisplay();
  // Takes the work down, with its listeners and driver, before the board goes to its closed frame.
  format();
  gotoAndStop(1);
  syncChildren();
  tellAnswerState();
  // The flag records that display() added a listener, so closing a board that was never opened
  // removes nothing.
  if (rt::Stage* s = main_.stage(); s && keyListening_) {
    s->removeKeyListener(this);
    keyListening_ = false;
  }
}

// Also runs as the main board's formatHook during each layout. The hand counts are reset every
// time, while the rest happens only when a work is laid out.
void ShogibanMc::format() {
  main_.mainBoard().resetHandCounts();
  unDisplayWork();
}

void ShogibanMc::executeAnswer() {
  main_.setFromListFlg(false);
  display();
  // Opens the work after the saved count: "11" opens 12, and an empty or unreadable text opens 1.
  nowWorkId = toNumber(main_.getAnswerCountFromAll()) + 1;
  // Past the last work the series starts over, and the misses are cleared both here and in the
  // saved state so the two agree.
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
  // An id above the last work falls back to 1; the lower end is not checked. missCount is left as
  // it is.
  nowWorkId = id > VelmoraConst::WORK_CNT ? 1 : id;
  displayWork();
}

// Loads the content without laying out any pieces, then asks the main screen to show the
// description.
void ShogibanMc::executeDescriptionFromUnit(int id) {
  nowWorkId = id;
  getWorkInfo(id);
  onBtnDescription();
}

void ShogibanMc::displayWork() {
  main_.displayAd();
  main_.komaFormat();
  // Must come before the next two calls: the title bar and the layout both read the fields filled
  // here.
  getWorkInfo(nowWorkId);
  tellDisplayWorkInfo();
  startAnswer();
}

void ShogibanMc::getWorkInfo(int id) {
  workId = id;
  // With no source the content is default-built, so the fields of the previous work are
  // overwritten and not carried over.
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
  if (rt::Clip* viewer = children::clip(main_, "description_mc"))
    if (auto* t = dynamic_cast<rt::TextField*>(viewer->find("descriptionTxt"))) t->setText("");
  // Puts the bar on its solving frame, which tellAnswerState checks before offering a retry.
  if (auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc")) bar->displayBack();
}

// Every layout first runs this board's format(), which takes down whatever
// work was attached.
static void layOut(MainScreen& main, ShogibanMc& board, const std::string& position) {
  // The hook keeps a reference to the board, so the board has to live as long as the hook can be
  // called. It is set before setDefaultKoma so that this very layout uses it.
  main.mainBoard().formatHook = [&board] { board.format(); };
  main.setDefaultKoma(position);
}

void ShogibanMc::startAnswer() {
  // The layout comes first because its format() detaches the listeners of the work before; run
  // later, it would undo what answerMgr starts.
  layOut(main_, *this, csv);
  answerMgr.copyInfo(*this);
  answerMgr.startAnswer();
  main_.displayAd();
}

void ShogibanMc::restartAnswer() { relayOut(csv); }

void ShogibanMc::relayOut(const std::string& position) {
  layOut(main_, *this, position);
  // Set only after the layout, whose format() has just cleared it. Set earlier, it would be lost
  // and take-back and retry would refuse to work.
  komaLocationFlg = true;
}

void ShogibanMc::unDisplayWork() {
  // Makes repeated calls harmless to the state: format() may run several times, but a work is
  // taken down once.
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
  // The driver is registered under this board's pointer, the key that removal and isDriverAttached
  // use. Without a stage no ticks arrive, so delayed steps do not run.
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

void ShogibanMc::doNormal() {
  try {
    // A counter at 0 is idle and the short circuit keeps it there. Started at 1 with a delay of 3,
    // it goes 2, 3, 4 and fires on the third tick.
    if (answerMgr.collectCounter != 0 && ++answerMgr.collectCounter > kDelayTicks) {
      // Cleared before the call, so the step may start the counter again, and one that throws is
      // not repeated on the next tick.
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
    answerMgr.pollJudge();
  } catch (const std::exception& e) {
    // An error is logged and ends this tick only; the driver stays registered and runs again on
    // the next frame.
    main_.services().log->trace(std::string("doNormal: ") + e.what());
  } catch (...) {
    main_.services().log->trace("doNormal: unknown error");
  }
}

// Gives all 81 squares a frame: 2 where the piece can go and 3 where it cannot. Null leaves the
// lights as they are.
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
  // The prompt goes down first, which clears displayFlg, so the cursor takes taps again by the
  // time the move is carried out.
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
  komaLocationFlg = true;
  answerMgr.backKoma();
  answerMgr.addAnswerListener();
}

// --- Upward calls ----------------------------------------------------------------------------

void ShogibanMc::onBtnHint() { main_.onBtnHint(); }

void ShogibanMc::requestHint() {
  onBtnHint();
  answerMgr.requestHint();
}

// With no work laid out this returns false without asking answerMgr.
bool ShogibanMc::takeBack() { return komaLocationFlg && answerMgr.takeBack(); }

bool ShogibanMc::retryFromBeforeMiss() { return komaLocationFlg && answerMgr.retryFromBeforeMiss(); }

// Redraws everything from the current state and keeps nothing from the last call, so it can be
// called after any change. Each part also has a branch that clears it.
void ShogibanMc::tellAnswerState() {
  const AnswerMgr& a = answerMgr;
  const bool open = currentFrame() >= 2 && komaLocationFlg;
  auto* bar = children::as<WorkBtnMc>(main_, "work_btn_mc");
  // Once the bar leaves frame 2 the work counts as finished with, even if the pieces still stand.
  // Without a bar, being open is enough.
  const bool solving = open && (!bar || bar->currentFrame() == 2);

  // The last move: the square it left (none for a drop) and the one it reached.
  auto* lastFrom = children::as<SquareMarkMc>(main_, "last_move_from_mc");
  auto* lastTo = children::as<SquareMarkMc>(main_, "last_move_to_mc");
  const std::string& m = a.lastMove;
  if (lastFrom && lastTo) {
    if (open && m.size() >= 4) {
      // The move reads as from-file, from-rank, to-file, to-rank: "7776" marks 7,7 and 7,6. A
      // first digit of 0 is a drop, so only the target is marked.
      if (code::digit(m, 0) >= 1)
        lastFrom->markSquare(code::digit(m, 0), code::digit(m, 1), 2);
      else
        lastFrom->unDisplay();
      lastTo->markSquare(code::digit(m, 2), code::digit(m, 3), 3);
    } else {
      lastFrom->unDisplay();
      lastTo->unDisplay();
    }
  }

  // The hint: the piece to move, then also where it goes.
  auto* hintFrom = children::as<SquareMarkMc>(main_, "hint_from_mc");
  auto* hintTo = children::as<SquareMarkMc>(main_, "hint_to_mc");
  const std::string h = open && a.hintStage > 0 ? a.hintMove() : std::string();
  if (hintFrom && hintTo) {
    // Five digits are needed, the last being the promotion flag. "02551" marks kind 2 on the stand
    // and, from stage 2, square 5,5 with frame 4; a last digit other than 1 gives frame 3.
    if (h.size() >= 5) {
      if (code::digit(h, 0) == 0)
        hintFrom->markHand(code::digit(h, 1), 2);
      else
        hintFrom->markSquare(code::digit(h, 0), code::digit(h, 1), 2);
      if (a.hintStage >= 2)
        hintTo->markSquare(code::digit(h, 2), code::digit(h, 3), code::digit(h, 4) == 1 ? 4 : 3);
      else
        hintTo->unDisplay();
    } else {
      hintFrom->unDisplay();
      hintTo->unDisplay();
    }
  }

  plyTxt_->setText(!open ? "" : a.judging ? "判定中…" : plyCountText(a.progress));
  const bool offerRetry = solving && a.missRetry.has_value();
  retryHereMc()->setVisible(offerRetry);
  // The strip ends 4 short of the retry button when that shows, else at the box's right edge. With
  // the box at 100, 200 wide, and the button at 220, that is 116 or 200; at 16 per character, 7 or
  // 12 characters.
  const double width =
      (offerRetry ? layout::kRetryHereBox.x - 4 : layout::kKifuBox.x + layout::kKifuBox.w) - layout::kKifuBox.x;
  const int perLine = static_cast<int>(width / layout::kKifuPx);
  // A judge note takes the place of the move list while the work is open, and the list returns
  // when the note is empty.
  kifuTxt()->setText(open && !a.judgeNote.empty() ? kifuStripText(a.judgeNote, perLine)
                                                  : kifuStripText(a.kifu, perLine));
}
void ShogibanMc::onBtnDescription() { main_.onBtnDescription(); }

void ShogibanMc::onBtnTopBack() {
  main_.displayAneAd();
  main_.onBtnTopBack();
}

void ShogibanMc::onKeyDownShogibanMc(rt::KeyEvent& event) {
  if (event.key != rt::Key::Back) return;
  // Stops the platform's own handling of the back key, so that it leads to the same place as the
  // back button. Other keys pass through untouched.
  event.preventDefault();
  onBtnTopBack();
}

}  // namespace velmora
