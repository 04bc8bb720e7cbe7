/*
 * Counts the pieces a side holds over kinds 1 to 7, and builds a coloured, optionally promoted
 * piece from a kind digit.
 */
#include "contentgen/Board.h"

namespace velmora::contentgen {

int handTotal(const Position& pos, int side) {
  int n = 0;
  for (int k = 1; k <= 7; ++k) n += handOf(pos, side, k);
  return n;
}

Piece pieceOf(int kind, int side, bool promoted) {
  const shogi::PieceType t = shogi::fromKindDigit(kind);
  return Piece{promoted ? shogi::promoted(t) : t, shogi::Color(side)};
}

}  // namespace velmora::contentgen
