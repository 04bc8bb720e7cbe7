// The shogi basics every tool shares: pieces, squares, moves, the position with its legal move
// generation, SFEN and USI, perft, and the app's kind digits and move codes.
//
// Conventions: Black is the attacker and always moves first; the attacker has no king and every
// attacker move must give check. Every piece of the standard forty that is neither on the board nor
// in the attacker's hand stands in the defender's hand. A general two-king mode (both hands
// explicit, either side to move) exists for move-generator checks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shogi {

enum Color { Black = 0 /*attacker*/, White = 1 /*defender*/ };
inline constexpr Color opposite(Color c) { return Color(c ^ 1); }

enum PieceType {
  NoPieceType = 0,
  Pawn = 1,
  Lance,
  Knight,
  Silver,
  Gold,
  Bishop,
  Rook,
  King,
  ProPawn,
  ProLance,
  ProKnight,
  ProSilver,
  Horse,
  Dragon
};
inline constexpr int kPieceTypeCount = 15;  // index 0 unused
inline constexpr int kHandKinds = 8;        // Pawn..Rook, index 0 unused

bool canPromote(PieceType t);  // Pawn..Silver, Bishop, Rook
bool slides(PieceType t);      // moves any distance along a line: lance, bishop, rook, horse, dragon
// The far three ranks, where c's pieces may promote.
inline constexpr bool inPromotionZone(Color c, int rank) { return c == Black ? rank <= 3 : rank >= 7; }
PieceType promoted(PieceType t);    // Pawn -> ProPawn ... Rook -> Dragon; others unchanged
PieceType unpromoted(PieceType t);  // ProPawn -> Pawn ...; others unchanged

// A piece on the board: a type and a colour. Code 0 is an empty square.
struct Piece {
  PieceType type = NoPieceType;
  Color color = Black;
  bool empty() const { return type == NoPieceType; }
  friend bool operator==(const Piece&, const Piece&) = default;
};

// Shogi notation: file 1..9 (right to left from Black's side), rank 1..9 (top to bottom).
struct Square {
  int file = 0, rank = 0;
  bool valid() const { return file >= 1 && file <= 9 && rank >= 1 && rank <= 9; }
  friend bool operator==(const Square&, const Square&) = default;
};

// A move, packed. A drop has no origin square; a board move has an origin and a promote flag.
class Move {
 public:
  Move() = default;
  static Move boardMove(Square from, Square to, bool promote);
  static Move drop(PieceType t, Square to);

  bool isNone() const { return v_ == 0; }
  bool isDrop() const { return (v_ >> 16) & 0xF; }
  Square from() const;  // {0,0} for a drop
  Square to() const;
  PieceType dropped() const { return PieceType((v_ >> 16) & 0xF); }  // NoPieceType unless a drop
  bool promote() const { return (v_ >> 20) & 1; }
  uint32_t raw() const { return v_; }
  static Move fromRaw(uint32_t v) {
    Move m;
    m.v_ = v;
    return m;
  }
  friend bool operator==(const Move&, const Move&) = default;

  // Internal square indices (padded mailbox), used by the move generator.
  int fromIndex() const { return v_ & 0xFF; }
  int toIndex() const { return (v_ >> 8) & 0xFF; }
  static Move make(int fromIdx, int toIdx, bool promote) {
    return fromRaw(uint32_t(fromIdx) | (uint32_t(toIdx) << 8) | (uint32_t(promote) << 20));
  }
  static Move makeDrop(PieceType t, int toIdx) { return fromRaw((uint32_t(toIdx) << 8) | (uint32_t(t) << 16)); }

 private:
  uint32_t v_ = 0;
};

using MoveList = std::vector<Move>;

// Counts replies the way the search weighs a defender node: the drops on one square once.
class ReplyCounter {
 public:
  void add(Move m) {
    if (m.isDrop()) {
      const int t = m.toIndex();
      const uint64_t bit = uint64_t(1) << (t & 63);
      if (seen_[t >> 6] & bit) return;
      seen_[t >> 6] |= bit;
    }
    ++n_;
  }
  int count() const { return n_; }

 private:
  uint64_t seen_[3] = {0, 0, 0};
  int n_ = 0;
};

// Board geometry: a padded mailbox, 11 columns (files 1..9 plus two walls) by 13 rows (ranks 1..9
// plus two walls above and below so knight jumps never leave the array).
inline constexpr int kBoardWidth = 11;
inline constexpr int kBoardSize = 11 * 13;
inline constexpr int squareIndex(int file, int rank) { return (rank + 1) * kBoardWidth + file; }
inline constexpr int fileOf(int idx) { return idx % kBoardWidth; }
inline constexpr int rankOf(int idx) { return idx / kBoardWidth - 1; }

