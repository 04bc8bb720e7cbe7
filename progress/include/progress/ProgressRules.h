#pragma once
// The rules that move the saved progress: the progress rule run when a work is
// solved, the miss rule and the graduation rule.

namespace velmora {
class SavedProgress;
}

namespace velmora::progress {

// Progress rule for a solved work `nowWorkId`; returns the number the board's
// nowWorkId takes next (the work the next-work button opens). Opened in order,
// the solved count becomes nowWorkId whatever it was; opened from the list, it
// is raised to nowWorkId but never lowered.
int workIdPlus(SavedProgress& saved, bool fromListFlg, int nowWorkId);

// Opening the next work in order (the answer button): the work after the solved
// count, wrapping past the last work to work 1, which restarts the miss count.
struct InOrderOpening {
  int workId;     // the work to open
  int missCount;  // the board's running miss count from now on
};
InOrderOpening openInOrder(SavedProgress& saved);

// One miss: returns missCount + 1, which is also stored.
int countMiss(SavedProgress& saved, int missCount);

// Graduation: solving the last work writes the flag "1" (never cleared).
// Returns whether it was written.
bool graduateIfLast(SavedProgress& saved, int solvedWorkId);

bool isGraduated(SavedProgress& saved);

}  // namespace velmora::progress
