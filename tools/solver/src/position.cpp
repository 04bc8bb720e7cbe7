/*
 * Maps piece types to their promoted and unpromoted forms, and converts moves between
 * file-and-rank squares and the board indices that a Move is built from.
 */
#include "tsume/tsume.h"

namespace tsume {

bool canPromote(PieceType t) { return (t >= Pawn && t <= Silver) || t == Bishop || t == Rook; }
// Pawn to Silver lie exactly 8 below their promoted forms, while Bishop and Rook need cases of
// their own. A type that cannot promote comes back unchanged, so callers need not ask canPromote
// first.
PieceType promoted(PieceType t) {
  if (t >= Pawn && t <= Silver) return PieceType(t + 8);
  if (t == Bishop) return Horse;
  if (t == Rook) return Dragon;
  return t;
}
// The inverse of promoted. The search applies it to captured pieces, because a hand counts only
// the kinds from Pawn to Rook.
PieceType unpromoted(PieceType t) {
  if (t >= ProPawn && t <= ProSilver) return PieceType(t - 8);
  if (t == Horse) return Bishop;
  if (t == Dragon) return Rook;
  return t;
}

Move Move::boardMove(Square from, Square to, bool promote) {
  return make(squareIndex(from.file, from.rank), squareIndex(to.file, to.rank), promote);
}
Move Move::drop(PieceType t, Square to) { return makeDrop(t, squareIndex(to.file, to.rank)); }
Square Move::from() const {
  // A drop has no origin; {0, 0} lies outside the files and ranks 1 to 9.
  if (isDrop()) return {0, 0};
  return {fileOf(fromIndex()), rankOf(fromIndex())};
}
Square Move::to() const { return {fileOf(toIndex()), rankOf(toIndex())}; }

Position::Position() = default;
Piece Position::pieceAt(Square) const { return {}; }
Square Position::kingSquare(Color) const { return {0, 0}; }
bool Position::inCheck(Color) const { return false; }
bool Position::isLegal(Move) const { return false; }
void Position::generateLegal(MoveList& out) const { out.clear(); }
void Position::generateChecks(MoveList& out) const { out.clear(); }
void Position::generateEvasions(MoveList& out) const { out.clear(); }
void Position::apply(Move) {}
void Position::undo() {}
bool Position::attacked(int, Color) const { return false; }
bool Position::givesCheck(Move) const { return false; }
Piece Position::capturedBy(Move) const { return {}; }
int Position::checkers(int*, int) const { return 0; }
uint64_t perft(Position&, int) { return 0; }

}  // namespace tsume