// Inline: the composer's move orders ask them of every move they sort.
inline Square Move::from() const {
  if (isDrop()) return {0, 0};
  return {fileOf(fromIndex()), rankOf(fromIndex())};
}
inline Square Move::to() const { return {fileOf(toIndex()), rankOf(toIndex())}; }

class Position {
 public:
  Position();  // empty board, nothing in hand, Black to move, tsume mode

  // Tsume SFEN: board, side to move (must be "b"), the attacker's hand ("-" or e.g. "2PG"), and an
  // optional move number. White pieces in the hand field are rejected: the defender's hand is
  // implied. The board may hold no Black king and exactly one White king.
  static std::optional<Position> fromSfen(std::string_view sfen, std::string* error);
  // General SFEN with both kings and both hands explicit, either side to move (for perft).
  static std::optional<Position> fromSfenGeneral(std::string_view sfen, std::string* error);
  std::string toSfen() const;

  bool tsumeMode() const { return tsume_; }
  Color sideToMove() const { return side_; }
  Piece pieceAt(Square s) const;
  int handCount(Color c, PieceType t) const { return hand_[c][t]; }
  Square kingSquare(Color c) const;  // {0,0} when that side has no king

  bool inCheck(Color c) const;
  // Board move m of the piece on its origin could promote: an unpromoted piece of a kind that
  // promotes, moving into, within or out of its side's zone (whether it does is m.promote()).
  bool mayPromote(Move m) const;  // c's king is attacked (false without a king)
  // Legal under the rules; in tsume mode an attacker move must also give check.
  bool isLegal(Move m) const;

  void generateLegal(MoveList& out) const;     // every legal move for the side to move
  void generateChecks(MoveList& out) const;    // Black to move: every legal checking move
  void generateEvasions(MoveList& out) const;  // White to move and in check: every legal reply
  // The same without building the lists: the number of moves generateChecks / generateEvasions
  // would give, and whether generateEvasions would give any (no: mate, or stalemate).
  int countChecks() const;
  int countEvasions() const;
  // The number of replies with the drops on one square counted once, and without keeping a list.
  int countEvasionSquares() const;
  bool hasEvasion() const;

  void apply(Move m);
  void undo();  // takes back the last applied move

  // Hash of board, side to move and both hands; boardKey() leaves the hands out.
  uint64_t key() const { return boardKey_ ^ handKey_; }
  uint64_t boardKey() const { return boardKey_; }
  // The two keys as apply(m) would leave them, without making the move.
  void keysAfter(Move m, uint64_t& board, uint64_t& full) const;
  int ply() const { return int(history_.size()); }

  // Low-level access for the search.
  uint8_t raw(int idx) const { return board_[idx]; }
  const std::array<std::array<uint8_t, kHandKinds>, 2>& hands() const { return hand_; }
  bool attacked(int idx, Color by) const;      // is square idx attacked by a piece of colour `by`
  int attackerCount(int idx, Color by) const;  // how many pieces of `by` attack square idx
  bool givesCheck(Move m) const;               // for a pseudo-legal move of the side to move
  Piece capturedBy(Move m) const;              // piece on the target square before the move
  int checkers(int* out, int max) const;       // pieces checking the side to move's king
  // Moves one piece of kind t from `from`'s hand to the other side's hand (futility tests).
  void transferHand(PieceType t, Color from);

  // Editing a diagram (the composer's changes, a position built from the app's piece codes). Each
  // keeps the keys and the piece sets right and forgets the history: no undo reaches across an
  // edit. put() replaces whatever stands on s; a king there becomes its side's king.
  void put(Square s, Piece p);
  void remove(Square s);
  void setHandCount(Color c, PieceType t, int n);
  void setSideToMove(Color c);
  // Tsume mode: the defender holds every piece of the forty that is neither on the board nor in
  // the attacker's hand. False, and nothing changed, when the board and that hand hold more of a
  // kind than the forty have.
  bool fillDefenderHand();
  // Why this could not be a mating problem with the attacker to move (fromSfen's refusals, with
  // the defender's hand required to hold exactly the pieces left over), or empty.
  std::string problemError() const;

  // One piece's reach: whether piece p standing on `from` (whatever stands there now) could move
  // to `to` by its movement, the squares between empty (what stands on `to` is not asked). The
  // second form asks it of the piece on `from`, false for an empty square.
  bool reaches(Square from, Piece p, Square to) const;
  bool reaches(Square from, Square to) const;
  // The SFEN with the defender's hand written out too, as the .work files store a diagram.
  std::string toSfenWithHands() const;

