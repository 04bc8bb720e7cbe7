// Editing a position square by square, and the checks a composed diagram must pass.
#include <string>

#include "shogi/shogi.h"
#include "shogi/tables.h"

namespace shogi {

using namespace detail;

void Position::put(Square s, Piece p) {
  const int idx = squareIndex(s.file, s.rank);
  // place() records a king it puts down but does not forget one it removes, so that is done here,
  // and first, so that a new king of the same side is recorded afterwards. The index test leaves
  // the record alone when it points to another king of that colour.
  if (board_[idx] != kEmpty && typeOf(board_[idx]) == King && king_[colorOf(board_[idx])] == idx)
    king_[colorOf(board_[idx])] = 0;
  place(idx, p.empty() ? kEmpty : makeCode(p.type, p.color));
  // Undo entries restore whole saved keys, which would not match the edited board.
  history_.clear();
}

void Position::remove(Square s) { put(s, Piece{}); }

void Position::setHandCount(Color c, PieceType t, int n) {
  // The hand key is a sum of units per piece, so only the difference is added. A negative one
  // wraps modulo 2^64: going from 3 to 1 takes two units off.
  handKey_ += tables().handUnit[c][t] * uint64_t(n - hand_[c][t]);
  hand_[c][t] = uint8_t(n);
  history_.clear();
}

void Position::setSideToMove(Color c) {
  // The side key is xor-ed in, so toggling it without a real change would corrupt the hash.
  if (c != side_) boardKey_ ^= tables().sideKey;
  side_ = c;
  history_.clear();
}

namespace {

// Pieces of each hand kind on the board (promoted ones by their base kind), kings left out.
std::array<int, kHandKinds> boardCounts(const Position& p) {
  std::array<int, kHandKinds> n{};
  for (int r = 1; r <= 9; ++r)
    for (int f = 1; f <= 9; ++f) {
      const Piece pc = p.pieceAt({f, r});
      if (!pc.empty() && pc.type != King) ++n[unpromoted(pc.type)];
    }
  return n;
}

}  // namespace

bool Position::fillDefenderHand() {
  const std::array<int, kHandKinds> used = boardCounts(*this);
  // All kinds are tested before the first is written, which keeps a refusal free of changes. With
  // 5 pawns on the board and 2 in the attacker's hand, the defender gets 18 - 5 - 2 = 11.
  for (int t = Pawn; t <= Rook; ++t)
    if (used[t] + hand_[Black][t] > kTotal[t]) return false;
  for (int t = Pawn; t <= Rook; ++t) setHandCount(White, PieceType(t), kTotal[t] - used[t] - hand_[Black][t]);
  return true;
}

std::string Position::problemError() const {
  if (side_ != Black) return "the attacker (b) must be to move";
  // Index 0 means no king; playable squares start at index 23.
  if (king_[Black]) return "the attacker has no king in a mating problem";
  if (!king_[White]) return "no defender king (k) on the board";
  // king_ holds one square per side, so a second king shows up only by scanning the board.
  int kings = 0;
  for (int r = 1; r <= 9; ++r)
    for (int f = 1; f <= 9; ++f) kings += pieceAt({f, r}).type == King;
  if (kings != 1) return "more than one king";
  const std::array<int, kHandKinds> used = boardCounts(*this);
  for (int t = Pawn; t <= Rook; ++t)
    if (used[t] + hand_[Black][t] + hand_[White][t] != kTotal[t])
      return "the pieces of a kind do not add up to the forty's " + std::to_string(kTotal[t]);
  return placementError();
}

}  // namespace shogi
