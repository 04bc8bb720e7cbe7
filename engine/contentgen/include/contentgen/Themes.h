#pragma once
// The ideas a line shows, read from its moves.

#include <string>
#include <vector>

#include "contentgen/Board.h"

namespace velmora::contentgen {

// After the attacker's move m (pos is the position after it): another piece
// than the one moved attacks the king.
bool isDiscoveredCheck(const Position& after, const Move& m);

// How the attacker's move m checks (after is the position after it): by the moved piece alone,
// by another piece alone (a discovered check), or by both (a double check).
enum class CheckKind { None, Direct, Discovered, Double };
CheckKind checkKind(const Position& after, const Move& m);

// A board move of the side that could promote and does not.
bool isNonPromotion(const Position& before, const Move& m, int side);

// Tags among: sacrifice, interposition, non-promotion, discovered, double,
// drop, promotion, capture.
std::vector<std::string> lineThemes(const Position& start, const std::vector<std::string>& line);

}  // namespace velmora::contentgen
