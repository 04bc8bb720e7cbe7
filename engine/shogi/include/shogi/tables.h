// Internal tables: piece codes, direction vectors, movement masks, alignment and hash keys.
#pragma once

#include <array>
#include <cstdint>

#include "shogi/shogi.h"

namespace shogi::detail {

// A board cell: 0 empty, 0x40 wall, otherwise type | colour << 4.
inline constexpr uint8_t kEmpty = 0;
inline constexpr uint8_t kWall = 0x40;
inline constexpr int kCodes = 32;
inline constexpr uint8_t makeCode(PieceType t, Color c) { return uint8_t(t | (c << 4)); }
inline constexpr PieceType typeOf(uint8_t code) { return PieceType(code & 0xF); }
inline constexpr Color colorOf(uint8_t code) { return Color((code >> 4) & 1); }

// The eight neighbour directions; kDirs[7 - k] == -kDirs[k]. Black's forward is -kBoardWidth.
inline constexpr int kDirs[8] = {-12, -11, -10, -1, 1, 10, 11, 12};

// Pieces in the defender's hand at the start: the standard forty less the attacker's king.
inline constexpr int kTotal[kHandKinds] = {0, 18, 4, 4, 4, 4, 2, 2};

struct Tables {
  uint8_t step[kCodes];   // bit k: may step one square in kDirs[k]
  uint8_t slide[kCodes];  // bit k: may slide any distance in kDirs[k]
  // Bit t: a piece of type t and colour c reaches the neighbour in kDirs[k] (near) or a square
  // further along kDirs[k] (far).
  uint16_t nearTypes[2][8];
  uint16_t farTypes[2][8];
  // reach[c][cell]: the step-or-slide mask of the cell's piece when it is c's, else 0 (so empty
  // squares and walls need no test of their own).
  uint8_t reach[2][kWall + 1];
  // open[c][cell]: 1 when a piece of c may move onto the cell (empty or the other side's).
  uint8_t open[2][kWall + 1];
  uint8_t promoted[16];                       // type after promotion (unchanged when it cannot promote)
  int8_t file[kBoardSize], rank[kBoardSize];  // fileOf / rankOf without the division
  // around[code][dr + 8][df + 8], bit d: a piece `code` one step (or a knight's jump) from the
  // square kDirs[d] off a king that stands dr ranks and df files from it; bit 8: from the king's
  // square itself. (Zero beyond three ranks or two files.)
  uint16_t around[kCodes][17][17];
  // lineAround[code][dr + 8][df + 8], the same bits: the square lies on a slide of the piece two
  // or more squares away (whatever stands between).
  uint16_t lineAround[kCodes][17][17];
  int8_t align[kBoardSize][kBoardSize];  // k if b lies on the ray from a in kDirs[k], else -1
  uint64_t zobrist[kBoardSize][kCodes];
  uint64_t handUnit[2][kHandKinds];
  uint64_t sideKey;
};

// Computed by the compiler (constant initialisation): ready before any static initialiser runs,
// and read without a guard.
extern const Tables kTables;
inline const Tables& tables() { return kTables; }

}  // namespace shogi::detail
