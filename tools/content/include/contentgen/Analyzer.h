#pragma once
// What the content tools ask of a shogi solver. The real one wraps the tsume
// library; tests may hand in their own.

#include <optional>
#include <string>
#include <vector>

#include "contentgen/Position.h"

namespace velmora::contentgen {

struct MateResult {
  bool mate = false;
  int plies = 0;            // exact shortest mate when mate
  std::vector<Move> line;   // one shortest mating line
  long long nodes = 0;
  bool aborted = false;     // search gave up (limit) before an answer
};

class Analyzer {
 public:
  virtual ~Analyzer() = default;
  // Legal moves of the side to move. The attacker has no king; the defender
  // holds every piece not on the board and not in the attacker's hand.
  virtual std::vector<Move> legalMoves(const Position& pos, int side) = 0;
  // Legal checking moves of the attacker.
  virtual std::vector<Move> checks(const Position& pos) = 0;
  // Whether the defender's king is attacked.
  virtual bool defenderInCheck(const Position& pos) = 0;
  // Exact shortest mate of the attacker to move, at most maxPlies plies.
  virtual MateResult solve(const Position& pos, int maxPlies) = 0;
};

// The defender's hand of a tsume position: everything not on the board and
// not in the attacker's hand (kings excepted).
Position withFullDefenderHand(Position pos);

}  // namespace velmora::contentgen
