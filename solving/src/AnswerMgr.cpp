/*
 * Runs one attempt at a mating problem: taps become attacker moves, which are checked against the
 * work's answer lines and met with the defender's replies. A tap selects a piece, placeKoma moves
 * it, and placeKomaAfter commits the move once promotion is settled and has it judged. An accepted
 * move starts a delay before the reply or the solve; an unlisted check may wait on the judge
 * through pollJudge; other moves are misses. The Ply captured before each move lets take-back and
 * retry restore that state. copyInfo has to run before startAnswer.
 */
#include "solving/AnswerMgr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/AnswerCut.h"
#include "model/AnswerRules.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/Notation.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"
#include "solving/CheckJudge.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/MainScreen.h"
#include "solving/ShogibanMc.h"

namespace velmora {

namespace {

std::string d(int v) { return std::to_string(v); }

// The sound of a move code played on the position `before` (a position CSV):
// a drop, a capture (a piece of the other side stood on the square moved to),
// or a plain move.
rt::SoundCue cueOfMove(const std::string& before, const std::string& move, char moverSide) {
  // A code too short to hold a target square gets the plain sound, which also keeps the indexing
  // below in range.
  if (move.size() < 4) return rt::SoundCue::Move;
  if (move[0] == '0') return rt::SoundCue::Drop;
  // Position entries stand five characters apart and start with file, rank and side. For an
  // attacker move ('0') whose characters 2 and 3 are "52", an entry starting "521" makes it a
  // capture. The bound of i + 4 accepts a last entry with no separator after it.
  for (std::size_t i = 0; i + 4 <= before.size(); i += 5)
    if (before[i] == move[2] && before[i + 1] == move[3] && before[i + 2] != moverSide) return rt::SoundCue::Capture;
  return rt::SoundCue::Move;
}

}  // namespace

AnswerMgr::AnswerMgr(MainScreen& main) : main_(main) {}

MainBoard& AnswerMgr::board() const { return main_.mainBoard(); }

// The pointers in here are null until the main screen has built its children, so callers test each
// one before using it.
const BoardControls& AnswerMgr::controls() const { return main_.boardControls(); }

// --- Start and reset -----------------------------------------------------------------

void AnswerMgr::copyInfo(ShogibanMc& b) {
  // The work's values are copied, so a later change on the board screen reaches the attempt only
  // through another call. The flag set at the end is what startAnswer tests before it starts
  // anything.
  workId = b.workId;
  csv = b.csv;
  progressCnt = b.progressCnt;
  answerCsv = b.answerCsv;
  title = b.title;
  level = b.level;
  arrayFlg = b.arrayFlg;
  sentePos = &board().sentePos;
  gotePos = &board().gotePos;
  komas = &board().komas;
  shogibanMc = &b;
  b.komaLocationFlg = true;
}

// Misses, the hint mark and the retry point are reset here and not in valueFormat, because
// valueFormat also runs when the same work is restarted or resumed. It must come before
// devideAnswerCsv, which hands the emptied answerUnitCsv to the cutter.
void AnswerMgr::startAnswer() {
  main_.mainClip().setPos(0, 0);
  if (!shogibanMc || !shogibanMc->komaLocationFlg) return;
  missRetry.reset();
  workMisses = 0;
  workHinted = false;
  valueFormat();
  devideAnswerCsv();
  addAnswerListener();
}

// Clears the state of one attempt but keeps the cut answer lines, the miss count and the retry
// point, so a restart within the work needs no new cutting. Callers that want to keep history or
// progress have to set them again afterwards.
void AnswerMgr::valueFormat() {
  tebanFlg = true;
  komaSelectionFlg = false;
  progress = 0;
  selectionXybn = "";
  selectionKomaNumber = 0;
  selectionKomaKindNumber = 0;
  selectionKoma = nullptr;
  selectionX = 0;
  selectionY = 0;
  ansInfo = "";
  naruFlg = false;
  collectCounter = 0;
  uncollectCounter = 0;
  gyokukataCounter = 0;
  answerUnitCsv.clear();
  ansproHands.clear();
  // A question still under way belongs to the abandoned attempt; with judging false, pollJudge
  // ignores whatever comes of it.
  if (judging)
    if (CheckJudge* judge = main_.checkJudge()) judge->cancel();
  judging = false;
  judgeNote.clear();
  solverLine.clear();
  if (SelectionMc* cursor = controls().selection) cursor->unDisplay();
  // The squares lit for a selection go with it: one made before leaving the
  // board would otherwise still show on the next attempt.
  if (shogibanMc) shogibanMc->formatMs();
  for (KomaArrowMc* arrow : controls().arrows)
    if (arrow) arrow->format();
  clearRecord();
  // Told last, so the board screen reads the cleared record and not the old moves.
  if (shogibanMc) shogibanMc->tellAnswerState();
}

void AnswerMgr::clearRecord() {
  history.clear();
  kifu.clear();
  lastMove.clear();
  hintStage = 0;
}

void AnswerMgr::devideAnswerCsv() {
  AnswerCut cut;
  cut.answerCsv = answerCsv;
  cut.progressCnt = progressCnt;
  cut.answerUnitCsv = answerUnitCsv;
  cut.devideAnswerCsv();
  answerUnitCsv = std::move(cut.answerUnitCsv);
  answerKindCnt = cut.answerKindCnt;
  answerHand = std::move(cut.answerHand);
}

// Pieces are numbered from 1. The listener captures this object, so the listeners must not outlive
// it, and it goes through the board screen's onKomaClick instead of calling the method here
// directly.
void AnswerMgr::addAnswerListener() {
  for (int i = 1; i <= MainBoard::kKomaCount; ++i)
    board().koma(i)->addAnswerListener([this](const std::string& xybn, int n, int kind) {
      if (shogibanMc) shogibanMc->onKomaClick(xybn, n, kind);
    });
  if (shogibanMc) shogibanMc->addAnswerListener();
}

void AnswerMgr::removeAnswerListener() {
  for (int i = 1; i <= MainBoard::kKomaCount; ++i) board().koma(i)->removeAnswerListener();
}

// Setting a delay counter to 1 starts it, 0 means idle, and the driver has to be attached for it
// to advance. isAttackerToMove also reads this counter, so take-back and hints are refused once
// the solve is pending.
void AnswerMgr::setCollectCounter() {
  collectCounter = 1;
  if (shogibanMc) shogibanMc->attachDriver();
}

void AnswerMgr::setUncollectCounter() {
  uncollectCounter = 1;
  if (shogibanMc) shogibanMc->attachDriver();
}

void AnswerMgr::setGyokukataCounter() {
  gyokukataCounter = 1;
  if (shogibanMc) shogibanMc->attachDriver();
}

// --- Move input ------------------------------------------------------------------------

void AnswerMgr::onKomaClick(const std::string& xybn, int komaNumber, int komaKindNumber) {
  // A tap on a selectable piece selects it, and a second tap on the same piece drops the
  // selection. Any other piece falls through both branches, and its square goes on to
  // onShogibanXYClick as a possible target, which is how a capture is entered.
  if (isSelection(xybn) && selectionXybn != xybn) {
    if (SelectionMc* cursor = controls().selection) cursor->setLocation(xybn, komaNumber);
    selectionXybn = xybn;
    selectionKomaNumber = komaNumber;
    selectionKomaKindNumber = komaKindNumber;
    komaSelectionFlg = true;
    selectionKoma = getKomaByKomaNumber(komaNumber);
    // Kept apart from selectionKoma because refuseMove taps this piece again after taking the move
    // back.
    oldSelectionKoma = selectionKoma;
    if (shogibanMc) shogibanMc->lightMovable(selectionKoma);
  } else if (selectionXybn == xybn) {
    backKoma();
  }
  onShogibanXYClick(code::fileOf(xybn), code::rankOf(xybn));
}

void AnswerMgr::onShogibanClick(double mx, double my) { onShogibanXYClick(getClickX(mx), getClickY(my)); }

int AnswerMgr::getClickX(double mx) {
  // Files count from right to left. A tap half a square left of BAN_START_X gives floor(1.5) + 1 =
  // 2. Taps beyond the right edge count as file 1, and far-left ones are capped so the cast to int
  // stays in range.
  const double v = std::floor((VelmoraConst::BAN_START_X + VelmoraConst::KOMADX - mx) / VelmoraConst::KOMADX) + 1;
  if (v <= 1) return 1;
  return v > 1000 ? 1000 : static_cast<int>(v);
}

int AnswerMgr::getClickY(double my) {
  // Ranks count downward: half a square below BAN_START_Y gives 1, half a square above gives
  // floor(-0.5) + 1 = 0, which is no rank.
  const double v = std::floor((my - VelmoraConst::BAN_START_Y) / VelmoraConst::KOMADY) + 1;
  // Far-off taps are clamped only so they fit an int; they stay off the board.
  if (v < -1000) return -1000;
  if (v > 1000) return 1000;
  return static_cast<int>(v);
}

void AnswerMgr::onShogibanXYClick(int clickX, int clickY) {
  if (isPlaceKoma(clickX, clickY)) placeKoma(clickX, clickY);
}

bool AnswerMgr::promptShown() const {
  const NariAlertMc* prompt = controls().nariAlert;
  return prompt && prompt->displayFlg;
}

bool AnswerMgr::isSelection(const std::string& xybn) const { return tebanFlg && isSentekoma(xybn) && !promptShown(); }

bool AnswerMgr::isSentekoma(const std::string& xybn) { return AnswerRules::isSentekoma(xybn); }

bool AnswerMgr::isPlaceKoma(int x, int y) const {
  // Tested first because selectionKoma is null after a reset. The prompt test below matters too:
  // while the prompt is open the piece has already moved but komaSelectionFlg is still true, so
  // another tap could otherwise move it again.
  if (!komaSelectionFlg) return false;
  if (!AnswerRules::isPlaceKoma(board(), selectionXybn, selectionKoma, x, y)) return false;
  return !promptShown();
}

bool AnswerMgr::isBanjo(int x, int y) { return AnswerRules::isBanjo(x, y); }

bool AnswerMgr::isFromKomadai() const { return AnswerRules::isFromKomadai(selectionXybn); }

void AnswerMgr::placeKoma(int x, int y) {
  // Taken before the piece moves; it becomes the position that take-back and retry lay out, and
  // the one cueOfMove searches for a captured piece.
  tmpCsv = getNowCsv();
  // Written from the board before the move; the promotion choice picks one.
  const int prevTo = notation::targetOf(lastMove);
  // Index 0 is the move without promotion and index 1 with it, matching the naruFlg lookup in
  // placeKomaAfter.
  for (int promote = 0; promote < 2; ++promote)
    pendingNotation_[promote] = notation::moveNotation(
        board(), AnswerRules::getAnsInfo(selectionXybn, selectionKomaKindNumber, x, y, promote == 1),
        notation::kAttacker, prevTo);
  if (shogibanMc) shogibanMc->formatMs();
  // The target must be stored, because placeKomaAfter may run much later, when the prompt is
  // answered, and takes no coordinates.
  saveSelection(x, y);
  AnswerRules::placeKoma(board(), *selectionKoma, x, y);
  if (SelectionMc* cursor = controls().selection) cursor->setLocationXy(x, y);
  // Without a promotion choice the move is committed at once. naruFlg is already false here, since
  // valueFormat, doGyokukataAfter and refuseMove clear it before the attacker moves again.
  if (!isKomanari(x, y)) {
    placeKomaAfter();
  } else if (selectionKoma->isNotProgress(code::square(x, y) + "00")) {
    // No question is put to the player in this case: the board screen's promotion handler is
    // called directly.
    if (shogibanMc) {
      shogibanMc->formatMs();
      shogibanMc->onBtnNari();
    }
  } else {
    // The turn does not end here; tebanFlg stays true until nari or funari calls placeKomaAfter. A
    // move to rank 3 passes true, and one leaving for rank 7 passes false.
    if (NariAlertMc* prompt = controls().nariAlert) prompt->display(y < 5);
    if (shogibanMc) shogibanMc->formatMs();
    main_.playSound(rt::SoundCue::Prompt);
  }
}

void AnswerMgr::saveSelection(int x, int y) {
  selectionKoma = board().koma(selectionKomaNumber);
  selectionX = x;
  selectionY = y;
}

void AnswerMgr::takeUpKoma(int x, int y) { AnswerRules::takeUpKoma(board(), x, y); }

bool AnswerMgr::isKomanari(int x, int y) const {
  (void)x;
  return AnswerRules::isKomanari(selectionXybn, selectionKomaKindNumber, y);
}

void AnswerMgr::nari() {
  // The piece is turned over before the move is committed, so that the check test and the position
  // text see it promoted.
  if (selectionKoma) selectionKoma->naru();
  naruFlg = true;
  placeKomaAfter();
}

void AnswerMgr::funari() {
  naruFlg = false;
  placeKomaAfter();
}

void AnswerMgr::placeKomaAfter() {
  const int x = selectionX;
  const int y = selectionY;
  // Has to be built before anything below changes, as it describes the state before the move. An
  // accepted move puts it in history, a wrong check puts it in missRetry, and refuseMove takes the
  // notation back from it.
  pendingPly_ = Ply{tmpCsv, ansproHands, ansInfo, lastMove, nowAnsKind, kifu, solverLine};
  judgeNote.clear();
  oldAnsInfo = ansInfo;
  ansInfo = getAnsInfo(x, y);
  tebanFlg = false;
  komaSelectionFlg = false;
  // Counts plies of both sides from 1: the first attacker move makes it 1, the reply 2, the next
  // attacker move 3. The matching entry in a line is therefore at progress - 1.
  progress += 1;
  oldAnsproHands = ansproHands;
  ansproHands.push_back(ansInfo);
  lastMove = ansInfo;
  kifu.push_back(pendingNotation_[naruFlg ? 1 : 0]);
  hintStage = 0;
  judgeAnswer();
  // Comes after judging, which may already have refused the move and restored the earlier record.
  if (shogibanMc) shogibanMc->tellAnswerState();
}

std::string AnswerMgr::getAnsInfo(int x, int y) const {
  return AnswerRules::getAnsInfo(selectionXybn, selectionKomaKindNumber, x, y, naruFlg);
}

void AnswerMgr::backKoma() {
  // selectionXybn has to be emptied as well as the flag, or the next tap on the same piece would
  // count as another deselection.
  komaSelectionFlg = false;
  selectionXybn = "";
  if (SelectionMc* cursor = controls().selection) cursor->unDisplay();
  if (shogibanMc) shogibanMc->formatMs();
}

// --- Board queries -------------------------------------------------------------------------

KomaMc* AnswerMgr::getKoma(int x, int y) const { return board().getKoma(x, y); }
KomaMc* AnswerMgr::getKomaGyokukata(int x, int y) const { return board().getKomaGyokukata(x, y); }
KomaMc* AnswerMgr::getKomaByKomaNumber(int n) const { return board().getKomaByKomaNumber(n); }
bool AnswerMgr::isExistSenteKoma(int x, int y) const { return board().isExistSenteKoma(x, y); }
bool AnswerMgr::isExistGoteKoma(int x, int y) const { return board().isExistGoteKoma(x, y); }
void AnswerMgr::tellMochigoma() { board().recountMochigoma(); }
std::string AnswerMgr::getNowCsv() const { return board().getNowCsv(); }

// --- Judging -------------------------------------------------------------------------------------

void AnswerMgr::judgeAnswer() {
  // A result above 0 is the 1-based number of the line that holds the move, and 0 means that none
  // does.
  nowAnsKind = getHandCollect();
  writeSenteCsv();
  if (nowAnsKind > 0) {
    // Accepted moves alone enter history, so stepping back never lands before a refused or wrong
    // one.
    history.push_back(pendingPly_);
    main_.playSound(isFinish() ? rt::SoundCue::Mate : cueOfMove(tmpCsv, ansInfo, '0'));
    doGyokukata();
    return;
  }
  // The lines may not hold every mate: the judge is asked before the check is called wrong,
  // unless it is one the work explains, which was proven wrong when the tables were made.
  CheckJudge* judge = main_.checkJudge();
  // With no judge, no check, or a sequence the work explains, the move goes straight to miss().
  // With progressCnt 5 and the first move just played, the judge is asked about the remaining 5 -
  // 1 = 4 plies. Input stays shut meanwhile because tebanFlg is false.
  if (judge && isOute() && getMissDescriptionKey() < 0) {
    judging = true;
    judge->ask(ansproHands, progressCnt - progress);
    return;
  }
  miss();
}

void AnswerMgr::pollJudge() {
  if (!judging) return;
  CheckJudge* judge = main_.checkJudge();
  std::vector<std::string> line;
  // A judge that has gone away counts as undecided, so the attempt gets its turn back instead of
  // waiting forever.
  const CheckJudge::Verdict verdict = judge ? judge->poll(line) : CheckJudge::Verdict::Undecided;
  if (verdict == CheckJudge::Verdict::Pending) return;
  judging = false;
  if (verdict == CheckJudge::Verdict::Mate) {
    // The judged line takes over from the tables: the moves so far, the continuation, then an
    // empty entry to close it. After three plies and a two-move continuation it has six entries,
    // and the next reply is read at index 3, the first of the continuation.
    solverLine = ansproHands;
    solverLine.insert(solverLine.end(), line.begin(), line.end());
    solverLine.push_back("");
    // One past the table lines: positive, so the move counts as accepted, but never used as an
    // index, because chosenLine returns solverLine first.
    nowAnsKind = answerKindCnt + 1;
    history.push_back(pendingPly_);
    main_.playSound(isFinish() ? rt::SoundCue::Mate : cueOfMove(tmpCsv, ansInfo, '0'));
    doGyokukata();
  } else if (verdict == CheckJudge::Verdict::NoMate) {
    miss();
  } else {
    // Neither proven nor refuted: not a miss, and the player may play again.
    refuseMove(false);
    // Set after the refusal so the tellAnswerState call below finds it; the next committed move
    // clears it.
    judgeNote = {"この王手は読み切れず", "判定できませんでした。", "指し直せます。"};
  }
  if (shogibanMc) shogibanMc->tellAnswerState();
}

void AnswerMgr::miss() {
  // This count starts with the work and goes into its record when solved, while the board screen's
  // missCount is saved at once. A move that gives no check counts in both.
  workMisses += 1;
  if (shogibanMc) {
    shogibanMc->missCount += 1;
    main_.setMissCountFromSo(shogibanMc->missCount);
  }
  if (isOute()) {
    // Copied before the explanation starts, because the restart that follows clears history. It
    // survives valueFormat, so the retry can still be taken after the restart.
    missRetry = RetryPoint{pendingPly_, history};
    main_.playSound(rt::SoundCue::WrongCheck);
    doUnCollect();
    main_.tutorialUnCollect();
  } else {
    main_.playSound(rt::SoundCue::NotCheck);
    refuseMove(true);
  }
}

int AnswerMgr::getHandCollect() const {
  // Once a judged line is in force, just its exact next move matches. Leaving it gives 0, and
  // judgeAnswer may then ask the judge again, whose new line replaces this one.
  if (!solverLine.empty()) {
    const auto p = static_cast<std::size_t>(progress - 1);
    return p < solverLine.size() && !ansInfo.empty() && solverLine[p] == ansInfo ? answerKindCnt + 1 : 0;
  }
  // nowAnsKind still holds the result for the previous attacker move here, since judgeAnswer
  // assigns it after this returns.
  const bool wholeLine = arrayFlg && *arrayFlg == VelmoraConst::FLG_ON && nowAnsKind > 0;
  return AnswerRules::getHandCollect(answerHand, answerKindCnt, progress, ansInfo, wholeLine, ansproHands);
}

const std::vector<std::string>& AnswerMgr::chosenLine() const {
  if (!solverLine.empty()) return solverLine;
  // Needs an accepted move: with nowAnsKind 0 and no judged line, at() throws.
  return answerHand.at(static_cast<std::size_t>(nowAnsKind - 1));
}

bool AnswerMgr::isFinish() const { return AnswerRules::isFinish(chosenLine(), progress); }

void AnswerMgr::doGyokukata() {
  // Nothing is moved or shown as solved yet; both branches just start a delay, and doCollectAfter
  // or doGyokukataAfter does the rest.
  if (isFinish())
    doCollect();
  else
    setGyokukataCounter();
}

void AnswerMgr::doCollect() { setCollectCounter(); }

void AnswerMgr::doGyokukataAfter() {
  // Raised first because the reply is read at progress - 1: after the first attacker move it goes
  // from 1 to 2, which selects index 1. Clearing naruFlg below keeps a promotion from being
  // carried into the next move.
  progress += 1;
  moveGyokukataKoma();
  tebanFlg = true;
  naruFlg = false;
  if (shogibanMc) shogibanMc->tellAnswerState();
}

void AnswerMgr::moveGyokukataKoma() {
  const std::string reply = chosenLine().at(static_cast<std::size_t>(progress - 1));
  ansproHands.push_back(reply);
  // The notation and the sound are both worked out before the piece moves, as they depend on the
  // position the reply is played from.
  const std::string written = notation::moveNotation(board(), reply, notation::kDefender, notation::targetOf(lastMove));
  const rt::SoundCue cue = cueOfMove(getNowCsv(), reply, '1');
  // No piece for the reply means the line and the board no longer agree, so the attempt cannot go
  // on.
  if (!AnswerRules::moveGyokukataKoma(board(), reply))
    throw std::runtime_error("no defender piece for the reply " + reply);
  kifu.push_back(written);
  lastMove = reply;
  if (SelectionMc* cursor = controls().selection) cursor->setLocationXy(code::digit(reply, 2), code::digit(reply, 3));
  // The attacker's finished selection must not match the next tap, or onKomaClick would treat that
  // tap as a deselection.
  selectionXybn = "";
  writeGoteCsv();
  main_.playSound(cue);
}

void AnswerMgr::doSenteKomatori(const std::string& gyokukataAnsHand) {
  AnswerRules::doSenteKomatori(board(), gyokukataAnsHand);
}

void AnswerMgr::doCollectAfter() {
  if (SelectionMc* cursor = controls().selection) cursor->unDisplay();
  // Read before workIdPlus below raises the board's number; afterwards it would name the next
  // work.
  const int now = shogibanMc ? shogibanMc->nowWorkId : workId;
  if (now >= VelmoraConst::WORK_CNT) {
    if (rt::Clip* con = controls().con) con->setX(108);
    main_.setGraduationFlgFromAll(std::to_string(VelmoraConst::FLG_ON));
  }
  if (WorkBtnMc* bar = controls().workBtn) bar->display(now < VelmoraConst::WORK_CNT);
  ansproHands.clear();
  // The animations take turns by work number: work 7 gives index 1, the second clip. Adding 3
  // before the last remainder keeps the index from going negative.
  if (rt::Clip* result = controls().collect[static_cast<std::size_t>(((workId % 3) + 3) % 3)]) result->gotoAndPlay(2);
  if (workId >= VelmoraConst::WORK_CNT)
    if (rt::Clip* review = controls().review) review->gotoAndStop(2);
  // A solved work no longer offers the way back to an earlier miss.
  missRetry.reset();
  main_.saveWorkRecord(workId, workMisses, workHinted);
  main_.playSound(rt::SoundCue::Solved);
  main_.workIdPlus();
  main_.displayAd();
  if (workId < VelmoraConst::WORK_CNT && workId % 10 == 0) main_.displayAneAd();
  if (shogibanMc) shogibanMc->tellAnswerState();
}

bool AnswerMgr::isOute() const { return AnswerRules::isOute(board()); }

bool AnswerMgr::isOuteByKomaNumber(int komaNumber) const {
  const KomaMc* k = getKomaByKomaNumber(komaNumber);
  return k && isOuteByKoma(*k);
}

bool AnswerMgr::isOuteByKoma(const KomaMc& koma) const { return AnswerRules::isOuteByKoma(board(), koma); }

std::string AnswerMgr::getAnsProHandString() const {
  std::string s;
  // The last played move is left out of the loop because ansInfo supplies it: moves A, B, C with
  // ansInfo C give "A_B_C". With no moves the result is ansInfo alone.
  for (std::size_t i = 0; i + 1 < ansproHands.size(); ++i) s += ansproHands[i] + "_";
  return s + ansInfo;
}

void AnswerMgr::writeSenteCsv() {
  if (rt::TextField* t = controls().sente) t->setText(getNowCsv());
}

void AnswerMgr::writeGoteCsv() {
  if (rt::TextField* t = controls().gote) t->setText(getNowCsv());
}

// A move that matches no line and gives no check: taken back at once, and the
// same piece selected again.
void AnswerMgr::refuseMove(bool warn) {
  // Also used for a check the judge could not decide, with `warn` false so that no warning plays.
  if (rt::Clip* warning = controls().alertCheck; warning && warn) warning->gotoAndPlay(2);
  // The turn is given back before the simulated tap below, because isSelection refuses a piece
  // while tebanFlg is false.
  tebanFlg = true;
  ansInfo = oldAnsInfo;
  progress -= 1;
  if (shogibanMc) shogibanMc->onBtnNariCancel();
  if (oldSelectionKoma) {
    rt::PointerEvent tap;
    tap.target = oldSelectionKoma;
    tap.current = oldSelectionKoma;
    oldSelectionKoma->onBtnClick(tap);
  }
  ansproHands = oldAnsproHands;
  naruFlg = false;
  kifu = pendingPly_.kifu;
  lastMove = pendingPly_.lastMove;
  if (shogibanMc) shogibanMc->tellAnswerState();
}

// --- Wrong answers -------------------------------------------------------------------------------

void AnswerMgr::doUnCollect() {
  // Looked up before ansproHands is cleared, since the key is built from it. An explained miss
  // opens the panel and starts no delay; otherwise the animation plays and the counter is started.
  const int key = getMissDescriptionKey();
  if (key >= 0) {
    doUnCollectDes(key);
  } else {
    if (UnCollectMc* anim = controls().unCollect) anim->display(selectionY <= 5);
    setUncollectCounter();
  }
  main_.displayAd();
  const int now = shogibanMc ? shogibanMc->nowWorkId : workId;
  main_.sendData(d(now) + ":" + getAnsProHandString());
  ansproHands.clear();
  selectionXybn = "";
}

int AnswerMgr::getMissDescriptionKey() const {
  if (!shogibanMc) return -1;
  // The whole sequence from the start has to match, not just the last move. The slot found is also
  // the index into the hint and arrow tables.
  const std::string played = getAnsProHandString();
  const auto& slots = shogibanMc->missAnswerCsv;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i] == played) return static_cast<int>(i);
  return -1;
}

