/*
 * Builds the screens and controls once as children of the root clip, then shows or hides them by
 * moving them to and from kHiddenX or by changing their frames. Presses arrive as onBtn calls,
 * which clear the top menu and open the board, the rules, the author page or the list. The works
 * come from works_; while own_ is set the problem belongs to a host, and solved, missed and next
 * go to that host instead of the saved progress. start() comes after construction and hands the
 * stage to the ads and the keyboard.
 */
#include "shell/Velmora.h"

#include "commentary/DescriptionMc.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "progress/ProgressMc.h"
#include "progress/ProgressRules.h"
#include "progress/SavedProgress.h"
#include "progress/WorklistMc.h"
#include "screens/Button.h"
#include "services/MgrConnectMc.h"
#include "shell/KeyPlay.h"
#include "shell/Layout.h"
#include "shell/OwnWork.h"
#include "shell/Screens.h"
#include "shell/SoundSwitch.h"
#include "shell/TopMenu.h"

#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"
#include "solving/WorkSource.h"

namespace velmora {

Velmora::Velmora(rt::Services& services)
    : rt::Clip("root", "Velmora", 1),
      services_(services),
      saved_(std::make_unique<SavedProgress>(*services.stores, services.random)),
      ads_(std::make_unique<Advertising>(services)) {
  setBox({0, 0, rt::kStageWidth, rt::kStageHeight});
  works_ = builtInWorks();
  buildChildren();
  // Needs the finished tree: places are found by the path of clip names, so a child added after
  // this call is not placed by it.
  applyLayout(*this);
}

Velmora::~Velmora() = default;

// Gives null for a null clip and for one whose root is not a Velmora, so callers can test the
// result instead of the clip.
Velmora* Velmora::of(rt::Clip* c) { return c ? dynamic_cast<Velmora*>(c->root()) : nullptr; }

void Velmora::buildChildren() {
  // Diagnostic fields first: the counter writes into gote when it is made.
  // Nothing reads them, so they are never drawn.
  sente_ = add<rt::TextField>("sente", rt::Rect{0, 0, 480, 20}, 10);
  gote_ = add<rt::TextField>("gote", rt::Rect{0, 0, 480, 20}, 10);
  sente_->setVisible(false);
  gote_->setVisible(false);

  // Drawing order, bottom first: the board, its pieces and labels, the board's
  // marks, prompts and bar, then the screens that cover the board, then the
  // top menu's controls and the exit button over everything.
  shogiban_ = add<ShogibanMc>(*this);
  board_ = std::make_unique<MainBoard>(*this);
  // Lets the main board reach the board screen's format(). The hook holds this, so shogiban_ is
  // read when the hook runs.
  board_->formatHook = [this] { shogiban_->format(); };
  // Marks over the pieces, each of its own look: the last move, the hint,
  // then the selection cursor on top.
  add<SquareMarkMc>("last_move_from_mc", "LastMoveMc");
  add<SquareMarkMc>("last_move_to_mc", "LastMoveMc");
  add<SquareMarkMc>("hint_from_mc", "HintSignMc");
  add<SquareMarkMc>("hint_to_mc", "HintSignMc");
  selection_ = add<SelectionMc>(*this);
  for (int i = 0; i < 3; ++i) arrows_[i] = add<KomaArrowMc>(*this, "arrow_mc" + std::to_string(i + 1));
  alertCheck_ = addChild(makeAlertCheckMc());
  collect_ = add<CollectMc>(*this);
  collect2_ = addChild(makeCollectMc2());
  collect3_ = addChild(makeCollectMc3());
  con_ = addChild(makeConMc());
  unCollect_ = add<UnCollectMc>(*this);
  unCollectDes_ = add<UnCollectDescriptionMc>(*this);
  nariAlert_ = add<NariAlertMc>(*this);
  workBtn_ = add<WorkBtnMc>(*this);
  review_ = add<ReviewMc>(*this);
  // The commentary opens over the board and over the list.
  worklist_ = add<WorklistMc>(*this);
  // The way into the player's own problems, hidden with the list.
  worklist_->add<CallButtonMc>("btn_own_problems_mc", "BtnOwnProblemsMc", [this] { onBtnOwnProblems(); });
  description_ = add<DescriptionMc>(*this);
  rule_ = add<RuleMc>(*this);
  author_ = add<AuthorMc>(*this);

  progress_ = add<ProgressMc>(*saved_, gote_);
  btnAnswer_ = add<BtnAnswerMc>(*this);
  btnRule_ = add<BtnRuleMc>(*this);
  btnAuthor_ = add<BtnAuthorMc>(*this);
  btnWorkList_ = add<BtnWorkListMc>(*this);
  twitter_ = add<TwitterMc>(*this);
  quorvel_ = add<QuorvelMc>(*this);
  graduation_ = add<rt::Clip>("graduation_mc", "GraduationMc");
  tutorial_ = add<TutorialMc>(*this);
  gameClose_ = add<GameCloseMc>(*this);
  quitConfirm_ = add<QuitConfirmMc>(*this);
  mgrConnect_ = add<MgrConnectMc>(services_, *saved_);
  // Over everything: the sound switch, then the keyboard's focus ring, cursor and typed line.
  soundSwitch_ = add<SoundSwitchMc>(*this);
  keys_ = std::make_unique<KeyPlay>(*this);
  keys_->build();

  // Holds copies of the pointers, so it is filled only after the clips it lists have been made.
  controls_ = BoardControls{selection_, nariAlert_, workBtn_,   alertCheck_,   {collect_, collect2_, collect3_},
                            con_,       review_,    unCollect_, unCollectDes_, arrows_,
                            sente_,     gote_};
}

void Velmora::start(rt::Stage& stage) {
  stage_ = &stage;
  // Comes before displayAd() below, so that the ads have their stage when the first one is asked
  // for.
  ads_->setStage(&stage);
  stage.setInputMode(stage.supportsTouch() ? rt::InputMode::TouchPoint : rt::InputMode::Mouse);
  displayAd();
  deleteMochigomaStr();
  showShareButtonsByFlag();
  soundSwitch_->start();
  keys_->start(stage);
}

void Velmora::playSound(rt::SoundCue cue) { soundSwitch_->play(cue); }

void Velmora::showShareButtonsByFlag() {
  if (progress::isGraduated(*saved_)) {
    // 78 and 250 repeat the x positions these two have in Layout.cpp. A change there has to be
    // made here too, or this call would undo it.
    twitter_->setX(78);
    quorvel_->setX(250);
  } else {
    graduation_->setX(kHiddenX);
    twitter_->setX(kHiddenX);
    quorvel_->setX(kHiddenX);
  }
}

// --- Top menu and clearing ------------------------------------------------------

void Velmora::displayTopMenu() {
  // Only x is set here, as in unDisplayTopMenu(), so the clips come back at the height
  // applyLayout() gave them.
  progress_->setX(VelmoraConst::TOP_BTN_X2);
  btnAnswer_->setX(VelmoraConst::TOP_BTN_X);
  btnRule_->setX(VelmoraConst::TOP_BTN_X);
  btnAuthor_->setX(VelmoraConst::TOP_BTN_X);
  btnWorkList_->setX(VelmoraConst::TOP_BTN_X);
  progress_->displayAnswerCount();
  showShareButtonsByFlag();
  // Stands after the moves above, because syncShown() takes the top menu to be up when btnAnswer_
  // is at TOP_BTN_X. The check covers a call made while there is no switch yet.
  if (soundSwitch_) soundSwitch_->syncShown();
}

void Velmora::unDisplayTopMenu() {
  for (rt::Clip* c : std::initializer_list<rt::Clip*>{progress_, btnAnswer_, btnRule_, btnAuthor_, btnWorkList_,
                                                      graduation_, twitter_, quorvel_})
    c->setX(kHiddenX);
  if (soundSwitch_) soundSwitch_->syncShown();
}

// Puts the screens away without asking which one was open, so that callers can lay out the next
// from a known state. The top menu goes too, and a caller that wants it must call displayTopMenu()
// afterwards, as onBtnTopBack() does.
void Velmora::unDisplayAll() {
  selection_->setX(kHiddenX);
  con_->setX(kHiddenX);
  graduation_->setX(kHiddenX);
  twitter_->setX(kHiddenX);
  quorvel_->setX(kHiddenX);
  komaFormat();
  description_->unDisplay();
  shogiban_->unDisplay();
  rule_->unDisplay();
  author_->unDisplay();
  unDisplayTopMenu();
  deleteMochigomaStr();
  worklist_->unDisplay();
  tutorial_->unDisplay();
  // The cast gives the braced list a single element type, which the loop needs to deduce it.
  for (rt::Clip* c : {static_cast<rt::Clip*>(collect_), collect2_, collect3_}) c->gotoAndStop(1);
  review_->gotoAndStop(1);
  setPos(0, 0);
}

void Velmora::onBtnTopBack() {
  if (own_) {
    // own_ is cleared and the built-in works are back before the host hears of it, so whatever the
    // host calls from ownWorkLeft() is already handled as built-in play. The local copy keeps the
    // host reachable.
    OwnWorkHost* host = own_;
    own_ = nullptr;
    setWorkSource(builtInWorks());
    host->ownWorkLeft();
  }
  displayAneAd();
  unDisplayAll();
  // Must follow unDisplayAll(), which hides the menu. The list and the pages are closed by then,
  // so the sound switch is no longer held back by them.
  displayTopMenu();
  komaFormat();
  nariAlert_->unDisplay();
  unCollectDes_->unDisplay();
  for (KomaArrowMc* a : arrows_) a->format();
  quitConfirm_->unDisplay();
}

void Velmora::requestQuit() {
  // The question is asked only in the middle of an attempt; from the menu or the list the exit
  // button quits at once.
  if (isSolving())
    quitConfirm_->display();
  else
    services_.quitter->quit();
}

bool Velmora::isSolving() const {
  // All three must hold: the board screen is up, komaLocationFlg is set and workBtn_ stands on
  // frame 2. With the board on frame 1, for instance, requestQuit() asks nothing.
  return shogiban_->currentFrame() >= 2 && shogiban_->komaLocationFlg && workBtn_->currentFrame() == 2;
}

// --- Routes ---------------------------------------------------------------------

void Velmora::onBtnAnswer() {
  unDisplayTopMenu();
  shogiban_->executeAnswer();
}

void Velmora::onBtnRule() {
  unDisplayTopMenu();
  rule_->display();
}

void Velmora::onBtnAuthor() {
  unDisplayTopMenu();
  author_->display();
}

void Velmora::onBtnWorkList() {
  unDisplayTopMenu();
  worklist_->display();
}

void Velmora::onBtnWorkUnit(int workId) {
  unDisplayTopMenu();
  // Only the frame: the list's back-key listener stays registered until the
  // next clearing, so a back press on the board is heard by both.
  worklist_->gotoAndStop(1);
  shogiban_->executeAnswerFromUnit(workId);
}

void Velmora::onDeswork(int workId) { shogiban_->executeDescriptionFromUnit(workId); }

void Velmora::onBtnNextWork() {
  // The host decides what follows its own problem, so the ad, the reset and displayWork() below
  // are left to built-in works.
  if (own_) {
    description_->unDisplay();
    own_->ownWorkNext();
    return;
  }
  description_->unDisplay();
  displayAd();
  // Resets the answer state of the last attempt before displayWork() puts up the next work.
  shogiban_->answerMgr.valueFormat();
  shogiban_->displayWork();
}

void Velmora::onBtnDescription() {
  description_->display();
  // Comes after display(), since syncShown() hides the switch only once the commentary reports
  // itself shown.
  if (soundSwitch_) soundSwitch_->syncShown();
}

// Does not take the source over: whoever passes it keeps it alive while it is in use. Both holders
// are set together so that workTitle() and the board read the same works.
void Velmora::setWorkSource(const WorkSource* works) {
  works_ = works;
  shogiban_->setWorkSource(works);
}

std::string Velmora::workTitle(int workId) const {
  // Work ids count from 1, so 0 and anything above WORK_CNT give an empty title.
  if (works_ && workId >= 1 && workId <= VelmoraConst::WORK_CNT) return works_->content(workId).record.title;
  return "";
}

// Plays one problem that is not in the built-in works. It becomes the single entry of a source of
// its own, so the board knows it as work 1 whatever its number, and host is told how it goes until
// onBtnTopBack() lets it go.
void Velmora::playOwnWork(const WorkContent& content, OwnWorkHost* host, int number) {
  unDisplayAll();
  // This assignment destroys the source of an earlier own problem, which works_ may still point
  // to, so setWorkSource() has to follow directly.
  ownSource_ = std::make_unique<TableWorkSource>(std::vector<WorkContent>{content});
  setWorkSource(ownSource_.get());
  own_ = host;
  shogiban_->missCount = 0;
  shogiban_->executeAnswerFromUnit(1);
  // Written last, so that the player's number stands in the field: problem 7 is work 1 to the
  // board but reads 7.
  shogiban_->workIdTxt()->setText(std::to_string(number));
}

void Velmora::onBtnOwnProblems() {
  // Tested before the clearing, or a press with no opener set would put the screens away and open
  // nothing.
  if (!ownOpener_) return;
  unDisplayAll();
  ownOpener_();
}

// --- Progress -------------------------------------------------------------------
// A player's own problem keeps its marks with its host: the built-in count, misses and
// graduation stay as they are, and its wrong lines are not reported.

void Velmora::workIdPlus() {
  // The host is told and nowWorkId stays as it is. For a built-in work the saved progress is
  // updated instead, and the id that comes back becomes the board's current work.
  if (own_) {
    own_->ownWorkSolved();
    return;
  }
  shogiban_->nowWorkId = progress::workIdPlus(*saved_, fromListFlg, shogiban_->nowWorkId);
}

// The two getters do not look at own_: they give the saved counts of the built-in works even while
// an own problem is played.
std::string Velmora::getAnswerCountFromAll() { return saved_->getAnswerCountFromAll(); }
std::string Velmora::getMissCountFromSo() { return saved_->getMissCountFromSo(); }
void Velmora::setMissCountFromSo(int missCount) {
  if (own_) {
    own_->ownWorkMissed(missCount);
    return;
  }
  saved_->setMissCountFromSo(missCount);
}
void Velmora::setGraduationFlgFromAll(const std::string& flg) {
  if (!own_) saved_->setGraduationFlgFromAll(flg);
}
void Velmora::saveWorkRecord(int workId, int misses, bool hinted) {
  if (!own_) saved_->saveWorkRecord(workId, misses, hinted);
}
void Velmora::sendData(const std::string& value) {
  if (!own_) mgrConnect_->sendData(value);
}
void Velmora::tutorialUnCollect() { tutorial_->unCollect(); }
void Velmora::tutorialNariCancel() { tutorial_->nariCancel(); }
// Null while a built-in work is played, so callers must test it; for an own problem the host
// supplies the judge.
CheckJudge* Velmora::checkJudge() { return own_ ? own_->ownWorkJudge() : nullptr; }

// --- Advertising ------------------------------------------------------------------------

void Velmora::onBtnHint() { ads_->onBtnHint(); }
void Velmora::displayAd() { ads_->displayAd(); }
void Velmora::unDisplayAd() { ads_->unDisplayAd(); }
void Velmora::displayAneAd() { ads_->displayAneAd(); }
void Velmora::displayAneAd3() { ads_->displayAneAd3(); }

// --- Layout ---------------------------------------------------------------------------

void Velmora::setDefaultKoma(const std::string& csv) { board_->setDefaultKoma(csv); }
void Velmora::addMochigoma(int kind, const std::string& xybn) { board_->addMochigoma(kind, xybn); }
void Velmora::tellMochigoma() { board_->tellMochigoma(); }
void Velmora::komaFormat() { board_->komaFormat(); }
void Velmora::deleteMochigomaStr() { board_->deleteMochigomaStr(); }
bool Velmora::isExistAnyKoma(int x, int y) const { return board_->isExistAnyKoma(x, y); }
bool Velmora::isKomaExistBetween(const std::string& xybn, int toX, int toY) const {
  return board_->isKomaExistBetween(xybn, toX, toY);
}

double Velmora::getArrowX(double sx) const {
  // Columns run from right to left, and the last term moves from the square's left edge to its
  // middle. Column 1 gives KOMAX_START plus half a KOMADX, and column 3 lies two whole KOMADX
  // further left.
  return VelmoraConst::KOMAX_START - (sx - 1) * VelmoraConst::KOMADX + VelmoraConst::KOMADX / 2;
}

double Velmora::getArrowY(double sy) const {
  // Rows run downwards: sy times KOMADY is the lower edge of the row, and half a KOMADY back is
  // its middle, raised by 2 more. Row 1 thus lands 2 above the middle of the first row.
  return VelmoraConst::KOMAY_START + sy * VelmoraConst::KOMADY - VelmoraConst::KOMADY / 2 - 2;
}

}  // namespace velmora
