#pragma once
// For a work whose answer lines are not every mate (a player's own problem, whose tables keep only
// a few alternatives), the board asks this before it refuses a check that no line holds: is the
// position after it still a mate within the plies left? The question runs elsewhere; the board
// polls for the answer on its frame tick and holds input meanwhile.

#include <string>
#include <vector>

namespace velmora {

class CheckJudge {
 public:
  enum class Verdict { Pending, Mate, NoMate, Undecided };

  virtual ~CheckJudge() = default;
  // `played`: the attempt's move codes from the work's start, the check last; `pliesLeft`: the
  // plies the work allows after it. Returns at once; a question under way is dropped.
  virtual void ask(const std::vector<std::string>& played, int pliesLeft) = 0;
  // Pending until the answer is there, then the answer once. With Mate, `line` gets the move
  // codes to play on: the defender's reply and a mate after it (none when the check mates).
  virtual Verdict poll(std::vector<std::string>& line) = 0;
  virtual void cancel() = 0;
};

}  // namespace velmora
