#pragma once
// A main screen of our own for the board screen's tests: the same children in
// the same drawing order as the app's main screen, routes that do what the
// app's do, and recorded upward calls. The works come from a small table.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/PositionCsv.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "rt/Clip.h"
#include "rt/Stage.h"
#include "rt/testing/Doubles.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/Layout.h"
#include "solving/MainScreen.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"
#include "solving/WorkSource.h"

namespace velmora::testing {

// Work 1, a mate in three: defender king 1-1; attacker gold 3-2, pawn 1-4 and
// a gold in hand. 1. G*2-1 K1-2 2. G2-1-2-2 (or G3-2-2-2) mate. Its slot 0
// explains the checking pawn push 1-4-1-3 at the third move.
WorkContent mateInThree();
// A board of attacker pieces that can promote, a defender gold to capture and
// a gold and a bishop in hand both written "0001"; every line is one move.
WorkContent promotionBoard();
// Fifty works: work 3 is the promotion board, every other one the mate in three.
std::vector<WorkContent> fixtureWorks();

class FakeMain : public MainScreen {
 public:
  FakeMain();
  ~FakeMain() override;

  rt::Clip& mainClip() override { return root; }
  rt::Stage* stage() const override { return stage_.get(); }
  rt::Services& services() const override { return services_; }
  MainBoard& mainBoard() override { return *board_; }
  const BoardControls& boardControls() const override { return controls; }
  bool getFromListFlg() const override { return fromListFlg; }
  void setFromListFlg(bool f) override { fromListFlg = f; }

  void onBtnTopBack() override;
  void onBtnNextWork() override;
  void onBtnDescription() override { ++calls["onBtnDescription"]; }
  void onBtnHint() override { ++calls["onBtnHint"]; }
  void displayAd() override { ++calls["displayAd"]; }
  void displayAneAd() override { ++calls["displayAneAd"]; }
  void setDefaultKoma(const std::string& csv) override { board_->setDefaultKoma(csv); }
  void komaFormat() override { board_->komaFormat(); }
  double getArrowX(double sx) const override;
  double getArrowY(double sy) const override;
  void workIdPlus() override;
  std::string getAnswerCountFromAll() override { return answerCount; }
  std::string getMissCountFromSo() override { return storedMissCount; }
  void setMissCountFromSo(int n) override {
    storedMissCount = std::to_string(n);
    ++calls["setMissCountFromSo"];
  }
  void setGraduationFlgFromAll(const std::string& f) override { graduationFlg = f; }
  void saveWorkRecord(int workId, int misses, bool hinted) override { records.push_back({workId, misses, hinted}); }
  void sendData(const std::string& value) override { reports.push_back(value); }
  void tutorialUnCollect() override { ++calls["tutorialUnCollect"]; }
  void tutorialNariCancel() override { ++calls["tutorialNariCancel"]; }

  // The saved values.
  std::string answerCount = "0";
  std::string storedMissCount = "0";
  std::string graduationFlg = "0";
  bool fromListFlg = false;
  std::vector<std::string> reports;
  struct Record {
    int workId, misses;
    bool hinted;
  };
  std::vector<Record> records;
  std::map<std::string, int> calls;

  rt::testing::TestServices doubles;
  mutable rt::Services services_;
  rt::Clip root{"main", "FakeMain", 1};
  std::unique_ptr<MainBoard> board_;
  ShogibanMc* board = nullptr;
  SelectionMc* cursor = nullptr;
  NariAlertMc* prompt = nullptr;
  WorkBtnMc* bar = nullptr;
  UnCollectMc* unCollect = nullptr;
  UnCollectDescriptionMc* panel = nullptr;
  KomaArrowMc* arrows[3] = {};
  rt::Clip* alertCheck = nullptr;
  rt::Clip* collect[3] = {};
  rt::Clip* con = nullptr;
  rt::Clip* review = nullptr;
  rt::TextField* sente = nullptr;
  rt::TextField* gote = nullptr;
  BoardControls controls;
  TableWorkSource works{fixtureWorks()};

 private:
  std::unique_ptr<rt::Stage> stage_;
};

// Drives one FakeMain through the stage: taps at stage points, ticks, keys.
class BoardTest : public ::testing::Test {
 protected:
  FakeMain main;
  rt::Stage& stage() { return *main.stage(); }
  ShogibanMc& board() { return *main.board; }
  AnswerMgr& mgr() { return main.board->answerMgr; }
  KomaMc& km(int n) { return *main.mainBoard().koma(n); }

  // Opens work `id` from the list (no saved progress involved).
  void openFromList(int id) { main.board->executeAnswerFromUnit(id); }
  // A tap in the middle of square (x, y), in stage units.
  void tapSquare(int x, int y);
  // A tap on the middle of a piece's picture.
  void tapKoma(int n);
  void tick(int n) { rt::testing::ticks(stage(), n); }
  int msFrame(int x, int y) { return main.board->ms(x, y)->currentFrame(); }
  // Number of highlights on `frame`.
  int countMs(int frame);
};

}  // namespace velmora::testing
