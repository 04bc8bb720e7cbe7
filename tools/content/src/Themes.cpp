/*
 * Replays a line of moves on a copy of the start position and collects a theme tag for each
 * feature it meets. Even indexes are the attacker's moves, odd ones the defender's. Tags about the
 * move itself are read from the board before it is applied, those about checks from the board
 * after.
 */
#include "contentgen/Themes.h"

#include <algorithm>

namespace velmora::contentgen {

// True also for a double check, since the moved piece is skipped, not required to be silent. The
// position must already contain the move.
bool isDiscoveredCheck(const Position& after, const Move& m) {
  auto k = after.defenderKing();
  if (!k) return false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      if (f == m.toFile && r == m.toRank) continue;
      const Piece& p = after.at(f, r);
      if (!p.empty() && p.side == kAttacker && after.reaches(f, r, k->first, k->second)) return true;
    }
  return false;
}

CheckKind checkKind(const Position& after, const Move& m) {
  auto k = after.defenderKing();
  if (!k) return CheckKind::None;
  bool moved = false, other = false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece& p = after.at(f, r);
      if (p.empty() || p.side != kAttacker || !after.reaches(f, r, k->first, k->second)) continue;
      (f == m.toFile && r == m.toRank ? moved : other) = true;
    }
  if (moved && other) return CheckKind::Double;
  if (other) return CheckKind::Discovered;
  return moved ? CheckKind::Direct : CheckKind::None;
}

// The zone counts at either end of the move: for the attacker, rank 4 to 3 and rank 3 to 4 both
// qualify.
bool isNonPromotion(const Position& before, const Move& m, int side) {
  if (m.isDrop() || m.promote) return false;
  const Piece& p = before.at(m.fromFile, m.fromRank);
  if (p.empty() || p.promoted || !canPromoteKind(p.kind)) return false;
  auto zone = [&](int rank) { return side == kAttacker ? rank <= 3 : rank >= 7; };
  return zone(m.fromRank) || zone(m.toRank);
}

std::vector<std::string> lineThemes(const Position& start, const std::vector<std::string>& line) {
  std::vector<std::string> tags;
  auto tag = [&](const char* t) {
    if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
  };
  Position pos = start;
  // No target code is negative, so nothing matches before the first move.
  int lastTarget = -1;
  for (size_t i = 0; i < line.size(); ++i) {
    auto m = parseMoveCode(line[i]);
    if (!m) break;
    const int side = i % 2 == 0 ? kAttacker : kDefender;
    const int to = m->toFile * 10 + m->toRank;
    if (side == kAttacker) {
      if (m->isDrop()) tag("drop");
      if (isNonPromotion(pos, *m, side)) tag("non-promotion");
      if (m->promote) tag("promotion");
      if (!pos.at(m->toFile, m->toRank).empty()) tag("capture");
    } else {
      // The defender landed on the attacker's last target square, so the piece just played there
      // was taken.
      if (to == lastTarget) tag("sacrifice");
      const bool king = !m->isDrop() && pos.at(m->fromFile, m->fromRank).kind == 8;
      if (!king && pos.at(m->toFile, m->toRank).empty()) tag("interposition");
    }
    // Must stay between the two groups of tests: afterwards the target square is never empty, and
    // checkKind needs the new board.
    pos.apply(*m, side);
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
