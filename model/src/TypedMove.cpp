/*
 * Converts between moves typed as text and the five-digit move codes' notation. The reader takes a
 * piece letter and a square for a drop, or two squares and an optional + or = for a board move. It
 * can be called on each partial input, since a valid beginning is kept apart from a malformed
 * text. Legality on a board is not looked at.
 */
#include "model/TypedMove.h"

#include <cctype>

namespace velmora::typed {

namespace {

constexpr char kLetters[] = "PLNSGRB";  // by komaKindNumber 1..7

bool isSquareDigit(char c) { return c >= '1' && c <= '9'; }

}  // namespace

// Either case is accepted; 0 means no such letter, which sends read on to the board-move form.
int kindOfLetter(char c) {
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int k = 1; k <= 7; ++k)
    if (kLetters[k - 1] == u) return k;
  return 0;
}

char letterOfKind(int kind) { return kind >= 1 && kind <= 7 ? kLetters[kind - 1] : 0; }

Reading read(std::string_view text) {
  Reading r;
  if (text.empty()) return r;
  // Every character must be one the grammar has; anything else (a full-width
  // digit, a space, a second suffix) ends the reading at once.
  if (const int kind = kindOfLetter(text[0])) {
    r.move.drop = true;
    r.move.kind = kind;
    for (std::size_t i = 1; i < text.size(); ++i)
      if (i > 2 || !isSquareDigit(text[i])) return {Status::Malformed, {}};
    // "P5" is a good beginning, so it returns without Complete; "P55" goes on to fill in the
    // square.
    if (text.size() < 3) return r;
    r.move.toX = text[1] - '0';
    r.move.toY = text[2] - '0';
    r.status = Status::Complete;
    return r;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i < 4) {
      if (!isSquareDigit(c)) return {Status::Malformed, {}};
    } else if (i > 4 || (c != '+' && c != '=')) {
      return {Status::Malformed, {}};
    }
  }
  if (text.size() < 4) return r;
  r.move.fromX = text[0] - '0';
  r.move.fromY = text[1] - '0';
  r.move.toX = text[2] - '0';
  r.move.toY = text[3] - '0';
  if (text.size() == 5) r.move.promotion = text[4] == '+' ? Promotion::Promote : Promotion::Stay;
  // A move must leave its square: "5555" is malformed.
  if (r.move.fromX == r.move.toX && r.move.fromY == r.move.toY) return {Status::Malformed, {}};
  r.status = Status::Complete;
  return r;
}

// "27261" becomes "2726+" and "01550" becomes "P55"; a drop's last digit is ignored.
std::string fromMoveCode(const std::string& code, bool sayStay) {
  if (code.size() != 5) return "";
  if (code[0] == '0') {
    const char letter = letterOfKind(code[1] - '0');
    return letter ? std::string(1, letter) + code.substr(2, 2) : "";
  }
  std::string out = code.substr(0, 4);
  if (code[4] == '1')
    out += '+';
  else if (sayStay)
    out += '=';
  return out;
}

}  // namespace velmora::typed