 private:
  friend struct PositionAccess;
  struct Undo {
    uint32_t move;
    uint8_t captured;
    uint8_t moved;
    uint64_t boardKey, handKey, boardSum;
  };
  bool parseBoard(std::string_view field, std::string* error);
  std::string placementError() const;
  std::string sfenText(bool defenderHand)
      const;  // toSfen, the defender's hand written or not  // pieces that can never move, two pawns on a file, check
  void nextKeys(Move m, uint64_t& board, uint64_t& full) const;  // keysAfter(), inlined
  bool pseudoLegal(Move m) const;
  bool leavesKingSafe(Move m) const;
  bool pawnDropMate(Move m) const;
  bool pinned(int p, int k) const;
  bool slidesTo(int s, int idx) const;
  int attackers(int idx, Color by, int* out) const;  // up to 10, by direction, then knights
  // The pieces of `by` attacking k (returned, on chk, which has room for one more), and in
  // `around` bit d: the square next to k in kDirs[d] is attacked by `by` with k itself counted
  // empty.
  int threats(int k, Color by, int* chk, uint8_t& around) const;
  void generatePseudo(MoveList& out) const;
  template <class Emit>
  void forEachCheck(Emit&& emit) const;
  template <class Emit>
  bool forEachEvasion(const int* chk, int n, uint8_t covered, Emit&& emit) const;
  template <class Emit>
  bool forEachReply(Emit&& emit) const;  // the moves generateEvasions gives, one by one
  enum List : uint8_t { Checks = 1, Evasions = 2 };
  struct ListCache;
  template <class Generate>
  void cachedList(List kind, MoveList& out, Generate&& generate) const;
  void place(int idx, uint8_t code);
  // Piece bookkeeping beside the board array (sets below); the board and keys are the caller's.
  void addPiece(int idx, uint8_t code);
  void removePiece(int idx, uint8_t code);

  // A set of board indices, lowest first when walked. Two words hold them all: the last square,
  // file 9 rank 9, is index 119.
  struct Squares {
    std::array<uint64_t, 2> w{};
    void set(int i) { w[i >> 6] |= uint64_t(1) << (i & 63); }
    void reset(int i) { w[i >> 6] &= ~(uint64_t(1) << (i & 63)); }
  };

  std::array<uint8_t, kBoardSize> board_{};
  std::array<std::array<uint8_t, kHandKinds>, 2> hand_{};
  std::array<int, 2> king_{{0, 0}};
  Color side_ = Black;
  bool tsume_ = true;
  uint64_t boardKey_ = 0, handKey_ = 0;
  // The board's pieces hashed a second way (the same keys added, not xor-ed): the list cache
  // trusts the pair of keys instead of comparing whole boards.
  uint64_t boardSum_ = 0;
  std::vector<Undo> history_;
  std::array<Squares, 2> pieces_{};                 // every piece of each side
  std::array<Squares, 2> sliders_{};                // those that move any distance along a line
  std::array<std::array<uint8_t, 10>, 2> pawns_{};  // unpromoted pawns on each file
};

// Free-function forms named by the tools.
std::optional<Position> fromSfen(std::string_view sfen, std::string* error);
std::string toSfen(const Position& p);
std::string toUsi(Move m);                                             // "7g7f", "7g7f+", "P*5e"
std::optional<Move> fromUsi(const Position& p, std::string_view usi);  // a legal move or nullopt

// Perft: number of leaf nodes of the legal move tree of the given depth.
uint64_t perft(Position& p, int depth);

// The app's codes. A kind digit: 1 pawn, 2 lance, 3 knight, 4 silver, 5 gold, 6 rook, 7 bishop,
// 8 king (a promoted piece has its base kind's digit). A move code "xyxyn": the origin's file and
// rank, or 0 and the kind digit for a drop; the target's file and rank; 1 when the move promotes.
int kindDigit(PieceType t);      // 0 for NoPieceType
PieceType fromKindDigit(int d);  // NoPieceType outside 1..8
std::string moveCode(Move m);
// The move a well-formed code stands for (target on the board, a real kind for a drop, a drop
// never promoting); nullopt otherwise. Nothing is asked of a position.
std::optional<Move> fromMoveCode(std::string_view code);

// The name a shogi book prints for a piece in a move ("歩", "成香", "龍"); "" for NoPieceType.
const char* japaneseName(PieceType t);

}  // namespace shogi
