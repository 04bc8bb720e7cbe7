#pragma once
// The composer's diagram is the core's position (attacker to move, the defender's hand written
// out), its move the core's move. What the composer adds are fixed orders (and two counts): every
// walk over the board, every list that a random pick or a search takes in turn follows one of
// these, so that a seed composes the same works and a work checks with the same lines and node
// counts on every run. Changing one changes what the composer writes.

#include <array>

#include "shogi/shogi.h"

namespace velmora::composer {

using shogi::Color;
using shogi::Move;
using shogi::MoveList;
using shogi::Piece;
using shogi::PieceType;
using shogi::Position;
using shogi::Square;

// The squares file by file from file 1, each file from rank 1.
const std::array<Square, 81>& boardSquares();

// The eight directions as (file, rank) steps: toward rank 1 first, then round through file+1.
inline constexpr int kStepFile[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kStepRank[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// One step from s in direction dir; an invalid square off the board.
inline Square stepFrom(Square s, int dir) {
  Square t{s.file + kStepFile[dir], s.rank + kStepRank[dir]};
  return t.valid() ? t : Square{};
}

// The hand kinds in the app's kind-digit order (the rook before the bishop).
inline constexpr PieceType kHandOrder[7] = {shogi::Pawn, shogi::Lance, shogi::Knight, shogi::Silver,
                                            shogi::Gold, shogi::Rook,  shogi::Bishop};

// The attacker's legal checks (attacker to move) and the defender's legal replies (defender to
// move, in check): board moves by origin square (in boardSquares order), then direction and
// distance, a promotion before the same move unpromoted; drops last, by square and kind. Among
// the replies the king's steps come first and drops nearest the king first.
void checks(const Position& p, MoveList& out);
void evasions(const Position& p, MoveList& out);

// Pieces in a side's hand, and the pieces a work spends: the board's other than the king, and
// the attacker's hand.
int handTotal(const Position& p, Color side);
int pieceCount(const Position& p);

// The diagram with the piece on s, or one of the attacker's hand pieces of kind t, gone to the
// defender's hand (by its unpromoted kind): what taking a piece away from a work leaves.
Position withoutPiece(const Position& p, Square s);
Position withoutHandPiece(const Position& p, PieceType t);

}  // namespace velmora::composer
