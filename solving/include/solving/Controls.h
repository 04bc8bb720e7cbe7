#pragma once
// The controls of the board screen that are children of the main screen: the
// selection cursor, the promotion prompt and the button bar, and the buttons
// they hold.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "rt/Clip.h"

namespace velmora {

class MainScreen;
class ShogibanMc;

// A clip whose children are shown only on some of its frames (the front end
// draws children whatever the frame, so hiding them is the clip's job; a hidden
// child takes no taps either).
class FramedMc : public rt::Clip {
 public:
  FramedMc(std::string name, std::string className, int totalFrames);
  // `child` is shown on `frames` only.
  void showOn(rt::Clip* child, std::initializer_list<int> frames);
  void syncChildren();

 private:
  std::vector<std::pair<rt::Clip*, std::vector<int>>> shownOn_;
};

// A button: one press listener (touch-begin or mouse-down, whichever the input
// mode delivers), registered at creation and kept; it makes exactly one call.
class SolvingButtonMc : public rt::Clip {
 public:
  SolvingButtonMc(std::string name, std::string className, rt::Rect box, std::function<void()> call);
  int pressCount() const { return presses_; }

 private:
  std::function<void()> call_;
  int presses_ = 0;
};

// The board screen of the main screen, or null.
ShogibanMc* boardOf(MainScreen& main);

// --- Selection cursor -----------------------------------------------------------

// Frame 2 marks a selected piece; frame 1 the square a move went to, which the
// last-move marks already show, so it draws nothing of its own.
class SelectionMc : public rt::Clip {
 public:
  static constexpr double kHiddenX = 600;
  explicit SelectionMc(MainScreen& main);
  void setLocation(const std::string& xybn, int komaNumber);
  void setLocationXy(int x, int y);
  void unDisplay();
  void onBtnClick(rt::PointerEvent& event);

 private:
  MainScreen& main_;
};

// --- Marks over the pieces -------------------------------------------------------------
// A mark over one square or one hand slot of the attacker, drawn above the
// pieces; it takes no taps. Frame 1 and x 600: hidden. The last move's marks
// (class LastMoveMc: frame 2 the square it left, 3 the square it went to) and
// the hint's (class HintSignMc: frame 2 the piece to move, 3 its square, 4 its
// square with promotion) are of this class.
class SquareMarkMc : public rt::Clip {
 public:
  static constexpr double kHiddenX = 600;
  SquareMarkMc(std::string name, std::string className);
  void markSquare(int x, int y, int frame);
  void markHand(int komaKindNumber, int frame);
  void unDisplay();
  bool shown() const { return currentFrame() >= 2; }
};

// --- Promotion prompt --------------------------------------------------------------

class NariAlertMc : public FramedMc {
 public:
  explicit NariAlertMc(MainScreen& main);
  bool displayFlg = false;
  // Frame 2 when `flg` (the move went to ranks 1..4), else frame 3.
  void display(bool flg);
  void unDisplay();
  void onBtnNariCancel();
  SolvingButtonMc* btnNari() const { return nari_; }
  SolvingButtonMc* btnFuNari() const { return fuNari_; }
  SolvingButtonMc* btnNariCancel() const { return cancel_; }

 private:
  MainScreen& main_;
  SolvingButtonMc* nari_ = nullptr;
  SolvingButtonMc* fuNari_ = nullptr;
  SolvingButtonMc* cancel_ = nullptr;
  void placeButtons(double panelTop);
};

// --- Button bar ------------------------------------------------------------------------

class WorkBtnMc : public FramedMc {
 public:
  explicit WorkBtnMc(MainScreen& main);
  void displayBack();      // frame 2: solving, with the back button
  void display(bool flg);  // frame 3 (next-work button) when flg, else frame 4
  void unDisplay();        // frame 1
  void onBtnNextWork();
  void onBtnDescription();
  void onBtnTopBack();
  SolvingButtonMc* btnBack() const { return back_; }
  SolvingButtonMc* btnBackHalf() const { return backHalf_; }
  SolvingButtonMc* btnDescription() const { return description_; }
  SolvingButtonMc* btnNextWork() const { return nextWork_; }
  // While solving (frame 2): the moves played in book notation, and the
  // button that resumes from before a wrong check while that is offered. The
  // board screen fills them (ShogibanMc::tellAnswerState).
  rt::TextField* kifuTxt() const { return kifu_; }
  SolvingButtonMc* btnRetryHere() const { return retryHere_; }

 private:
  MainScreen& main_;
  rt::TextField* kifu_ = nullptr;
  SolvingButtonMc* retryHere_ = nullptr;
  SolvingButtonMc* back_ = nullptr;
  SolvingButtonMc* backHalf_ = nullptr;
  SolvingButtonMc* description_ = nullptr;
  SolvingButtonMc* nextWork_ = nullptr;
};

}  // namespace velmora
