#include "contentgen/Analyzer.h"

namespace velmora::contentgen {

Analyzer::Within Analyzer::mateWithin(int plies) {
  if (sideToMove() == kAttacker) {
    const MateResult r = solve(plies);
    return r.aborted ? Within::Unknown : r.mate ? Within::Mate : Within::NoMate;
  }
  if (!defenderInCheck()) return Within::NoMate;
  if (plies <= 0) return isMateByConvention() ? Within::Mate : Within::NoMate;
  Within out = Within::Mate;
  for (const Move& r : legalMoves()) {
    if (!play(r)) continue;
    const MateResult m = solve(plies - 1);
    undo();
    if (m.aborted)
      out = Within::Unknown;
    else if (!m.mate)
      return Within::NoMate;
  }
  return out;
}

bool Analyzer::futileOnly(int depth, std::unordered_map<std::string, bool>& seen) {
  if (sideToMove() != kDefender || !defenderInCheck()) return false;
  const std::string key = stateKey();
  if (auto it = seen.find(key); it != seen.end()) return it->second;
  const bool result = futileReplies(depth, seen);
  seen.emplace(key, result);
  return result;
}

bool Analyzer::futileReplies(int depth, std::unordered_map<std::string, bool>& seen) {
  const auto replies = legalMoves();
  if (replies.empty()) return true;
  if (depth <= 0) return false;
  for (const Move& r : replies) {
    if (!r.isDrop() &&
        (pieceAt(r.from().file, r.from().rank).type == shogi::King || !pieceAt(r.to().file, r.to().rank).empty()))
      return false;  // a king move or a capture is a real defence
    if (!play(r)) return false;
    // An interposition leaves the king in place and captures nothing: after
    // it the attacker must be able to take the piece on its square and mate.
    bool futile = false;
    for (const Move& c : legalMoves()) {
      if (c.isDrop() || c.to() != r.to()) continue;
      if (!play(c)) continue;
      futile = futileOnly(depth - 1, seen);
      undo();
      if (futile) break;
    }
    undo();
    if (!futile) return false;
  }
  return true;
}

}  // namespace velmora::contentgen
