#pragma once
// What the board screen and its controls need from the main screen. The main
// screen (Velmora, in the shell layer) implements this; the solving layer never
// sees the shell, so the shell can link it without a cycle.
//
// Construction. The main screen makes each solving clip with its instance
// name already set:
//   ShogibanMc(MainScreen&)              "shogiban_mc"
//   SelectionMc(MainScreen&)             "selection_mc"
//   NariAlertMc(MainScreen&)             "nari_alert_mc"
//   WorkBtnMc(MainScreen&)               "work_btn_mc"
//   CollectMc(MainScreen&)               "collect_mc"
//   UnCollectMc(MainScreen&)             "un_collect_mc"
//   UnCollectDescriptionMc(MainScreen&)  "un_collect_des_mc"
//   KomaArrowMc(MainScreen&, name)       "arrow_mc1" .. "arrow_mc3"
// and the plain clips from solving/ResultClips.h: makeAlertCheckMc()
// "alert_check_mc", makeCollectMc2() "collect_mc2", makeCollectMc3()
// "collect_mc3", makeConMc() "con_mc". Each clip carries its own layout
// position. Constructors call nothing on the main screen.
//
// Drawing order (bottom first): shogiban_mc, then the pieces and hand labels,
// then selection_mc, arrow_mc1..3, alert_check_mc, collect_mc, collect_mc2,
// collect_mc3, con_mc, un_collect_mc, un_collect_des_mc, nari_alert_mc,
// work_btn_mc. The board must lie below the pieces (a tap on a piece reaches
// only the piece) and the cursor above them (its ring centre lets taps through).
//
// Once its children exist the main screen lists the ones the answer drives in
// boardControls(); the board screen's other clips find the children they need
// by instance name under mainClip() ("review_mc", "description_mc", ...).

#include <array>
#include <string>

#include "rt/Clip.h"
#include "rt/Services.h"
#include "rt/Stage.h"

namespace velmora {

class CheckJudge;
class MainBoard;
class SelectionMc;
class NariAlertMc;
class WorkBtnMc;
class UnCollectMc;
class UnCollectDescriptionMc;
class KomaArrowMc;

// The main screen's children that the answer drives, as the main screen made
// them. Null until the main screen has built its children.
struct BoardControls {
  SelectionMc* selection = nullptr;                // selection_mc
  NariAlertMc* nariAlert = nullptr;                // nari_alert_mc
  WorkBtnMc* workBtn = nullptr;                    // work_btn_mc
  rt::Clip* alertCheck = nullptr;                  // alert_check_mc
  std::array<rt::Clip*, 3> collect{};              // collect_mc, collect_mc2, collect_mc3
  rt::Clip* con = nullptr;                         // con_mc
  rt::Clip* review = nullptr;                      // review_mc
  UnCollectMc* unCollect = nullptr;                // un_collect_mc
  UnCollectDescriptionMc* unCollectDes = nullptr;  // un_collect_des_mc
  std::array<KomaArrowMc*, 3> arrows{};            // arrow_mc1 .. arrow_mc3
  rt::TextField* sente = nullptr;                  // sente
  rt::TextField* gote = nullptr;                   // gote
};

class MainScreen {
 public:
  virtual ~MainScreen() = default;

  // --- The main screen itself ------------------------------------------------
  // Its own clip: the parent of every named child. Starting an attempt puts it
  // back at (0, 0).
  virtual rt::Clip& mainClip() = 0;
  // Null before start-up (no stage yet).
  virtual rt::Stage* stage() const = 0;
  virtual rt::Services& services() const = 0;
  // The forty pieces, the hand labels, sentePos / gotePos / komas, the board
  // queries and the recount.
  virtual MainBoard& mainBoard() = 0;
  virtual const BoardControls& boardControls() const = 0;

  // True while the work on the board was opened from the work list.
  virtual bool getFromListFlg() const = 0;
  virtual void setFromListFlg(bool fromList) = 0;

  // --- Routes the board and its bar call upward -----------------------------
  virtual void onBtnTopBack() = 0;
  virtual void onBtnNextWork() = 0;
  virtual void onBtnDescription() = 0;  // opens the commentary on the board's tables
  virtual void onBtnHint() = 0;

  // --- Advertising call points ------------------------------------------------
  virtual void displayAd() = 0;
  virtual void displayAneAd() = 0;

  // --- Layout -------------------------------------------------------------------
  // Lays a position out; its first step is the board screen's format().
  virtual void setDefaultKoma(const std::string& csv) = 0;
  // Parks all forty pieces.
  virtual void komaFormat() = 0;
  // Screen position of an explanation mark's tail on file sx / rank sy.
  virtual double getArrowX(double sx) const = 0;
  virtual double getArrowY(double sy) const = 0;

  // --- Saved progress ---------------------------------------------------------
  // Progress rule of a solved work: saves the solved count and raises the
  // board's nowWorkId by 1.
  virtual void workIdPlus() = 0;
  // The saved values, as the store reads and writes them ("0" when absent).
  virtual std::string getAnswerCountFromAll() = 0;
  virtual std::string getMissCountFromSo() = 0;
  virtual void setMissCountFromSo(int missCount) = 0;
  virtual void setGraduationFlgFromAll(const std::string& graduationFlg) = 0;
  // The record of a solve of work `workId`: the misses since it was opened and
  // whether a hint was shown. The work list keeps the best one.
  virtual void saveWorkRecord(int workId, int misses, bool hinted) = 0;

  // --- Answer report -----------------------------------------------------------
  // mgr_connect_mc.sendData(value): one report of a wrong checking line.
  virtual void sendData(const std::string& value) = 0;

  // --- Tutorial hooks (the tutorial clip's unCollect / nariCancel) -------------
  virtual void tutorialUnCollect() = 0;
  virtual void tutorialNariCancel() = 0;

  // --- Sound ----------------------------------------------------------------------
  // Something happened that has a sound; the main screen decides whether it is heard.
  virtual void playSound(rt::SoundCue) {}

  // --- Checks no answer line holds --------------------------------------------------
  // Who judges them for the work on the board; null where the lines are the whole answer (the
  // built-in works), and such a check is then wrong.
  virtual CheckJudge* checkJudge() { return nullptr; }
};

}  // namespace velmora
