/*
 * Builds, on first use, one shared set of lookup tables: step and slide directions per coloured
 * piece code, the direction joining two squares, and hash keys. Callers get it read-only through
 * tables().
 */
#include "tables.h"

#include <memory>

namespace tsume::detail {
namespace {

// kDirs lists opposite directions at k and 7-k, so mirroring the bits turns a Black mask into
// White's: bit 1 (-11) becomes bit 6 (+11).
uint8_t reverseBits(uint8_t m) {
  uint8_t r = 0;
  for (int k = 0; k < 8; ++k)
    if (m >> k & 1) r |= uint8_t(1u << (7 - k));
  return r;
}

std::unique_ptr<Tables> build() {
  auto t = std::make_unique<Tables>();
  // Black masks over kDirs = {-12,-11,-10,-1,1,10,11,12}: indices 0..2 are the forward row.
  constexpr uint8_t F = 1 << 1, FD = (1 << 0) | (1 << 2), S = (1 << 3) | (1 << 4), B = 1 << 6,
                    BD = (1 << 5) | (1 << 7);
  constexpr uint8_t gold = F | FD | S | B;
  uint8_t step[kPieceTypeCount] = {}, slide[kPieceTypeCount] = {};
  step[Pawn] = F;
  slide[Lance] = F;
  step[Silver] = F | FD | BD;
  step[Gold] = step[ProPawn] = step[ProLance] = step[ProKnight] = step[ProSilver] = gold;
  slide[Bishop] = FD | BD;
  slide[Rook] = F | S | B;
  step[King] = 0xFF;
  slide[Horse] = FD | BD;
  step[Horse] = F | S | B;
  slide[Dragon] = F | S | B;
  step[Dragon] = FD | BD;
  for (int c = 0; c < kCodes; ++c) t->step[c] = t->slide[c] = 0;
  for (int pt = 1; pt < kPieceTypeCount; ++pt) {
    t->step[makeCode(PieceType(pt), Black)] = step[pt];
    t->slide[makeCode(PieceType(pt), Black)] = slide[pt];
    t->step[makeCode(PieceType(pt), White)] = reverseBits(step[pt]);
    t->slide[makeCode(PieceType(pt), White)] = reverseBits(slide[pt]);
  }
  // -1 marks pairs on no common line; a square paired with itself keeps it, since the walks below
  // start one step away.
  for (int a = 0; a < kBoardSize; ++a)
    for (int b = 0; b < kBoardSize; ++b) t->align[a][b] = -1;
  for (int r = 1; r <= 9; ++r)
    for (int f = 1; f <= 9; ++f) {
      int a = squareIndex(f, r);
      for (int k = 0; k < 8; ++k) {
        int s = a + kDirs[k];
        while (true) {
          int sf = fileOf(s), sr = rankOf(s);
          // Leaving the board must end the walk before align is written.
          if (sf < 1 || sf > 9 || sr < 1 || sr > 9) break;
          t->align[a][s] = int8_t(k);
          s += kDirs[k];
        }
      }
    }
  // The fixed seed and the fixed order of draws give the same keys on every run; reordering the
  // loops changes them.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x]() {  // splitmix64
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (auto& row : t->zobrist)
    for (auto& v : row) v = next();
  for (auto& side : t->handUnit)
    for (auto& v : side) v = next();
  t->sideKey = next();
  return t;
}

}  // namespace

const Tables& tables() {
  // A function-local static is built once, even when several threads make the first call.
  static const std::unique_ptr<Tables> t = build();
  return *t;
}

}  // namespace tsume::detail
