// One piece's reach on the board.
#include "shogi/shogi.h"
#include "shogi/tables.h"

namespace shogi {

using namespace detail;

bool Position::reaches(Square from, Square to) const {
  if (!from.valid() || !to.valid() || from == to) return false;
  const int s = squareIndex(from.file, from.rank), idx = squareIndex(to.file, to.rank);
  const uint8_t code = board_[s];
  if (code == kEmpty) return false;
  const Tables& t = tables();
  // Adding 8 turns a difference of -8 to 8 into an index of 0 to 16.
  const int dr = t.rank[idx] - t.rank[s] + 8, df = t.file[idx] - t.file[s] + 8;
  if (t.around[code][dr][df] >> 8 & 1) return true;
  const int d = t.align[s][idx];
  if (d < 0 || !(t.slide[code] >> d & 1)) return false;
  // Both ends are on one line here, so the walk meets idx unless a piece blocks it first. Whatever
  // stands on idx itself is not looked at.
  int p = s + kDirs[d];
  while (p != idx && board_[p] == kEmpty) p += kDirs[d];
  return p == idx;
}

}  // namespace shogi