void AnswerMgr::doUnCollectDes(int descriptionKey) {
  const auto i = static_cast<std::size_t>(descriptionKey);
  const auto& hints = shogibanMc->missHintCsv;
  const auto& arrows = shogibanMc->missArrowCsv;
  if (UnCollectDescriptionMc* panel = controls().unCollectDes)
    panel->display(selectionY <= 5, i < hints.size() ? hints[i] : std::string());
  if (i >= arrows.size()) return;
  // Up to three marks are separated by '@': two codes place the first two arrows, and codes after
  // the third are ignored. Those without a code keep the state valueFormat left them in.
  const std::vector<std::string> codes = splitKeepEmpty(arrows[i], '@');
  for (std::size_t n = 1; n <= 3 && n <= codes.size(); ++n)
    if (KomaArrowMc* arrow = controls().arrows[n - 1]) arrow->setPosition(codes[n - 1]);
}

void AnswerMgr::unCollectAfter() {
  for (KomaArrowMc* arrow : controls().arrows)
    if (arrow) arrow->format();
  if (SelectionMc* cursor = controls().selection) cursor->unDisplay();
  // The position is laid out before the reset, and the listeners are attached last, so taps meet a
  // board that is ready.
  if (shogibanMc) shogibanMc->restartAnswer();
  valueFormat();
  addAnswerListener();
}

}  // namespace velmora

