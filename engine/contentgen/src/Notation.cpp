/*
 * Turns numbers, squares, pieces and moves into Japanese shogi notation. Only kanjiNumber builds
 * its text here; the other functions hand over to the notation namespace.
 */
#include "contentgen/Notation.h"

#include "model/Notation.h"

namespace velmora::contentgen {

namespace {

const char* const kKanjiDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

}  // namespace

std::string fullWidthNumber(int n) { return notation::fullWidthNumber(n); }

// Works up to 99, the last number the digit table can index; zero and below give an empty string.
// A leading one is dropped and a zero unit adds nothing: 15 gives 十五, 20 gives 二十.
std::string kanjiNumber(int n) {
  if (n <= 0) return "";
  if (n < 10) return kKanjiDigits[n];
  std::string s = n / 10 > 1 ? kKanjiDigits[n / 10] : "";
  return s + "十" + kKanjiDigits[n % 10];
}

std::string squareName(int file, int rank) { return notation::squareName(file, rank); }

std::string kindName(int kind, bool promoted) { return notation::kindName(kind, promoted); }

// The rules live with the app's notation; this only reads the shogi core's
// position into the facts they need, so the tables and the board screen agree.
std::string moveNotation(const Position& before, const Move& m, int side, int prevTo) {
  notation::MoveFacts facts;
  facts.side = side;
  const Square to = m.to();
  facts.toFile = to.file;
  facts.toRank = to.rank;
  facts.sameSquare = prevTo == target(m);
  shogi::PieceType type = m.dropped();
  if (m.isDrop()) {
    facts.drop = true;
    facts.kind = dropKind(m);
  } else {
    // The piece has to be read from the position before the move, while it still stands on its
    // origin square.
    const Piece mover = before.pieceAt(m.from());
    type = mover.type;
    facts.kind = kindOf(mover);
    facts.promoted = isPromoted(mover);
    facts.fromFile = m.from().file;
    facts.fromRank = m.from().rank;
    facts.promotes = m.promote();
  }
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece p = pieceAt(before, f, r);
      if (p.empty() || sideOf(p) != side || p.type != type) continue;
      const Square at{f, r};
      // The square test lists the moving piece itself too, while a drop lists only pieces already
      // on the board that reach the square.
      if ((!m.isDrop() && at == m.from()) || before.reaches(at, to)) facts.rivals.emplace_back(f, r);
    }
  return notation::moveNotation(facts);
}

}  // namespace velmora::contentgen
