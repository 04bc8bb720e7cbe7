#pragma once
// A player's own problem on the board. It plays through the same tables, judging and screens as a
// built-in work; only what the built-in progress does at its moments goes to this host instead:
// no solved count is raised, no wrong line is reported, and the next-work button leads back into
// the player's collection.

namespace velmora {

class CheckJudge;

class OwnWorkHost {
 public:
  virtual ~OwnWorkHost() = default;
  // The problem's last move was accepted (after the solved delay).
  virtual void ownWorkSolved() = 0;
  // A move no line accepts; missCount counts this attempt's misses so far on this board.
  virtual void ownWorkMissed(int missCount) = 0;
  // The next-work button of the solved problem.
  virtual void ownWorkNext() = 0;
  // The board was left (back to the top menu).
  virtual void ownWorkLeft() = 0;
  // Judges the checks the problem's few answer lines do not hold (solving/CheckJudge.h), so that
  // no mate within the plies left is refused; null: such a check is wrong, as on a built-in work.
  virtual CheckJudge* ownWorkJudge() { return nullptr; }
};

}  // namespace velmora
