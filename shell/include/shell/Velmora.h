#pragma once
// The main screen: the root clip of the app. It is created once at launch with
// every screen and control as a named child and lives until the app quits.
//
// Children call upward: the shell's own controls and screens through the
// `Velmora&` they were constructed with (or `Velmora::of(clip)` from any clip
// in the tree); the board screen, the work list and the commentary, which lie
// below the shell, through the interfaces they declare (MainScreen,
// WorklistHost, CommentaryHost), which the main screen implements.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "commentary/CommentaryHost.h"
#include "progress/WorklistHost.h"
#include "rt/Clip.h"
#include "rt/Services.h"
#include "rt/Stage.h"
#include "services/Advertising.h"
#include "solving/MainScreen.h"

namespace velmora {

class MainBoard;
class OwnWorkHost;
class SavedProgress;
class WorkSource;
class TableWorkSource;
struct WorkContent;
// Board screen and its controls (solving layer), made as solving/MainScreen.h
// describes.
class ShogibanMc;
class SelectionMc;
class NariAlertMc;
class WorkBtnMc;
class CollectMc;
class UnCollectMc;
class UnCollectDescriptionMc;
class KomaArrowMc;
// Other screens.
class DescriptionMc;
class WorklistMc;
class ProgressMc;
class RuleMc;
class AuthorMc;
class ReviewMc;
class TutorialMc;
class MgrConnectMc;
// Top menu controls.
class BtnAnswerMc;
class BtnRuleMc;
class BtnAuthorMc;
class BtnWorkListMc;
class TwitterMc;
class QuorvelMc;
class GameCloseMc;
class QuitConfirmMc;
class SoundSwitchMc;
class KeyPlay;

class Velmora : public rt::Clip, public MainScreen, public WorklistHost, public CommentaryHost {
 public:
  // Hidden controls stand here, right of the visible area.
  static constexpr double kHiddenX = 600;

  // `services.stores` must be set: the saved progress lives there.
  explicit Velmora(rt::Services& services);
  ~Velmora() override;

  // The main screen that `c` belongs to (its root), or null.
  static Velmora* of(rt::Clip* c);

  // Start-up steps that need the stage: input mode, banner, hand labels,
  // share buttons by the graduation flag. Called once, after the stage exists.
  void start(rt::Stage& stage);
  // Null before start().
  rt::Stage* stage() const override { return stage_; }
  rt::Services& services() const override { return services_; }
  rt::Clip& mainClip() override { return *this; }

  // True while the work on the board was opened from the work list.
  bool fromListFlg = false;
  bool getFromListFlg() const override { return fromListFlg; }
  void setFromListFlg(bool fromList) override { fromListFlg = fromList; }

  // Top menu and clearing.
  void displayTopMenu();
  void unDisplayTopMenu();
  void unDisplayAll();
  void onBtnTopBack() override;
  // The exit button: quits, or while a work is being solved asks first.
  void requestQuit();
  // A work is open on the board and not yet solved.
  bool isSolving() const;

  // Routes.
  void onBtnAnswer();
  void onBtnRule();
  void onBtnAuthor();
  void onBtnWorkList();
  void onBtnWorkUnit(int workId) override;
  void onDeswork(int workId) override;
  void onBtnNextWork() override;
  void onBtnDescription() override;

  // Progress rule, run once per solved work: saves the solved count and
  // advances the board's nowWorkId.
  void workIdPlus() override;

  // Advertising: the banner, the native-advert draws and the hint (services/Advertising.h).
  void onBtnHint() override;
  void displayAd() override;
  void unDisplayAd();
  void displayAneAd() override;
  void displayAneAd3();
  const AdCalls& adCalls() const { return ads_->calls(); }
  Advertising& advertising() { return *ads_; }

  // Board layout and hands, kept by the main board.
  void setDefaultKoma(const std::string& csv) override;
  void addMochigoma(int komaKindNumber, const std::string& xybn);
  void tellMochigoma();
  void komaFormat() override;
  void deleteMochigomaStr();
  bool isExistAnyKoma(int x, int y) const;
  bool isKomaExistBetween(const std::string& xybn, int toX, int toY) const;
  // Screen position of an explanation mark's tail on file sx / rank sy.
  double getArrowX(double sx) const override;
  double getArrowY(double sy) const override;
  // The forty pieces, the hand counts (sentePos, gotePos) and komas.
  MainBoard& mainBoard() override { return *board_; }
  const MainBoard& mainBoard() const { return *board_; }
  const BoardControls& boardControls() const override { return controls_; }

  // The saved values of this main screen, over the stores it was handed.
  SavedProgress& savedProgress() const override { return *saved_; }
  // Saved values and the report, as the board screen reaches them.
  std::string getAnswerCountFromAll() override;
  std::string getMissCountFromSo() override;
  void setMissCountFromSo(int missCount) override;
  void setGraduationFlgFromAll(const std::string& graduationFlg) override;
  void saveWorkRecord(int workId, int misses, bool hinted) override;
  void sendData(const std::string& value) override;
  void tutorialUnCollect() override;
  void tutorialNariCancel() override;
  // Heard when the sound switch is on.
  void playSound(rt::SoundCue cue) override;
  // The own problem's judge while one is on the board; null for the built-in works.
  CheckJudge* checkJudge() override;

