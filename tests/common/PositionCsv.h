#pragma once
// Position texts for tests that lay out a board of their own.

#include <map>
#include <string>

namespace velmora::testing {

// A position CSV: the given pieces where they stand, every other piece of
// km1..km39 in the defender's hand ("0011"), which is never shown.
inline std::string positionCsv(const std::map<int, std::string>& placed) {
  std::string csv;
  for (int i = 1; i <= 39; ++i) {
    auto it = placed.find(i);
    csv += (it == placed.end() ? std::string("0011") : it->second) + "_";
  }
  return csv;
}

}  // namespace velmora::testing
