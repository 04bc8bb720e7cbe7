/*
 * Holds the board model: move codes, piece kinds, applying moves, reach and check tests, and SFEN
 * text in both directions. Kinds run from 1 to 8 in the order of kSfenLetters, and kind 0 stands
 * for an empty square or an unknown number. Moves are parsed by parseMoveCode and then carried out
 * by apply, which trusts its caller about legality; reaches and attackerChecks answer questions
 * about the board without changing it.
 */
#include "contentgen/Position.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace velmora::contentgen {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// The index is the kind, so the order must match kindOfNumber: P is 1, K is 8. The space at 0
// keeps the letters aligned.
constexpr const char* kSfenLetters = " PLNSGRBK";

// Accepts six steps: straight ahead, both forward diagonals, both sideways and straight back. The
// two backward diagonals are refused.
bool goldStep(int dx, int dy, int fwd) {
  // dy measured toward the mover's forward direction is fwd.
  if (dx == 0 && dy == fwd) return true;
  if ((dx == 1 || dx == -1) && dy == fwd) return true;
  if ((dx == 1 || dx == -1) && dy == 0) return true;
  if (dx == 0 && dy == -fwd) return true;
  return false;
}

}  // namespace

std::string Move::code() const {
  std::string s;
  s += char('0' + fromFile);
  s += char('0' + fromRank);
  s += char('0' + toFile);
  s += char('0' + toRank);
  s += promote ? '1' : '0';
  return s;
}

// Reads from-file, from-rank, to-file, to-rank and promotion flag, so "77761" is 7-7 to 7-6 with
// promotion. In a drop the from-rank place holds the kind, which must be 1 to 7, and the flag must
// be 0. Only the form is checked; whether the move fits a board is left to the caller.
std::optional<Move> parseMoveCode(const std::string& code) {
  if (code.size() != 5) return std::nullopt;
  for (char c : code)
    if (c < '0' || c > '9') return std::nullopt;
  Move m{code[0] - '0', code[1] - '0', code[2] - '0', code[3] - '0', code[4] == '1'};
  if (code[4] != '0' && code[4] != '1') return std::nullopt;
  if (m.toFile < 1 || m.toRank < 1) return std::nullopt;
  if (m.isDrop()) {
    if (m.fromRank < 1 || m.fromRank > 7 || m.promote) return std::nullopt;
  } else if (m.fromRank < 1) {
    return std::nullopt;
  }
  return m;
}

// The ranges hold 18, 4, 4, 4, 4, 2, 2 and 1 pieces, 39 in total: a full shogi set with a single
// king. Number 20 is thus kind 2, and numbers outside 1 to 39 give 0.
int kindOfNumber(int n) {
  if (n >= 1 && n <= 18) return 1;
  if (n >= 19 && n <= 22) return 2;
  if (n >= 23 && n <= 26) return 3;
  if (n >= 27 && n <= 30) return 4;
  if (n >= 31 && n <= 34) return 5;
  if (n == 35 || n == 36) return 6;
  if (n == 37 || n == 38) return 7;
  if (n == 39) return 8;
  return 0;
}

// Kind 5 (gold) and kind 8 (king) have no promoted form.
bool canPromoteKind(int kind) { return kind >= 1 && kind <= 7 && kind != 5; }

// Returns the captured piece as it stood, with its side and promotion, or an empty piece. The hand
// counts kinds only, so a captured promoted piece goes back to its basic kind there; a captured
// king is not added.
Piece Position::apply(const Move& m, int side) {
  Piece captured;
  Piece& dst = at(m.toFile, m.toRank);
  if (!dst.empty()) {
    captured = dst;
    if (captured.kind != 8) hand(side, captured.kind) += 1;
  }
  if (m.isDrop()) {
    hand(side, m.dropKind()) -= 1;
    dst = Piece{m.dropKind(), side, false};
  } else {
    Piece mover = at(m.fromFile, m.fromRank);
    at(m.fromFile, m.fromRank) = Piece{};
    if (m.promote) mover.promoted = true;
    dst = mover;
  }
  return captured;
}

// Tests movement and blocking pieces only. It does not look at what stands on the target, so a
// piece also reaches a square held by its own side, and it does not ask whether the move exposes a
// king.
bool Position::reaches(int ff, int fr, int tf, int tr) const {
  const Piece& p = at(ff, fr);
  if (p.empty()) return false;
  if (tf < 1 || tf > 9 || tr < 1 || tr > 9) return false;
  if (ff == tf && fr == tr) return false;
  const int fwd = p.side == kAttacker ? -1 : 1;
  const int dx = tf - ff;
  const int dy = tr - fr;
  // Looks at the squares strictly between origin and target. The target must lie on a rank, file
  // or diagonal, otherwise the walk would step past it and not stop; each caller therefore tests
  // the shape first and relies on && to skip this call.
  auto clear = [&] {
    const int sx = sign(dx), sy = sign(dy);
    int x = ff + sx, y = fr + sy;
    while (x != tf || y != tr) {
      if (!at(x, y).empty()) return false;
      x += sx;
      y += sy;
    }
    return true;
  };
  const bool neighbour = std::abs(dx) <= 1 && std::abs(dy) <= 1;
  // Must come before the switch: promoted pieces of kinds 1 to 4 lose their own move and step like
  // a gold, while promoted kinds 6 and 7 keep theirs and gain the neighbouring squares.
  if (p.promoted && p.kind <= 4) return goldStep(dx, dy, fwd);
  switch (p.kind) {
    case 1:
      return dx == 0 && dy == fwd;
    case 2:
      return dx == 0 && sign(dy) == fwd && clear();
    case 3:
      return std::abs(dx) == 1 && dy == 2 * fwd;
    case 4:
      return (std::abs(dx) <= 1 && dy == fwd) || (std::abs(dx) == 1 && dy == -fwd);
    case 5:
      return goldStep(dx, dy, fwd);
    case 6:
      if (p.promoted && neighbour) return true;
      return (dx == 0 || dy == 0) && clear();
    case 7:
      if (p.promoted && neighbour) return true;
      return std::abs(dx) == std::abs(dy) && clear();
    case 8:
      return neighbour;
    default:
      return false;
  }
}

