/*
 * Computes the engine's lookup tables during compilation and publishes them as one constant
 * object, kTables. Piece movement is written once as 8-bit direction masks for Black and mirrored
 * for White. The near, far, reach and around tables are then derived from those masks, so the
 * masks have to be filled first. Promotion, alignment and the hash keys do not depend on them.
 */
#include "shogi/tables.h"

namespace shogi::detail {
namespace {

constexpr Tables buildTables() {
  Tables t{};
  // Black masks over kDirs = {-12,-11,-10,-1,1,10,11,12}: indices 0..2 are the forward row.
  constexpr uint8_t F = 1 << 1, FD = (1 << 0) | (1 << 2), S = (1 << 3) | (1 << 4), B = 1 << 6, BD = (1 << 5) | (1 << 7);
  constexpr uint8_t gold = F | FD | S | B;
  // Knight gets no entry, since its jump is none of the eight directions: both masks stay 0 and
  // the around loop adds it by hand.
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
  // kDirs[7 - k] is -kDirs[k], so reversing the bits turns a mask by half a turn: bit 1 (-11)
  // becomes bit 6 (+11).
  auto reverseBits = [](uint8_t m) {
    uint8_t r = 0;
    for (int k = 0; k < 8; ++k)
      if (m >> k & 1) r |= uint8_t(1u << (7 - k));
    return r;
  };
  for (int pt = 1; pt < kPieceTypeCount; ++pt) {
    t.step[makeCode(PieceType(pt), Black)] = step[pt];
    t.slide[makeCode(PieceType(pt), Black)] = slide[pt];
    t.step[makeCode(PieceType(pt), White)] = reverseBits(step[pt]);
    t.slide[makeCode(PieceType(pt), White)] = reverseBits(slide[pt]);
  }
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 8; ++k)
      for (int pt = 1; pt < kPieceTypeCount; ++pt) {
        uint8_t code = makeCode(PieceType(pt), Color(c));
        if ((t.step[code] | t.slide[code]) >> k & 1) t.nearTypes[c][k] |= uint16_t(1u << pt);
        if (t.slide[code] >> k & 1) t.farTypes[c][k] |= uint16_t(1u << pt);
      }
  // The row of the other colour stays 0, so a lookup by colour also filters by owner.
  for (int code = 0; code < kCodes; ++code)
    if (typeOf(uint8_t(code)) != NoPieceType)
      t.reach[colorOf(uint8_t(code))][code] = uint8_t(t.step[code] | t.slide[code]);
  for (int c = 0; c < 2; ++c) {
    t.open[c][kEmpty] = 1;
    for (int code = 0; code < kCodes; ++code)
      if (typeOf(uint8_t(code)) != NoPieceType && colorOf(uint8_t(code)) != c) t.open[c][code] = 1;
  }
  for (int i = 0; i < kBoardSize; ++i) {
    t.file[i] = int8_t(fileOf(i));
    t.rank[i] = int8_t(rankOf(i));
  }
  for (int code = 0; code < kCodes; ++code) {
    PieceType pt = typeOf(uint8_t(code));
    if (pt == NoPieceType) continue;
    int fwd = colorOf(uint8_t(code)) == Black ? -1 : 1;  // in ranks
    // A knight reaches two ranks and one file away, and the king's neighbours add one to each:
    // offsets beyond 3 and 2 stay 0.
    for (int dr = -3; dr <= 3; ++dr)
      for (int df = -2; df <= 2; ++df)
        for (int d = 0; d <= 8; ++d) {
          // The square: kDirs[d] = 11 * ddr + ddf with ddr, ddf in -1..1; d = 8 is the king's.
          int dir = d < 8 ? kDirs[d] : 0;
          // Adding 12 keeps the dividend non-negative, as division truncates toward zero: -10
          // gives 2 / 11 - 1 = -1 and ddf = 1.
          int ddr = (dir + 12) / 11 - 1, ddf = dir - 11 * ddr;
          int r = dr + ddr, f = df + ddf;  // from the piece
          bool hit = false;
          for (int k = 0; k < 8; ++k) {
            int kr = (kDirs[k] + 12) / 11 - 1, kf = kDirs[k] - 11 * kr;
            if (kr == r && kf == f && ((t.step[code] | t.slide[code]) >> k & 1)) hit = true;
          }
          if (pt == Knight && r == 2 * fwd && (f == 1 || f == -1)) hit = true;
          if (hit) t.around[code][dr + 8][df + 8] |= uint16_t(1u << d);
        }
  }
  for (int code = 0; code < kCodes; ++code) {
    if (typeOf(uint8_t(code)) == NoPieceType || !t.slide[code]) continue;
    for (int dr = -8; dr <= 8; ++dr)
      for (int df = -8; df <= 8; ++df)
        for (int d = 0; d <= 8; ++d) {
          int dir = d < 8 ? kDirs[d] : 0;
          int ddr = (dir + 12) / 11 - 1, ddf = dir - 11 * ddr;
          int r = dr + ddr, f = df + ddf;  // the square, from the piece
          for (int k = 0; k < 8; ++k) {
            if (!(t.slide[code] >> k & 1)) continue;
            int kr = (kDirs[k] + 12) / 11 - 1, kf = kDirs[k] - 11 * kr;
            // Distance 1 is already in around. The king can be 8 away and its neighbour one
            // further, hence 9. Pieces standing in between are ignored.
            for (int n = 2; n <= 9; ++n)
              if (r == n * kr && f == n * kf) t.lineAround[code][dr + 8][df + 8] |= uint16_t(1u << d);
          }
        }
  }
  // Types without a promotion map to themselves.
  for (int pt = 0; pt < 16; ++pt) t.promoted[pt] = uint8_t(pt);
  for (int pt = Pawn; pt <= Silver; ++pt) t.promoted[pt] = uint8_t(pt + 8);
  t.promoted[Bishop] = Horse;
  t.promoted[Rook] = Dragon;
  // 0 is a real direction, so -1 marks pairs on no common line, including a square with itself.
  for (int a = 0; a < kBoardSize; ++a)
    for (int b = 0; b < kBoardSize; ++b) t.align[a][b] = -1;
  for (int r = 1; r <= 9; ++r)
    for (int f = 1; f <= 9; ++f) {
      int a = squareIndex(f, r);
      for (int k = 0; k < 8; ++k)
        for (int s = a + kDirs[k]; fileOf(s) >= 1 && fileOf(s) <= 9 && rankOf(s) >= 1 && rankOf(s) <= 9; s += kDirs[k])
          t.align[a][s] = int8_t(k);
    }
  // The fixed seed makes the keys the same in every build; reordering the draws below changes
  // them.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x]() {  // splitmix64
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (auto& row : t.zobrist)
    for (auto& v : row) v = next();
  for (auto& side : t.handUnit)
    for (auto& v : side) v = next();
  t.sideKey = next();
  return t;
}

}  // namespace

// constinit rejects any fallback to run-time initialisation, so other static initialisers can read
// the tables.
constinit const Tables kTables = buildTables();

}  // namespace shogi::detail
