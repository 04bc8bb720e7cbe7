#pragma once
// The forty numbered pieces as the app holds them: the piece code of km1..km39
// (km40 never placed). Moves are applied the way the app applies them, so the
// commentary positions and the proof's replay see the app's own state.

#include <array>
#include <string>
#include <vector>

#include "contentgen/Position.h"

namespace velmora::contentgen {

class PieceCodes {
 public:
  // Numbers the pieces of a starting position: board pieces by square (file
  // 1..9, rank 1..9 within each file), then the attacker's hand, then every
  // other piece in the defender's hand. dropKinds[k] is how many of the
  // defender's hand pieces of kind k must carry the kind digit (the answer
  // lines drop them). Fails (returns false, sets error) when the position
  // holds more pieces of a kind than the numbering has, or no defender king,
  // or an attacker king.
  bool assign(const Position& start, const std::array<int, 9>& dropKinds, std::string* error);

  // Builds directly from a position CSV (39 codes, each followed by "_").
  bool fromCsv(const std::string& csv, std::string* error);

  // Plays a move code for a side as the app does. Returns false when the app
  // would find no piece to move (a defender drop without a kind-digit piece).
  bool play(const std::string& moveCode, int side, std::string* error = nullptr);

  std::string csv() const;
  const std::string& code(int komaNumber) const { return codes_[komaNumber]; }
  // The plain position the codes stand for (hands counted by kind).
  Position position() const;

 private:
  int findOnSquare(char file, char rank, int side) const;
  std::array<std::string, 41> codes_{};
};

// How many defender hand pieces of each kind the lines drop at most before the
// defender has captured one of that kind.
std::array<int, 9> defenderDropNeeds(const Position& start, const std::vector<std::vector<std::string>>& lines);

}  // namespace velmora::contentgen
