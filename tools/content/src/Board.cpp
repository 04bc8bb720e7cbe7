/*
 * Small helpers over the shogi library's position and piece types: hand totals, a complete SFEN
 * and pieces made from kind digits.
 */
#include "contentgen/Board.h"

namespace velmora::contentgen {

int handTotal(const Position& pos, int side) {
  int n = 0;
  for (int k = 1; k <= 7; ++k) n += handOf(pos, side, k);
  return n;
}

// Keeps the board and side fields of the library's SFEN and writes both hands anew from the
// counts: two black golds and one white pawn give "2Gp".
std::string fullSfen(const Position& pos) {
  std::string s = shogi::toSfen(pos);
  // The board and the side to move as written; the hands rewritten.
  s.resize(s.find(' ', s.find(' ') + 1) + 1);
  std::string hands;
  static constexpr shogi::PieceType kOrder[] = {shogi::Rook,   shogi::Bishop, shogi::Gold, shogi::Silver,
                                                shogi::Knight, shogi::Lance,  shogi::Pawn};
  // Indexed by PieceType, with B before R; kind digits have 6 for the rook and 7 for the bishop.
  static constexpr const char* kLetters = " PLNSGBR";
  for (shogi::Color c : {shogi::Black, shogi::White})
    for (shogi::PieceType t : kOrder) {
      const int n = pos.handCount(c, t);
      if (n <= 0) continue;
      if (n > 1) hands += std::to_string(n);
      hands += c == shogi::Black ? kLetters[t] : char(kLetters[t] - 'A' + 'a');
    }
  return s + (hands.empty() ? "-" : hands) + " 1";
}

Piece pieceOf(int kind, int side, bool promoted) {
  const shogi::PieceType t = shogi::fromKindDigit(kind);
  return Piece{promoted ? shogi::promoted(t) : t, shogi::Color(side)};
}

}  // namespace velmora::contentgen
