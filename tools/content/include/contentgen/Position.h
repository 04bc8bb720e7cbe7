#pragma once
// A plain shogi position for the content generator: 81 squares and two hands,
// kinds numbered as in the piece codes (1 pawn .. 7 bishop, 8 king). It knows
// piece movement (for notation and the app's own check test) but nothing of
// legality; the solver library answers that.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora::contentgen {

enum Side : int { kAttacker = 0, kDefender = 1 };

struct Piece {
  int kind = 0;  // 0 empty, 1..8
  int side = 0;
  bool promoted = false;
  bool empty() const { return kind == 0; }
  bool operator==(const Piece&) const = default;
};

// A move in move-code terms: from (file, rank) or a drop of a kind, to
// (file, rank), promotion flag.
struct Move {
  int fromFile = 0;  // 0 for a drop
  int fromRank = 0;  // kind for a drop
  int toFile = 0;
  int toRank = 0;
  bool promote = false;
  bool isDrop() const { return fromFile == 0; }
  int dropKind() const { return fromRank; }
  std::string code() const;  // "xyxyn"
  bool operator==(const Move&) const = default;
};

// Parses a five-digit move code; nullopt when malformed.
std::optional<Move> parseMoveCode(const std::string& code);

class Position {
 public:
  Piece& at(int file, int rank) { return sq_[idx(file, rank)]; }
  const Piece& at(int file, int rank) const { return sq_[idx(file, rank)]; }
  int& hand(int side, int kind) { return hand_[side][kind]; }
  int hand(int side, int kind) const { return hand_[side][kind]; }

  // Applies a move without any legality test; returns the captured piece.
  Piece apply(const Move& m, int side);

  // Whether the piece standing on (ff, fr) could move to (tf, tr) by its
  // movement, blocked by pieces in between; the target's content is ignored.
  bool reaches(int ff, int fr, int tf, int tr) const;
  // Whether any attacker piece on the board reaches the defender's king.
  bool attackerChecks() const;
  std::optional<std::pair<int, int>> defenderKing() const;

  // SFEN with the attacker as black; the defender's hand is left out when
  // withDefenderHand is false (the tsume form, where it is implied).
  std::string sfen(int sideToMove = kAttacker, bool withDefenderHand = true) const;
  static std::optional<Position> fromSfen(const std::string& sfen, std::string* error = nullptr);

  int boardCount() const;
  int handCount(int side) const;
  bool operator==(const Position&) const = default;

 private:
  static int idx(int file, int rank) { return (file - 1) * 9 + (rank - 1); }
  std::array<Piece, 81> sq_{};
  std::array<std::array<int, 9>, 2> hand_{};
};

// Pieces of each kind in the fixed numbering (kinds 1..8).
constexpr std::array<int, 9> kKindTotal = {0, 18, 4, 4, 4, 4, 2, 2, 1};
constexpr std::array<int, 9> kKindFirstNumber = {0, 1, 19, 23, 27, 31, 35, 37, 39};
int kindOfNumber(int komaNumber);  // 1..39 -> kind, else 0

bool canPromoteKind(int kind);

}  // namespace velmora::contentgen
