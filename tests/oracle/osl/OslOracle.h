// A bridge to OSL's df-pn mate search, used only to cross-check the solver (tests, bench).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tsume/tsume.h"

namespace tsume::osl_oracle {

struct OslResult {
  Status status = Status::Unknown;
  int length = 0;               // length of OSL's principal variation: an upper bound, futile drops counted
  std::vector<std::string> pv;  // CSA-style move strings
  uint64_t nodes = 0;
  double seconds = 0;
};

// Attacker (Black) to move; every piece not placed goes to the defender's hand.
OslResult solve(const Position& pos, uint64_t nodeLimit);

// Number of legal moves OSL generates for the side to move (general positions with two kings).
int legalMoveCount(const Position& pos);

}  // namespace tsume::osl_oracle
