#pragma once
// A tsume diagram as the composer edits it: the defender's king is the only king,
// the attacker (black) moves toward rank 1. The rules (checks, replies, legality of
// moves) come from the solver's library; see composer/Rules.h.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::composer {

// Piece kinds use the app's kind digits: P1 L2 N3 S4 G5 R6 B7 K8; a promoted
// kind is base + 8 (+P 9, +L 10, +N 11, +S 12, +R 14, +B 15).
enum Kind : std::uint8_t {
  kNone = 0,
  kPawn = 1,
  kLance = 2,
  kKnight = 3,
  kSilver = 4,
  kGold = 5,
  kRook = 6,
  kBishop = 7,
  kKing = 8,
  kProPawn = 9,
  kProLance = 10,
  kProKnight = 11,
  kProSilver = 12,
  kDragon = 14,
  kHorse = 15,
};

constexpr int kAttacker = 0;
constexpr int kDefender = 1;

// A square is (file-1)*9 + (rank-1); file and rank 1..9.
inline constexpr int sq(int file, int rank) { return (file - 1) * 9 + (rank - 1); }
inline constexpr int fileOf(int s) { return s / 9 + 1; }
inline constexpr int rankOf(int s) { return s % 9 + 1; }

// A board cell: 0 empty, else kind | side << 4.
inline constexpr std::uint8_t cell(int kind, int side) { return std::uint8_t(kind | (side << 4)); }
inline constexpr int kindOf(std::uint8_t c) { return c & 15; }
inline constexpr int sideOf(std::uint8_t c) { return c >> 4; }

bool canPromote(int kind);
int promoted(int kind);
int baseKind(int kind);
bool isPromoted(int kind);

struct Move {
  std::uint8_t from = 0;  // square, or 81 for a drop
  std::uint8_t to = 0;
  std::uint8_t drop = 0;   // dropped kind, 0 for a board move
  std::uint8_t promo = 0;  // 1 when the piece promotes
  bool isDrop() const { return drop != 0; }
  bool operator==(const Move&) const = default;
  std::uint32_t key() const { return from | (to << 8) | (drop << 16) | (promo << 24); }
};

class Position {
 public:
  std::array<std::uint8_t, 81> board{};
  std::array<std::array<std::uint8_t, 8>, 2> hand{};  // [side][kind 1..7]
  int ksq = -1;                                       // defender king square
  std::uint64_t hash = 0;                             // board part (xor)
  std::uint64_t hhash = 0;                            // hand part (sum)
  std::uint64_t key() const { return hash ^ (hhash * 0xd6e8feb86659fd93ull); }

  // Parses "board side hands [ply]"; returns false on malformed input.
  bool fromSfen(const std::string& sfen);
  std::string sfen() const;  // attacker to move, ply 1

  void rehash();
  void put(int s, int kind, int side);
  void clear(int s);

  // Plays a move of `side` on the diagram, for replaying a line already known legal.
  void play(const Move& m, int side);

  int handTotal(int side) const;
  // Legality of a composed position (see README of the works).
  bool legalProblem(std::string* why = nullptr) const;

  std::string usi(const Move& m) const;
  bool parseUsi(const std::string& text, Move& m) const;
  static std::string moveCode(const Move& m);  // the app's xyxyn
  int pieceCount() const;                      // board pieces other than the king, plus attacker hand
};

// Directions: 0 (0,-1) 1 (1,-1) 2 (1,0) 3 (1,1) 4 (0,1) 5 (-1,1) 6 (-1,0) 7 (-1,-1) as (file, rank) steps.
extern const int kDirFile[8];
extern const int kDirRank[8];
int step(int s, int dir);  // -1 off the board

// Whether a piece of `kind` and `side` standing on `from` attacks `to` on this board.
bool pieceAttacks(const Position& p, int kind, int side, int from, int to);

std::string kindName(int kind);  // Japanese name (歩, 香, ...)
char usiLetter(int kind);        // P L N S G R B K (base kind)

}  // namespace velmora::composer
