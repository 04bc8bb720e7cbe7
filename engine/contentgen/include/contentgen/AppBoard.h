#pragma once
// The app's own board and answer state for the tools: a position CSV laid out by the app's main
// board (model/), moves played on it the way the board screen plays them, what a tap may enter,
// the check test, and the answer lines cut and matched by the app's answer rules. The
// commentary positions and the proof's replay are therefore the app's own state.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "contentgen/Board.h"

namespace rt {
class Clip;
}

namespace velmora {
class KomaMc;
class MainBoard;
}  // namespace velmora

namespace velmora::contentgen {

// Pieces of each kind in the app's fixed numbering (kinds 1..8).
constexpr std::array<int, 9> kKindTotal = {0, 18, 4, 4, 4, 4, 2, 2, 1};
constexpr std::array<int, 9> kKindFirstNumber = {0, 1, 19, 23, 27, 31, 35, 37, 39};

// The position CSV of a starting position (the app only reads them, so the tools write them):
// board pieces numbered by square (file 1..9, rank 1..9 within each file), then the attacker's
// hand, then every other piece in the defender's hand. dropKinds[k] is how many of the
// defender's hand pieces of kind k carry the kind digit (the answer lines drop them). Fails
// (returns false, sets error) when the position holds more pieces of a kind than the numbering
// has, or no defender king, or an attacker king.
bool startCsv(const Position& start, const std::array<int, 9>& dropKinds, std::string& csv, std::string* error);

// How many defender hand pieces of each kind the lines drop at most before the defender has
// captured one of that kind.
std::array<int, 9> defenderDropNeeds(const Position& start, const std::vector<std::vector<std::string>>& lines);

class AppBoard {
 public:
  AppBoard();
  ~AppBoard();
  AppBoard(const AppBoard&) = delete;
  AppBoard& operator=(const AppBoard&) = delete;

  // Lays out a position CSV (39 codes, each followed by "_") as the main screen does.
  bool load(const std::string& csv, std::string* error = nullptr);
  std::string csv() const;                        // the app's getNowCsv
  const std::string& code(int komaNumber) const;  // km1..km40

  // Plays a move code for a side as the board screen does: the attacker's by selecting the
  // piece (a drop: the first of its kind in hand) and placing it, taking what stands there and
  // promoting when the code says so; the defender's as the app plays a reply. False when the
  // app finds no piece to move.
  bool play(const std::string& moveCode, int side, std::string* error = nullptr);

  // The position the pieces stand for, the attacker to move.
  Position position() const;

  const MainBoard& board() const { return *board_; }

 private:
  friend bool appCanEnter(const AppBoard&, const std::string&, std::string*);
  KomaMc* selectable(const Move& m) const;  // the attacker's piece a tap selects for the move
  std::unique_ptr<rt::Clip> screen_;
  std::unique_ptr<MainBoard> board_;
};

// Whether a user can enter the move by taps on the app's board: the piece is the attacker's,
// the app lets it go to the target, and the code the app then enters, with the promotion the
// app asks for, forces or never offers, is this one.
bool appCanEnter(const AppBoard& board, const std::string& move, std::string* why);

// The app's check test on the board.
bool appGivesCheck(const AppBoard& board);

// The answer lines as the app cuts them: each line's list of moves, ending with one empty
// element.
std::vector<std::vector<std::string>> appAnswerLines(const std::string& answer, int progressCnt);

struct Acceptance {
  std::string move;  // the attacker move accepted
  int line = 0;      // chosen line, from 0
};

// The attacker moves the app accepts at ply index p (0, 2, 4, ...), each with the line it
// chooses for it.
std::vector<Acceptance> acceptedAt(const std::vector<std::vector<std::string>>& lines, size_t p);

// The line (from 0) the app matches for a move at ply index p, or -1.
int appMatch(const std::vector<std::vector<std::string>>& lines, size_t p, const std::string& move);

// Whether the accepted move at p is the last of the chosen line.
bool appIsFinish(const std::vector<std::vector<std::string>>& lines, int line, size_t p);

}  // namespace velmora::contentgen
