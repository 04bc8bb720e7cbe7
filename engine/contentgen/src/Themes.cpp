/*
 * Derives theme tags for a solution line by replaying it from the start position. lineThemes reads
 * some tags from the position before each move and the kind of check from the position after it,
 * through checkKind. The helpers look for checks against the White king, which is the defender's.
 */
#include "contentgen/Themes.h"

#include <algorithm>

namespace velmora::contentgen {

// Expects the position after m. It is also true when the moved piece gives check as well, a case
// that checkKind reports as Double.
bool isDiscoveredCheck(const Position& after, const Move& m) {
  const Square k = after.kingSquare(shogi::White);
  if (!k.valid()) return false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      if (Square{f, r} == m.to()) continue;
      const Piece p = pieceAt(after, f, r);
      if (!p.empty() && sideOf(p) == kAttacker && after.reaches(Square{f, r}, k)) return true;
    }
  return false;
}

CheckKind checkKind(const Position& after, const Move& m) {
  const Square k = after.kingSquare(shogi::White);
  if (!k.valid()) return CheckKind::None;
  bool moved = false, other = false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece p = pieceAt(after, f, r);
      if (p.empty() || sideOf(p) != kAttacker || !after.reaches(Square{f, r}, k)) continue;
      (Square{f, r} == m.to() ? moved : other) = true;
    }
  if (moved && other) return CheckKind::Double;
  if (other) return CheckKind::Discovered;
  return moved ? CheckKind::Direct : CheckKind::None;
}

bool isNonPromotion(const Position& before, const Move& m, int side) {
  return !m.promote() && before.mayPromote(m) && before.pieceAt(m.from()).color == side;
}

std::vector<std::string> lineThemes(const Position& start, const std::vector<std::string>& line) {
  std::vector<std::string> tags;
  auto tag = [&](const char* t) {
    // Keeps each tag once, in the order of first appearance.
    if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
  };
  Position pos = start;
  int lastTarget = -1;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto m = shogi::fromMoveCode(line[i]);
    // An unreadable code ends the replay, and the tags gathered so far are still returned.
    if (!m) break;
    const int side = i % 2 == 0 ? kAttacker : kDefender;
    const int to = target(*m);
    if (side == kAttacker) {
      if (m->isDrop()) tag("drop");
      if (isNonPromotion(pos, *m, side)) tag("non-promotion");
      if (m->promote()) tag("promotion");
      if (!pos.pieceAt(m->to()).empty()) tag("capture");
    } else {
      // At a defender ply lastTarget holds the square the attacker has just moved to, so equality
      // means that piece was captured. The king capturing it counts too.
      if (to == lastTarget) tag("sacrifice");
      const bool king = !m->isDrop() && pos.pieceAt(m->from()).type == shogi::King;
      // A defender move to an empty square by anything but the king, drops included.
      if (!king && pos.pieceAt(m->to()).empty()) tag("interposition");
    }
    // The tests above need the piece on its origin square and any captured piece still in place;
    // checkKind below needs the move made.
    pos.apply(*m);
    if (side == kAttacker) {
      const CheckKind c = checkKind(pos, *m);
      if (c == CheckKind::Discovered) tag("discovered");
      if (c == CheckKind::Double) tag("double");
    }
    lastTarget = to;
  }
  return tags;
}

}  // namespace velmora::contentgen
