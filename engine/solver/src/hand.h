// The attacker's hand packed into 32 bits, with a guard bit above every field so that
// "hand a holds at least hand b" is one subtraction.
#pragma once

#include <algorithm>
#include <cstdint>

#include "shogi/tables.h"

namespace tsume::detail {

// The core's tables and piece codes.
using namespace shogi;
using namespace shogi::detail;

struct HandField {
  int shift, width;
};
// Pawn 5 bits, lance/knight/silver/gold 3, bishop/rook 2; each followed by a guard bit.
inline constexpr HandField kField[kHandKinds] = {{0, 0}, {0, 5}, {6, 3}, {10, 3}, {14, 3}, {18, 3}, {22, 2}, {25, 2}};
inline constexpr uint32_t guardMask() {
  uint32_t g = 0;
  for (int k = Pawn; k <= Rook; ++k) g |= 1u << (kField[k].shift + kField[k].width);
  return g;
}
inline constexpr uint32_t kGuards = guardMask();

inline constexpr int handGet(uint32_t h, int k) { return int((h >> kField[k].shift) & ((1u << kField[k].width) - 1)); }
inline constexpr uint32_t handSet(uint32_t h, int k, int n) {
  uint32_t m = ((1u << kField[k].width) - 1) << kField[k].shift;
  return (h & ~m) | (uint32_t(n) << kField[k].shift);
}
inline constexpr uint32_t handAdd(uint32_t h, int k) { return h + (1u << kField[k].shift); }
inline constexpr uint32_t handSub(uint32_t h, int k) { return h - (1u << kField[k].shift); }
// a >= b in every kind.
inline constexpr bool handGE(uint32_t a, uint32_t b) { return (((a | kGuards) - b) & kGuards) == kGuards; }

inline uint32_t packHand(const uint8_t* counts) {
  uint32_t h = 0;
  for (int k = Pawn; k <= Rook; ++k) h = handSet(h, k, counts[k]);
  return h;
}
inline constexpr uint32_t fullHand() {
  uint32_t h = 0;
  for (int k = Pawn; k <= Rook; ++k) h = handSet(h, k, kTotal[k]);
  return h;
}
inline uint32_t handMax(uint32_t a, uint32_t b) {
  uint32_t h = 0;
  for (int k = Pawn; k <= Rook; ++k) h = handSet(h, k, std::max(handGet(a, k), handGet(b, k)));
  return h;
}
inline uint32_t handMin(uint32_t a, uint32_t b) {
  uint32_t h = 0;
  for (int k = Pawn; k <= Rook; ++k) h = handSet(h, k, std::min(handGet(a, k), handGet(b, k)));
  return h;
}

}  // namespace tsume::detail
