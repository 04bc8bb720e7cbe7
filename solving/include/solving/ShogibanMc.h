#pragma once
// The board screen: opens a work, fills the title bar, lays the work out,
// starts the answer state, attaches input and runs the per-frame driver that
// serves the three 20-tick delays of solving.

#include <optional>
#include <string>
#include <vector>

#include "rt/Clip.h"
#include "rt/Stage.h"
#include "solving/AnswerMgr.h"
#include "solving/Controls.h"

namespace velmora {

class MainScreen;
class WorkSource;

// The length of a mate as a tsume book prints it: full-width digits and
// "手詰" ("５手詰", "１３手詰"); `plies` counts both sides' moves.
std::string tsumeLengthText(int plies);

// Where the attempt stands: "初形" before the first move, then "３手目" after
// the third (full-width digits, as tsumeLengthText).
std::string plyCountText(int plies);

// The moves in notation as the strip shows them: two lines of at most
// `perLine` characters, the newest move last; older moves that do not fit give
// way to a leading "…".
std::string kifuStripText(const std::vector<std::string>& moves, int perLine);

// One square highlight: 1 no mark, 2 the selected piece can go there, 3 it cannot.
class MovableSignMc : public rt::Clip {
 public:
  MovableSignMc(int x, int y);
};

class ShogibanMc : public FramedMc {
 public:
  // A delay fires when its counter passes this value: on the 20th tick.
  static constexpr int kDelayTicks = 20;

  explicit ShogibanMc(MainScreen& main);
  ~ShogibanMc() override;

  // --- Fields --------------------------------------------------------------------
  int nowWorkId = 0;
  int workId = 0;
  std::string title;
  std::string csv;
  std::string answerCsv;
  int progressCnt = 0;
  std::string level;
  std::optional<int> arrayFlg;
  std::vector<std::string> missAnswerCsv;
  std::vector<std::string> missHintCsv;
  std::vector<std::string> missArrowCsv;
  std::vector<std::string> descriptionCsv;
  std::vector<std::string> descriptionData;
  std::vector<std::string> descriptionSelection;
  int missCount = 0;
  bool komaLocationFlg = false;
  AnswerMgr answerMgr;

  // The content the works are read from: the built-in tables unless replaced.
  void setWorkSource(const WorkSource* source) { works_ = source; }

  // --- Operations ----------------------------------------------------------------
  void display();
  void unDisplay();
  void format();
  void executeAnswer();
  void executeAnswerFromUnit(int workId);
  void executeDescriptionFromUnit(int workId);
  void displayWork();
  void getWorkInfo(int workId);
  void tellDisplayWorkInfo();
  void startAnswer();
  void restartAnswer();
  void unDisplayWork();
  void addAnswerListener();
  void removeAnswerListener();
  // The per-frame driver alone (the delay triggers attach it).
  void attachDriver();
  void onBtnClick(rt::PointerEvent& event);
  void onKomaClick(const std::string& xybn, int komaNumber, int komaKindNumber);
  void doNormal();
  void lightMovable(const KomaMc* selectionKoma);
  void formatMs();
  void onBtnNari();
  void onBtnFuNari();
  void onBtnNariCancel();
  void onBtnHint();
  // The hint button: the banner's break (onBtnHint), then one more stage of
  // the hint on the board.
  void requestHint();
  // 待った: the last attacker move and its reply taken back (after a wrong
  // check, the wrong move). False when there is nothing to take back.
  bool takeBack();
  // Back to the position before the last wrong check of this attempt.
  bool retryFromBeforeMiss();
  // Lays `position` out while the work stays open, input attached again by the caller.
  void relayOut(const std::string& position);
  // The marks, the strip, the ply counter and the buttons, from the answer state.
  void tellAnswerState();
  void onBtnDescription();
  void onBtnTopBack();
  void onKeyDownShogibanMc(rt::KeyEvent& event);

  // --- Children ------------------------------------------------------------------
  MovableSignMc* ms(int x, int y) const;  // file, rank 1..9; else null
  rt::Clip* workTitleBarMc() const { return titleBar_; }
  rt::TextField* workIdTxt() const { return workIdTxt_; }
  rt::TextField* lvTxt() const { return lvTxt_; }
  rt::TextField* progressCntTxt() const { return progressCntTxt_; }
  rt::TextField* titleTxt() const { return titleTxt_; }
  rt::TextField* plyTxt() const { return plyTxt_; }
  // The strip and the resume button stand in the button bar, above the board.
  rt::TextField* kifuTxt() const;
  SolvingButtonMc* retryHereMc() const;
  SolvingButtonMc* hintMc() const { return hint_; }
  SolvingButtonMc* mattaMc() const { return matta_; }

  MainScreen& mainScreen() const { return main_; }
  bool isDriverAttached() const;

 private:
  MainScreen& main_;
  const WorkSource* works_;
  MovableSignMc* ms_[9][9] = {};
  rt::Clip* titleBar_ = nullptr;
  rt::TextField* workIdTxt_ = nullptr;
  rt::TextField* lvTxt_ = nullptr;
  rt::TextField* progressCntTxt_ = nullptr;
  rt::TextField* titleTxt_ = nullptr;
  rt::TextField* plyTxt_ = nullptr;
  SolvingButtonMc* hint_ = nullptr;
  SolvingButtonMc* matta_ = nullptr;
  // Stand-ins while the main screen has no bar (never drawn).
  mutable rt::TextField spareKifu_{"kifuTxt"};
  mutable SolvingButtonMc spareRetryHere_{"btn_retry_here_mc", "BtnRetryHereMc", {}, nullptr};
  bool keyListening_ = false;
};

}  // namespace velmora
