/*
 * Each function returns at once without examining the position: mateWithin gives Unknown, the
 * others a value-initialized result.
 */
#include "tsume/tsume.h"

namespace tsume {
SolveResult solve(const Position&, const SolveOptions&) { return {}; }
LengthResult mateLength(const Position&, const SolveOptions&) { return {}; }
Status mateWithin(const Position&, int, const SolveOptions&) { return Status::Unknown; }
RepliesResult defenderReplies(const Position&, const SolveOptions&) { return {}; }
}  // namespace tsume
