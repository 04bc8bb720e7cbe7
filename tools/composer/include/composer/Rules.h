#pragma once
// The shogi rules of the composer's search and checker are the solver's (tsume::Position):
// one implementation of checks, replies and move making serves both tools. These functions
// translate between it and the composer's diagram and moves.

#include <optional>
#include <string>
#include <vector>

#include "composer/Position.h"
#include "tsume/tsume.h"

namespace velmora::composer {

// The diagram as a rules position, attacker to move; nullopt (with the reason) when the rules
// refuse it. Every legal problem converts.
std::optional<tsume::Position> rulesPosition(const Position& p, std::string* error = nullptr);

tsume::Move toRules(const Move& m);
Move fromRules(tsume::Move m);

// The attacker's legal checks (attacker to move) and the defender's legal replies (defender to
// move, in check), in a fixed order so that lines, alternatives and node counts are reproducible:
// board moves by origin square (file 1 first, rank 1 first within a file), then direction and
// distance, a promotion before the same move unpromoted; drops last, by square and kind. Among
// the replies the king's steps come first and drops nearest the king first.
void checks(const tsume::Position& p, tsume::MoveList& out);
void evasions(const tsume::Position& p, tsume::MoveList& out);

// Plays the attacker's `check` on p and lists the defender's replies; false when `check` is not
// a legal checking move there.
bool repliesTo(const Position& p, const Move& check, std::vector<Move>& replies);

int handTotal(const tsume::Position& p, tsume::Color side);

}  // namespace velmora::composer
