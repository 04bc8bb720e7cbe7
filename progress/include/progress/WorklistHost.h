#pragma once
// The main screen as the work list sees it; the main screen implements this,
// so the list never sees the shell.

#include <string>

#include "rt/Stage.h"

namespace velmora {

class SavedProgress;

class WorklistHost {
 public:
  virtual ~WorklistHost() = default;
  // Null before start-up.
  virtual rt::Stage* stage() const = 0;
  // Title of work 1..50, or "" when the content has none.
  virtual std::string workTitle(int workId) const = 0;
  virtual SavedProgress& savedProgress() const = 0;
  // A row's work on the board, opened from the list.
  virtual void onBtnWorkUnit(int workId) = 0;
  // A row's commentary.
  virtual void onDeswork(int workId) = 0;
  virtual void onBtnTopBack() = 0;
};

}  // namespace velmora