namespace velmora {

// --- Take-back, retry from a miss, hint ------------------------------------------------------

bool AnswerMgr::isAttackerToMove() const { return tebanFlg && !promptShown() && collectCounter == 0; }

bool AnswerMgr::isShowingMiss() const {
  // A miss is on show while its delay runs or while the explanation panel stands on a visible
  // frame.
  if (uncollectCounter != 0) return true;
  const UnCollectDescriptionMc* panel = controls().unCollectDes;
  return panel && panel->currentFrame() >= 2;
}

bool AnswerMgr::takeBack() {
  if (isShowingMiss()) return retryFromBeforeMiss();
  if (!isAttackerToMove() || history.empty()) return false;
  // Copied because pop_back destroys the entry. It was taken before the last accepted attacker
  // move, so restoring it undoes that move and the reply together.
  const Ply ply = history.back();
  history.pop_back();
  resumeAt(ply, history);
  return true;
}

bool AnswerMgr::retryFromBeforeMiss() {
  if (!missRetry || promptShown()) return false;
  // Not while a reply or the solve is pending: the attempt is mid-move.
  if (!isShowingMiss() && !isAttackerToMove()) return false;
  // Taken out by copy and cleared, so one miss can be retried once; resumeAt still needs the
  // values after the reset.
  const RetryPoint point = *missRetry;
  missRetry.reset();
  if (UnCollectDescriptionMc* panel = controls().unCollectDes) panel->unDisplay();
  if (UnCollectMc* anim = controls().unCollect) anim->unDisplay();
  resumeAt(point.before, point.history);
  return true;
}

void AnswerMgr::resumeAt(const Ply& ply, std::vector<Ply> earlier) {
  // `earlier` is passed by value because takeBack hands in history itself, which valueFormat
  // empties. The fields can be restored only after that reset. Two plies played give progress 2,
  // and the next attacker move makes it 3.
  if (shogibanMc) shogibanMc->relayOut(ply.csv);
  valueFormat();
  history = std::move(earlier);
  progress = static_cast<int>(ply.played.size());
  ansproHands = ply.played;
  ansInfo = ply.ansInfo;
  oldAnsInfo = ply.ansInfo;
  nowAnsKind = ply.nowAnsKind;
  kifu = ply.kifu;
  lastMove = ply.lastMove;
  solverLine = ply.solverLine;
  addAnswerListener();
  if (shogibanMc) shogibanMc->tellAnswerState();
}

std::string AnswerMgr::hintMove() const {
  if (!isAttackerToMove()) return "";
  // The number of moves played is also the index of the next one. The size tests come before
  // std::equal, which would read past the end of a shorter line.
  const std::size_t p = ansproHands.size();
  if (!solverLine.empty())
    return p < solverLine.size() && std::equal(ansproHands.begin(), ansproHands.end(), solverLine.begin())
               ? solverLine[p]
               : "";
  const auto lines = std::min(answerHand.size(), static_cast<std::size_t>(std::max(answerKindCnt, 0)));
  for (std::size_t i = 0; i < lines; ++i) {
    const std::vector<std::string>& line = answerHand[i];
    if (line.size() <= p || line[p].empty()) continue;
    if (!std::equal(ansproHands.begin(), ansproHands.end(), line.begin())) continue;
    // Only a move the judging accepts: the walk over the lines may stop before this one.
    if (AnswerRules::getHandCollect(answerHand, answerKindCnt, static_cast<int>(p) + 1, line[p], false, ansproHands) >
        0)
      return line[p];
  }
  return "";
}

bool AnswerMgr::requestHint() {
  // Without a move to show, neither the stage nor the work's record is touched. The stage goes 1,
  // 2 and then stays at 2 until a committed move sets it back to 0.
  if (hintMove().empty()) return false;
  hintStage = std::min(hintStage + 1, 2);
  workHinted = true;
  if (shogibanMc) shogibanMc->tellAnswerState();
  return true;
}

std::string AnswerMgr::kifuText() const { return notation::joinMoves(kifu); }

}  // namespace velmora
