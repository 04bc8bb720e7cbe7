/*
 * Puts generated moves into a fixed, repeatable order and derives counts and reduced copies from a
 * position. checks() and evasions() let the position fill the list, then sort it by an integer key
 * whose high bits separate groups of moves. The search walks these lists front to back, so the key
 * decides which move is tried first.
 */
#include "composer/Diagram.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace velmora::composer {

namespace {

int sign(int x) { return (x > 0) - (x < 0); }

// A square's place in boardSquares().
std::uint32_t place(Square s) { return std::uint32_t((s.file - 1) * 9 + (s.rank - 1)); }

// Origin square, then direction (a knight's two jumps count as directions 0 and 1), distance,
// promotion first.
std::uint32_t boardOrder(Move m) {
  const Square from = m.from(), to = m.to();
  int df = to.file - from.file, dr = to.rank - from.rank;
  int dir = 0, dist = 0;
  // Knight jumps must be caught here: no single-step direction describes them, and the loop below
  // stops only on a matching table entry.
  if (std::abs(df) == 1 && std::abs(dr) == 2) {
    dir = df < 0 ? 0 : 1;
  } else {
    while (kStepFile[dir] != sign(df) || kStepRank[dir] != sign(dr)) ++dir;
    dist = std::max(std::abs(df), std::abs(dr));
  }
  // The largest place, 80, shifted by 12 gives 327680, so the key stays below kGroup and group
  // bits can be OR-ed on top.
  return place(from) << 12 | std::uint32_t(dir) << 8 | std::uint32_t(dist) << 1 | (m.promote() ? 0u : 1u);
}

std::uint32_t dropKind(Move m) { return std::uint32_t(shogi::kindDigit(m.dropped())); }

template <class Order>
void sortBy(MoveList& moves, Order order) {
  thread_local std::vector<std::pair<std::uint32_t, Move>> keyed;
  keyed.clear();
  for (Move m : moves) keyed.emplace_back(order(m), m);
  // Keys are unique, so the order is total.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) moves[i] = keyed[i].second;
}

constexpr std::uint32_t kGroup = 1u << 20;

}  // namespace

const std::array<Square, 81>& boardSquares() {
  static const std::array<Square, 81> squares = [] {
    std::array<Square, 81> s{};
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r) s[std::size_t((f - 1) * 9 + (r - 1))] = {f, r};
    return s;
  }();
  return squares;
}

void checks(const Position& p, MoveList& out) {
  p.generateChecks(out);
  sortBy(out, [](Move m) {
    if (!m.isDrop()) return boardOrder(m);
    return kGroup | place(m.to()) << 4 | dropKind(m);
  });
}

void evasions(const Position& p, MoveList& out) {
  p.generateEvasions(out);
  const Square k = p.kingSquare(shogi::White);
  // King moves get group 0, other board moves group 1, drops group 2. Interposing drops lie on one
  // line from the king, so distance and kind identify each, nearest first.
  sortBy(out, [&](Move m) {
    if (!m.isDrop()) return (m.from() == k ? 0 : kGroup) | boardOrder(m);
    const Square to = m.to();
    int dist = std::max(std::abs(to.file - k.file), std::abs(to.rank - k.rank));
    return 2 * kGroup | std::uint32_t(dist) << 4 | dropKind(m);
  });
}

int handTotal(const Position& p, Color side) {
  int n = 0;
  for (PieceType t : kHandOrder) n += p.handCount(side, t);
  return n;
}

int pieceCount(const Position& p) {
  int n = handTotal(p, shogi::Black);
  for (Square s : boardSquares()) {
    const Piece x = p.pieceAt(s);
    // Kings and White's hand are left out of the count.
    n += !x.empty() && x.type != shogi::King;
  }
  return n;
}

Position withoutPiece(const Position& p, Square s) {
  Position q = p;
  const PieceType t = shogi::unpromoted(p.pieceAt(s).type);
  q.remove(s);
  // The piece moves to White's hand unpromoted, so the material total is unchanged.
  q.setHandCount(shogi::White, t, q.handCount(shogi::White, t) + 1);
  return q;
}

Position withoutHandPiece(const Position& p, PieceType t) {
  Position q = p;
  // Black must hold at least one t, or the count goes negative.
  q.setHandCount(shogi::Black, t, q.handCount(shogi::Black, t) - 1);
  q.setHandCount(shogi::White, t, q.handCount(shogi::White, t) + 1);
  return q;
}

}  // namespace velmora::composer
