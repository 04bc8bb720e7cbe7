/*
 * Builds the position text that the tests lay out on a board, and the square sets they compare;
 * positionCsv goes through km1 to km39 in order, because a code's place in the text names its
 * piece.
 */
#include "Fixtures.h"

#include "model/Codes.h"

namespace velmora::testing {

std::string positionCsv(const std::map<int, std::string>& codes) {
  std::string csv;
  for (int i = 1; i <= 39; ++i) {
    auto it = codes.find(i);
    if (it != codes.end())
      csv.append(it->second);
    else
      csv.append(i == 39 ? "5111" : "0011");
    csv += '_';
  }
  return csv;
}

Squares allSquaresOnRanks(int lo, int hi) {
  Squares s;
  for (int x = 1; x <= 9; ++x)
    for (int y = lo; y <= hi; ++y) s.insert(code::square(x, y));
  return s;
}

std::string showSquares(const Squares& s) {
  std::string out;
  for (const auto& q : s) out.append(q).append(" ");
  return out;
}

}  // namespace velmora::testing
