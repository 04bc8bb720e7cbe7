#pragma once
// The app's own view of a work, rebuilt from the tables: how it cuts the
// answer text into lines, which attacker moves it accepts at a ply (per-ply
// matching: lines compared at the current ply only, in stored order, first
// match wins, the walk ending at the first line without an element there),
// which reply it then plays, whether a move can be entered by tapping, and its
// check test.

#include <string>
#include <vector>

#include "contentgen/Pieces.h"

namespace velmora::contentgen {

// The answer lines as the app cuts them: each line's list of moves, ending
// with one empty element.
std::vector<std::vector<std::string>> appAnswerLines(const std::string& answer, int progressCnt);

struct Acceptance {
  std::string move;  // the attacker move accepted
  int line = 0;      // chosen line, from 0
};

// The attacker moves accepted at ply index p (0, 2, 4, ...), each with the
// line that the app would choose for it.
std::vector<Acceptance> acceptedAt(const std::vector<std::vector<std::string>>& lines, size_t p);

// The line (from 0) the app matches for a move at ply index p, or -1.
int appMatch(const std::vector<std::vector<std::string>>& lines, size_t p, const std::string& move);

// Whether the accepted move at p is the last of the chosen line.
bool appIsFinish(const std::vector<std::vector<std::string>>& lines, int line, size_t p);

// Whether a user can enter the move by taps on the app's board: the piece is
// the attacker's, the app's movement rules allow the target, the target holds
// no attacker piece (and nothing for a drop), and the promotion flag is one
// the app can produce (asked, forced, or impossible).
bool appCanEnter(const PieceCodes& codes, const std::string& move, std::string* why);

// The app's check test on the position after a move: an attacker piece on the
// board that its movement rules let reach the defender's king.
bool appGivesCheck(const PieceCodes& codes);

}  // namespace velmora::contentgen
