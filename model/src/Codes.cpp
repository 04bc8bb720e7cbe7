/*
 * Reads and builds the short digit texts that stand for squares, pieces and moves, and splits
 * longer texts into them.
 */
#include "model/Codes.h"

namespace velmora::code {

// -1 keeps a missing or non-digit character apart from 0, which is a real value: the file of a
// piece in hand.
int digit(const std::string& code, std::size_t i) {
  if (i >= code.size()) return -1;
  const char c = code[i];
  return (c >= '0' && c <= '9') ? c - '0' : -1;
}

std::string charAt(const std::string& code, std::size_t i) {
  return i < code.size() ? std::string(1, code[i]) : std::string();
}

std::string squareKey(const std::string& code) { return code.substr(0, 2); }

std::string square(int x, int y) { return std::to_string(x) + std::to_string(y); }

std::string square(const std::string& x, const std::string& y) { return x + y; }

// Rook and bishop swap places in the hand row; other kinds keep their number as slot.
int komadaiSlot(int komaKindNumber) {
  switch (komaKindNumber) {
    case 6:
      return 7;
    case 7:
      return 6;
    default:
      return komaKindNumber;
  }
}

}  // namespace velmora::code

namespace velmora {

// Empty entries keep later ones at their index: "a__b_" gives "a", "", "b", "". Empty text gives
// one empty entry.
std::vector<std::string> splitKeepEmpty(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace velmora
