/*
 * Translates positions and moves between the composer's own form and the rules library's, and
 * orders the library's checks and evasions by keys built from composer squares and kinds. A
 * position crosses over as SFEN text, a move field by field. repliesTo ties these together: it
 * converts the diagram, plays a check in the library, and returns the sorted answers in composer
 * form.
 */
#include "composer/Rules.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora::composer {

namespace {

// The composer's kind digits put the rook before the bishop; the rules library the other way round.
tsume::PieceType rulesKind(int kind) {
  // Kinds other than rook and bishop pass through unchanged, which relies on both sides numbering
  // them alike.
  return kind == kRook ? tsume::Rook : kind == kBishop ? tsume::Bishop : tsume::PieceType(kind);
}
int diagramKind(tsume::PieceType t) { return t == tsume::Rook ? kRook : t == tsume::Bishop ? kBishop : int(t); }

// Goes through file and rank, so the two square indexes need not be laid out the same way.
int diagramSquare(int idx) { return sq(tsume::fileOf(idx), tsume::rankOf(idx)); }

int sign(int x) { return (x > 0) - (x < 0); }

// Origin square, then direction (a knight's two jumps count as directions 0 and 1), distance,
// promotion first.
std::uint32_t boardOrder(tsume::Move m) {
  int from = m.fromIndex(), to = m.toIndex();
  int df = tsume::fileOf(to) - tsume::fileOf(from), dr = tsume::rankOf(to) - tsume::rankOf(from);
  int dir = 0, dist = 0;
  if (std::abs(df) == 1 && std::abs(dr) == 2) {
    dir = df < 0 ? 0 : 1;
  } else {
    while (kDirFile[dir] != sign(df) || kDirRank[dir] != sign(dr)) ++dir;
    dist = std::max(std::abs(df), std::abs(dr));
  }
  return std::uint32_t(diagramSquare(from)) << 12 | std::uint32_t(dir) << 8 | std::uint32_t(dist) << 1 |
         (m.promote() ? 0u : 1u);
}

template <class Order>
void sortBy(tsume::MoveList& moves, Order order) {
  thread_local std::vector<std::pair<std::uint32_t, tsume::Move>> keyed;
  keyed.clear();
  for (tsume::Move m : moves) keyed.emplace_back(order(m), m);
  // Keys are unique, so the order is total.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) moves[i] = keyed[i].second;
}

// Squares up to 80 take seven bits from bit 12, ending at bit 18, so bit 20 is free to mark a
// later group.
constexpr std::uint32_t kGroup = 1u << 20;

}  // namespace

std::optional<tsume::Position> rulesPosition(const Position& p, std::string* error) {
  // The text names the attacker as the side to move, so the result does too.
  return tsume::Position::fromSfen(p.sfen(), error);
}

tsume::Move toRules(const Move& m) {
  tsume::Square to{fileOf(m.to), rankOf(m.to)};
  if (m.isDrop()) return tsume::Move::drop(rulesKind(m.drop), to);
  return tsume::Move::boardMove({fileOf(m.from), rankOf(m.from)}, to, m.promo != 0);
}

Move fromRules(tsume::Move m) {
  Move out;
  out.to = std::uint8_t(diagramSquare(m.toIndex()));
  if (m.isDrop()) {
    out.from = 81;
    out.drop = std::uint8_t(diagramKind(m.dropped()));
  } else {
    out.from = std::uint8_t(diagramSquare(m.fromIndex()));
    out.promo = m.promote() ? 1 : 0;
  }
  return out;
}

void checks(const tsume::Position& p, tsume::MoveList& out) {
  p.generateChecks(out);
  sortBy(out, [](tsume::Move m) {
    if (!m.isDrop()) return boardOrder(m);
    return kGroup | std::uint32_t(diagramSquare(m.toIndex())) << 4 | std::uint32_t(diagramKind(m.dropped()));
  });
}

void evasions(const tsume::Position& p, tsume::MoveList& out) {
  p.generateEvasions(out);
  const tsume::Square k = p.kingSquare(tsume::White);
  const int king = tsume::squareIndex(k.file, k.rank);
  sortBy(out, [&](tsume::Move m) {
    // The king's moves keep group 0 and are tried before captures and blocks by other pieces.
    if (!m.isDrop()) return (m.fromIndex() == king ? 0 : kGroup) | boardOrder(m);
    tsume::Square to = m.to();
    int dist = std::max(std::abs(to.file - k.file), std::abs(to.rank - k.rank));
    return 2 * kGroup | std::uint32_t(dist) << 4 | std::uint32_t(diagramKind(m.dropped()));
  });
}

// False means the diagram could not be converted or the move is illegal, and replies is then left
// as it was. True with an empty list means the defender has no answer.
bool repliesTo(const Position& p, const Move& check, std::vector<Move>& replies) {
  std::optional<tsume::Position> r = rulesPosition(p);
  if (!r) return false;
  tsume::Move m = toRules(check);
  if (!r->isLegal(m)) return false;
  r->apply(m);
  tsume::MoveList ev;
  evasions(*r, ev);
  replies.clear();
  for (tsume::Move e : ev) replies.push_back(fromRules(e));
  return true;
}

int handTotal(const tsume::Position& p, tsume::Color side) {
  int n = 0;
  // Rook must be the library's last hand kind, or the loop would miss a piece.
  for (int t = tsume::Pawn; t <= tsume::Rook; ++t) n += p.handCount(side, tsume::PieceType(t));
  return n;
}

}  // namespace velmora::composer