  // The content the board and the work list read (the built-in works unless
  // replaced, as tests do).
  void setWorkSource(const WorkSource* works);
  // Title of work 1..50, or "" when the content has none.
  std::string workTitle(int workId) const override;

  // A player's own problem, compiled into a work's tables, played on the board until the board
  // is left; `host` hears its solved, missed and next moments (shell/OwnWork.h). `number` is
  // shown in the title bar.
  void playOwnWork(const WorkContent& content, OwnWorkHost* host, int number);
  bool isOwnWork() const { return own_ != nullptr; }
  // The work list's 自分の問題 button: clears the screens and calls this (nothing when unset).
  void setOwnProblemsOpener(std::function<void()> open) { ownOpener_ = std::move(open); }
  void onBtnOwnProblems();

  // Named children. Never null after construction.
  ShogibanMc* shogibanMc() const override { return shogiban_; }
  SelectionMc* selectionMc() const { return selection_; }
  NariAlertMc* nariAlertMc() const { return nariAlert_; }
  WorkBtnMc* workBtnMc() const { return workBtn_; }
  rt::Clip* alertCheckMc() const { return alertCheck_; }
  CollectMc* collectMc() const { return collect_; }
  rt::Clip* collectMc2() const { return collect2_; }
  rt::Clip* collectMc3() const { return collect3_; }
  rt::Clip* conMc() const { return con_; }
  ReviewMc* reviewMc() const { return review_; }
  UnCollectMc* unCollectMc() const { return unCollect_; }
  UnCollectDescriptionMc* unCollectDesMc() const { return unCollectDes_; }
  KomaArrowMc* arrowMc(int i) const { return (i >= 1 && i <= 3) ? arrows_[i - 1] : nullptr; }
  DescriptionMc* descriptionMc() const { return description_; }
  WorklistMc* worklistMc() const { return worklist_; }
  ProgressMc* progressMc() const { return progress_; }
  BtnAnswerMc* btnAnswerMc() const { return btnAnswer_; }
  BtnRuleMc* btnRuleMc() const { return btnRule_; }
  BtnAuthorMc* btnAuthorMc() const { return btnAuthor_; }
  BtnWorkListMc* btnWorkListMc() const { return btnWorkList_; }
  TwitterMc* twitterMc() const { return twitter_; }
  QuorvelMc* quorvelMc() const { return quorvel_; }
  rt::Clip* graduationMc() const { return graduation_; }
  RuleMc* ruleMc() const { return rule_; }
  AuthorMc* authorMc() const { return author_; }
  GameCloseMc* gameCloseMc() const { return gameClose_; }
  QuitConfirmMc* quitConfirmMc() const { return quitConfirm_; }
  MgrConnectMc* mgrConnectMc() const { return mgrConnect_; }
  TutorialMc* tutorialMc() const { return tutorial_; }
  SoundSwitchMc* soundSwitchMc() const { return soundSwitch_; }
  KeyPlay& keyPlay() const { return *keys_; }
  // Diagnostic fields: position CSVs and the solved count; nothing reads them.
  rt::TextField* sente() const { return sente_; }
  rt::TextField* gote() const { return gote_; }

 private:
  rt::Services& services_;
  rt::Stage* stage_ = nullptr;
  std::unique_ptr<SavedProgress> saved_;
  std::unique_ptr<MainBoard> board_;
  BoardControls controls_;
  const WorkSource* works_ = nullptr;
  OwnWorkHost* own_ = nullptr;
  std::unique_ptr<TableWorkSource> ownSource_;
  std::function<void()> ownOpener_;
  std::unique_ptr<Advertising> ads_;

  ShogibanMc* shogiban_ = nullptr;
  SelectionMc* selection_ = nullptr;
  NariAlertMc* nariAlert_ = nullptr;
  WorkBtnMc* workBtn_ = nullptr;
  rt::Clip* alertCheck_ = nullptr;
  CollectMc* collect_ = nullptr;
  rt::Clip* collect2_ = nullptr;
  rt::Clip* collect3_ = nullptr;
  rt::Clip* con_ = nullptr;
  ReviewMc* review_ = nullptr;
  UnCollectMc* unCollect_ = nullptr;
  UnCollectDescriptionMc* unCollectDes_ = nullptr;
  std::array<KomaArrowMc*, 3> arrows_{};
  DescriptionMc* description_ = nullptr;
  WorklistMc* worklist_ = nullptr;
  ProgressMc* progress_ = nullptr;
  BtnAnswerMc* btnAnswer_ = nullptr;
  BtnRuleMc* btnRule_ = nullptr;
  BtnAuthorMc* btnAuthor_ = nullptr;
  BtnWorkListMc* btnWorkList_ = nullptr;
  TwitterMc* twitter_ = nullptr;
  QuorvelMc* quorvel_ = nullptr;
  rt::Clip* graduation_ = nullptr;
  RuleMc* rule_ = nullptr;
  AuthorMc* author_ = nullptr;
  GameCloseMc* gameClose_ = nullptr;
  QuitConfirmMc* quitConfirm_ = nullptr;
  MgrConnectMc* mgrConnect_ = nullptr;
  TutorialMc* tutorial_ = nullptr;
  rt::TextField* sente_ = nullptr;
  rt::TextField* gote_ = nullptr;
  SoundSwitchMc* soundSwitch_ = nullptr;
  std::unique_ptr<KeyPlay> keys_;

  void buildChildren();
  void showShareButtonsByFlag();
};

}  // namespace velmora
