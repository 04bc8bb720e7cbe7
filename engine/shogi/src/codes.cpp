// The app's kind digits and move codes.
#include <string>

#include "shogi/shogi.h"

namespace shogi {

namespace {

// Kind digit of each base type; the app puts the rook before the bishop.
constexpr int kDigit[kPieceTypeCount] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 1, 2, 3, 4, 7, 6};
// Inverse of kDigit for base kinds only, so a promoted piece does not survive the round trip:
// Horse gives 7, and 7 gives Bishop.
constexpr PieceType kFromDigit[9] = {NoPieceType, Pawn, Lance, Knight, Silver, Gold, Rook, Bishop, King};

}  // namespace

// Indexes the table without a range test, so t must be a real PieceType value, 0 to 14.
int kindDigit(PieceType t) { return kDigit[t]; }

PieceType fromKindDigit(int d) { return d >= 1 && d <= 8 ? kFromDigit[d] : NoPieceType; }

// A board origin has file 1 to 9, so a leading 0 can only mean a drop. 7g7f gives "77760", and a
// gold dropped on 5e gives "05550".
std::string moveCode(Move m) {
  std::string s;
  const Square to = m.to();
  if (m.isDrop()) {
    s += '0';
    s += char('0' + kindDigit(m.dropped()));
  } else {
    const Square from = m.from();
    s += char('0' + from.file);
    s += char('0' + from.rank);
  }
  s += char('0' + to.file);
  s += char('0' + to.rank);
  s += m.promote() ? '1' : '0';
  return s;
}

std::optional<Move> fromMoveCode(std::string_view code) {
  if (code.size() != 5) return std::nullopt;
  // Must come before digit() is used: it keeps each value within 0 to 9.
  for (char c : code)
    if (c < '0' || c > '9') return std::nullopt;
  auto digit = [&](int i) { return code[size_t(i)] - '0'; };
  const Square to{digit(2), digit(3)};
  if (!to.valid() || digit(4) > 1) return std::nullopt;
  if (digit(0) == 0) {
    const PieceType t = fromKindDigit(digit(1));
    // Digit 8 maps to a real kind, so the king needs its own refusal here.
    if (t == NoPieceType || t == King || digit(4)) return std::nullopt;
    return Move::drop(t, to);
  }
  const Square from{digit(0), digit(1)};
  // Catches a zero origin rank, as in "70760".
  if (!from.valid()) return std::nullopt;
  return Move::boardMove(from, to, digit(4) == 1);
}

const char* japaneseName(PieceType t) {
  static const char* const kNames[kPieceTypeCount] = {"",   "歩", "香",   "桂",   "銀",   "金", "角", "飛",
                                                      "玉", "と", "成香", "成桂", "成銀", "馬", "龍"};
  return t >= NoPieceType && t < kPieceTypeCount ? kNames[t] : "";
}

}  // namespace shogi