std::optional<std::pair<int, int>> Position::defenderKing() const {
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r)
      if (at(f, r).kind == 8 && at(f, r).side == kDefender) return std::make_pair(f, r);
  return std::nullopt;
}

// Without a defender king there is nothing to check, so the answer is false.
bool Position::attackerChecks() const {
  auto k = defenderKing();
  if (!k) return false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r)
      if (at(f, r).side == kAttacker && !at(f, r).empty() && reaches(f, r, k->first, k->second)) return true;
  return false;
}

int Position::boardCount() const {
  int n = 0;
  for (const Piece& p : sq_) n += p.empty() ? 0 : 1;
  return n;
}

int Position::handCount(int side) const {
  int n = 0;
  for (int k = 1; k <= 7; ++k) n += hand_[side][k];
  return n;
}

// Writes ranks 1 to 9, each from file 9 down to file 1, with runs of empty squares as a digit: a
// lone defender king on file 5 gives "4k4". Attacker pieces are upper case. A hand of two golds
// and a pawn becomes "2GP", an empty one "-".
std::string Position::sfen(int sideToMove, bool withDefenderHand) const {
  std::ostringstream out;
  for (int r = 1; r <= 9; ++r) {
    int empties = 0;
    for (int f = 9; f >= 1; --f) {
      const Piece& p = at(f, r);
      if (p.empty()) {
        ++empties;
        continue;
      }
      if (empties) out << empties;
      empties = 0;
      if (p.promoted) out << '+';
      char c = kSfenLetters[p.kind];
      out << char(p.side == kAttacker ? c : std::tolower(c));
    }
    if (empties) out << empties;
    if (r < 9) out << '/';
  }
  out << (sideToMove == kAttacker ? " b " : " w ");
  std::string hands;
  // Customary order: rook, bishop, gold, silver, knight, lance, pawn.
  static constexpr int order[] = {6, 7, 5, 4, 3, 2, 1};
  for (int side = 0; side < (withDefenderHand ? 2 : 1); ++side)
    for (int k : order) {
      int n = hand_[side][k];
      if (n <= 0) continue;
      if (n > 1) hands += std::to_string(n);
      char c = kSfenLetters[k];
      hands += char(side == kAttacker ? c : std::tolower(c));
    }
  out << (hands.empty() ? "-" : hands) << " 1";
  return out.str();
}

// Reads board, turn and hands; the turn is not used, and a missing hands field counts as empty. On
// failure error, if given, receives the reason.
std::optional<Position> Position::fromSfen(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Position> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::istringstream in(text);
  std::string board, turn, hands;
  in >> board >> turn >> hands;
  if (board.empty()) return fail("empty SFEN");
  Position pos;
  // file is the next square to fill and reaches 0 once nine are covered. "4k4" takes it from 9 to
  // 5, puts the king there, moves to 4 and ends at 0.
  int rank = 1, file = 9;
  bool promoted = false;
  for (char c : board) {
    if (c == '/') {
      if (file != 0) return fail("short rank in SFEN");
      ++rank;
      file = 9;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      file -= c - '0';
      if (file < 0) return fail("long rank in SFEN");
      continue;
    }
    if (c == '+') {
      promoted = true;
      continue;
    }
    const char up = char(std::toupper(static_cast<unsigned char>(c)));
    int kind = 0;
    for (int k = 1; k <= 8; ++k)
      if (kSfenLetters[k] == up) kind = k;
    if (kind == 0 || file < 1 || rank > 9) return fail(std::string("bad SFEN piece ") + c);
    if (promoted && !canPromoteKind(kind)) return fail("promoted piece that cannot promote");
    pos.at(file, rank) = Piece{kind, std::isupper(static_cast<unsigned char>(c)) ? kAttacker : kDefender, promoted};
    promoted = false;
    --file;
  }
  if (rank != 9 || file != 0) return fail("SFEN board is not 9x9");
  if (!hands.empty() && hands != "-") {
    int count = 0;
    for (char c : hands) {
      if (std::isdigit(static_cast<unsigned char>(c))) {
        // Digits build up a number, so "18P" gives 1, then 18, and adds 18 pawns. A letter with no
        // number before it counts as one.
        count = count * 10 + (c - '0');
        continue;
      }
      const char up = char(std::toupper(static_cast<unsigned char>(c)));
      int kind = 0;
      for (int k = 1; k <= 7; ++k)
        if (kSfenLetters[k] == up) kind = k;
      if (kind == 0) return fail(std::string("bad SFEN hand piece ") + c);
      pos.hand(std::isupper(static_cast<unsigned char>(c)) ? kAttacker : kDefender, kind) += count ? count : 1;
      count = 0;
    }
  }
  return pos;
}

}  // namespace velmora::contentgen
