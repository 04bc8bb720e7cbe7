#pragma once
// The explanation of a wrong answer: the marks on the board (three arrow
// clips), the text panel with close and retry, and the plain animation.

#include <string>

#include "solving/Controls.h"

namespace velmora {

class KomaMc;
class MainScreen;

class KomaArrowMc : public FramedMc {
 public:
  static constexpr int kFrames = 29;
  static constexpr double kResetX = -1000;
  static constexpr double kResetWidth = 50.9;
  // Height at scale 1.
  double arrowHeight = 66.5;

  KomaArrowMc(MainScreen& main, std::string name);
  void format();
  void setPosition(const std::string& xyxyk);
  // Size of the mark; the drawing keeps its base box and is scaled.
  void setArrowWidth(double w);
  void setArrowHeight(double h);
  KomaMc* komaMc() const { return koma_; }

 private:
  MainScreen& main_;
  KomaMc* koma_ = nullptr;
};

class UnCollectDescriptionMc : public FramedMc {
 public:
  explicit UnCollectDescriptionMc(MainScreen& main);
  // Frame 2 when `upFlg` (the wrong move went to ranks 1..5), else frame 3.
  void display(bool upFlg, const std::string& description);
  void unDisplay();
  void onDescriptionClose();
  void onRetry();
  // Back to the position before the wrong check, instead of the start.
  void onRetryHere();
  rt::TextField* descriptionTxt() const { return text_; }
  SolvingButtonMc* btnClose() const { return close_; }
  SolvingButtonMc* btnRetry() const { return retry_; }
  SolvingButtonMc* btnRetryHere() const { return retryHere_; }

 private:
  MainScreen& main_;
  rt::TextField* text_ = nullptr;
  SolvingButtonMc* close_ = nullptr;
  SolvingButtonMc* retry_ = nullptr;
  SolvingButtonMc* retryHere_ = nullptr;
  void placeChildren(double panelTop);
};

class UnCollectMc : public rt::Clip {
 public:
  static constexpr int kFrames = 22;
  explicit UnCollectMc(MainScreen& main);
  bool upFlg = false;
  void display(bool up);
  void unDisplay();
};

}  // namespace velmora
