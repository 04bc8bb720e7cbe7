#pragma once
// The one board of the content tools is the shogi core's; these read it in the app's terms:
// kind digits (1 pawn .. 6 rook, 7 bishop, 8 king) and a side number (0 the attacker).

#include <optional>
#include <string>
#include <utility>

#include "shogi/shogi.h"

namespace velmora::contentgen {

using shogi::Move;
using shogi::Piece;
using shogi::Position;
using shogi::Square;

enum Side : int { kAttacker = shogi::Black, kDefender = shogi::White };

inline int kindOf(Piece p) { return shogi::kindDigit(p.type); }  // 0 for an empty square
inline bool isPromoted(Piece p) { return shogi::unpromoted(p.type) != p.type; }
inline int sideOf(Piece p) { return p.color; }
inline Piece pieceAt(const Position& pos, int file, int rank) { return pos.pieceAt(Square{file, rank}); }
inline int handOf(const Position& pos, int side, int kind) {
  return pos.handCount(shogi::Color(side), shogi::fromKindDigit(kind));
}
// Pieces in a side's hand, every kind.
int handTotal(const Position& pos, int side);
// The piece of a kind digit, promoted or not.
Piece pieceOf(int kind, int side, bool promoted);
// file * 10 + rank of the square a move goes to.
inline int target(const Move& m) { return m.to().file * 10 + m.to().rank; }
// The same move with the promotion flag set as given.
inline Move withPromotion(const Move& m, bool promote) { return Move::boardMove(m.from(), m.to(), promote); }
inline int dropKind(const Move& m) { return shogi::kindDigit(m.dropped()); }
// The defender's king square as (file, rank).
inline std::optional<std::pair<int, int>> defenderKing(const Position& pos) {
  const Square k = pos.kingSquare(shogi::White);
  if (!k.valid()) return std::nullopt;
  return std::make_pair(k.file, k.rank);
}
// A move code's move; the empty move when malformed.
inline Move moveOf(const std::string& code) { return shogi::fromMoveCode(code).value_or(Move{}); }

}  // namespace velmora::contentgen
