#pragma once
// The work list: fifty works in five pages of ten rows. Frame 1 hidden, 2
// shown. A row of an unlocked work replays it on the board or opens its
// commentary; a locked row ignores taps. While shown the list listens for the
// back key, which returns to the top menu.

#include <array>
#include <string>

#include "progress/WorklistHost.h"
#include "rt/Clip.h"
#include "screens/Button.h"
#include "screens/ScreenMc.h"

namespace velmora {

class WorkUnitMc;

// The answered mark of a row: frame 1 locked, frame 2 unlocked. It holds the
// row's commentary button.
class AnswerFlgMc : public rt::Clip {
 public:
  explicit AnswerFlgMc(WorkUnitMc& row);
  void onDeswork();

 private:
  WorkUnitMc& row_;
};

// One row of the list.
class WorkUnitMc : public rt::Clip {
 public:
  WorkUnitMc(class WorklistMc& list, int n);
  int workId = 1;
  // Shows work index + 1 (index 0 to 49).
  void tellInfo(int index);
  // The stored graduation flag is "1", or the stored solved count reaches this work.
  bool isAnsweredFlg() const;
  void onUnit();
  void onDeswork();

  rt::TextField* workidTxt() const { return workidTxt_; }
  rt::TextField* titleTxt() const { return titleTxt_; }
  rt::TextField* recordTxt() const { return recordTxt_; }
  AnswerFlgMc* ansflgMc() const { return ansflg_; }

 private:
  WorklistMc& list_;
  rt::TextField* workidTxt_;
  rt::TextField* titleTxt_;
  rt::TextField* recordTxt_;
  AnswerFlgMc* ansflg_;
};

class WorklistMc : public ScreenOf<WorklistHost> {
 public:
  static constexpr int kRows = 10;
  explicit WorklistMc(WorklistHost& main);
  int page = 1;
  void display();
  void unDisplay();
  void tellWorkInfo(int listPage);
  void tellBtn(int listPage);
  void onBtnListBack();
  void onBtnListNext();
  void onDeswork(int workId);
  void onBtnTopBack();
  void onKeyDownWorklistMc(rt::KeyEvent& event);

  WorkUnitMc* unit(int i) const { return (i >= 1 && i <= kRows) ? units_[i - 1] : nullptr; }
  rt::Clip* btnListBackMc() const { return back_; }
  rt::Clip* btnListNextMc() const { return next_; }

 private:
  std::array<WorkUnitMc*, kRows> units_{};
  rt::Clip* back_;
  rt::Clip* next_;
};

}  // namespace velmora
