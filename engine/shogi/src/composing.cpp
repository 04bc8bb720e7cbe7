// What the tools ask beyond the rules: the reach of one piece, and the diagram's text with both
// hands.
#include <string>

#include "shogi/shogi.h"
#include "shogi/tables.h"

namespace shogi {

using namespace detail;

bool Position::reaches(Square from, Piece p, Square to) const {
  const Tables& t = tables();
  const int a = squareIndex(from.file, from.rank), b = squareIndex(to.file, to.rank);
  if (p.type == Knight) {
    const int fwd = p.color == Black ? -kBoardWidth : kBoardWidth;
    return b == a + 2 * fwd - 1 || b == a + 2 * fwd + 1;
  }
  const int d = t.align[a][b];
  if (d < 0) return false;
  const uint8_t code = makeCode(p.type, p.color);
  if (b == a + kDirs[d]) return (t.step[code] | t.slide[code]) >> d & 1;
  if (!(t.slide[code] >> d & 1)) return false;
  for (int s = a + kDirs[d]; s != b; s += kDirs[d])
    if (board_[s] != kEmpty) return false;
  return true;
}

bool Position::reaches(Square from, Square to) const {
  if (!from.valid() || !to.valid() || from == to) return false;
  const Piece p = pieceAt(from);
  return !p.empty() && reaches(from, p, to);
}

std::string Position::toSfenWithHands() const { return sfenText(true); }

}  // namespace shogi
