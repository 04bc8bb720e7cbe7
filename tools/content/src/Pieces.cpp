/*
 * Tracks 39 numbered pieces as four-character codes (file, rank, side, and '2' for promoted or '1'
 * for not) and converts them to and from CSV text and a Position. A piece's kind follows from its
 * number, not from its code, so numbers must stay fixed while play rewrites the codes. Fill the
 * codes with assign or fromCsv before calling play. defenderDropNeeds works out beforehand, from
 * the answer lines, how many pieces of each kind the defender must have ready to drop.
 */
#include "contentgen/Pieces.h"

#include <algorithm>

namespace velmora::contentgen {

namespace {

std::string codeOf(int file, int rank, int side, bool promoted) {
  std::string s;
  s += char('0' + file);
  s += char('0' + rank);
  s += char('0' + side);
  s += promoted ? '2' : '1';
  return s;
}

// A hand code with the kind digit in the rank place: "0" kind side "1".
std::string handCode(int kind, int side) {
  std::string s = "0001";
  s[1] = char('0' + kind);
  s[2] = char('0' + side);
  return s;
}

}  // namespace

// Hands out numbers kind by kind: first to the board, file by file, then to the attacker's hand,
// and the rest to the defender. A false return can leave the codes partly filled, so they must not
// be used after a failure.
bool PieceCodes::assign(const Position& start, const std::array<int, 9>& dropKinds, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  codes_.fill("");
  std::array<int, 9> next{};
  for (int k = 1; k <= 8; ++k) next[k] = kKindFirstNumber[k];
  auto take = [&](int kind) -> int {
    if (next[kind] >= kKindFirstNumber[kind] + kKindTotal[kind]) return 0;
    // Returning 0 for a used-up kind works as "none" because piece numbers start at 1.
    return next[kind]++;
  };
  bool king = false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece& p = start.at(f, r);
      if (p.empty()) continue;
      if (p.kind == 8) {
        if (p.side != kDefender) return fail("the attacker may hold no king");
        if (king) return fail("two defender kings");
        king = true;
      }
      int n = take(p.kind);
      if (!n) return fail("too many pieces of kind " + std::to_string(p.kind));
      codes_[n] = codeOf(f, r, p.side, p.promoted);
    }
  if (!king) return fail("no defender king on the board");
  for (int k = 1; k <= 7; ++k)
    for (int i = 0; i < start.hand(kAttacker, k); ++i) {
      int n = take(k);
      if (!n) return fail("too many pieces of kind " + std::to_string(k));
      codes_[n] = "0001";
    }
  for (int k = 1; k <= 7; ++k) {
    int marked = 0;
    while (int n = take(k)) {
      // Only as many spare pieces as the defender has to drop carry their kind digit, for example
      // "0311" for kind 3. The others get "0011", which the defender's drop lookup in play cannot
      // match.
      codes_[n] = marked < dropKinds[k] ? handCode(k, kDefender) : "0011";
      ++marked;
    }
    if (marked < dropKinds[k])
      return fail("the defender drops more pieces of kind " + std::to_string(k) + " than remain");
  }
  return true;
}

// Expects exactly 39 codes, each followed by an underscore, the last one too: 39 times 5 is 195
// characters. Only lengths are checked here, not the digits inside a code.
bool PieceCodes::fromCsv(const std::string& csv, std::string* error) {
  codes_.fill("");
  size_t pos = 0;
  for (int n = 1; n <= 39; ++n) {
    size_t us = csv.find('_', pos);
    if (us == std::string::npos || us - pos != 4) {
      if (error) *error = "bad position CSV at km" + std::to_string(n);
      return false;
    }
    codes_[n] = csv.substr(pos, 4);
    pos = us + 1;
  }
  if (pos != csv.size()) {
    if (error) *error = "position CSV longer than 39 codes";
    return false;
  }
  return true;
}

// Returns the piece number, or 0 when nothing matches. File '0' searches the hand codes, where the
// rank place holds a kind digit or '0'.
int PieceCodes::findOnSquare(char file, char rank, int side) const {
  for (int n = 1; n <= 39; ++n) {
    const std::string& c = codes_[n];
    if (c.size() == 4 && c[0] == file && c[1] == rank && c[2] - '0' == side) return n;
  }
  return 0;
}

// Tests for refusal all come before the first write to codes_, so a failed call leaves the
// position as it was. How pieces move is not tested.
bool PieceCodes::play(const std::string& moveCode, int side, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  auto m = parseMoveCode(moveCode);
  if (!m) return fail("bad move code " + moveCode);
  int mover = 0;
  if (m->isDrop()) {
    if (side == kDefender) {
      // The app looks the piece up by its square key "0" + kind.
      mover = findOnSquare('0', char('0' + m->dropKind()), kDefender);
    } else {
      // The rank place is ignored for the attacker, since hand pieces read "0001" from assign but
      // "0401", say, after capturing a piece of kind 4.
      for (int n = 1; n <= 39 && !mover; ++n)
        if (codes_[n][0] == '0' && codes_[n][2] == '0' && kindOfNumber(n) == m->dropKind()) mover = n;
    }
    if (!mover) return fail("no piece in hand for the drop " + moveCode);
  } else {
    mover = findOnSquare(char('0' + m->fromFile), char('0' + m->fromRank), side);
    if (!mover) return fail("no piece to move for " + moveCode);
  }
  const char tf = char('0' + m->toFile), tr = char('0' + m->toRank);
  int victim = findOnSquare(tf, tr, 1 - side);
  if (int own = findOnSquare(tf, tr, side)) {
    (void)own;
    return fail("target square held by the mover's side in " + moveCode);
  }
  if (victim) {
    if (kindOfNumber(victim) == 8) return fail("capture of the king in " + moveCode);
    if (m->isDrop()) return fail("drop onto an occupied square in " + moveCode);
    codes_[victim] = handCode(kindOfNumber(victim), side);
  }
  // A promoted piece stays promoted when it moves on; a dropped piece lands unpromoted whatever
  // its code said.
  const bool promoted = m->promote || (!m->isDrop() && codes_[mover][3] == '2');
  codes_[mover] = codeOf(m->toFile, m->toRank, side, promoted);
  return true;
}

std::string PieceCodes::csv() const {
  std::string s;
  s.reserve(195);
  for (int n = 1; n <= 39; ++n) s += codes_[n] + "_";
  return s;
}

Position PieceCodes::position() const {
  Position pos;
  for (int n = 1; n <= 39; ++n) {
    const std::string& c = codes_[n];
    if (c.size() != 4) continue;
    const int side = c[2] - '0';
    if (c[0] == '0') {
      // Only the attacker's hand is real; the defender's holds every unused piece.
      pos.hand(side, kindOfNumber(n)) += 1;
    } else {
      pos.at(c[0] - '0', c[1] - '0') = Piece{kindOfNumber(n), side, c[3] == '2'};
    }
  }
  return pos;
}

// For each kind, finds the highest running balance of defender drops minus defender captures in
// any line. Drop, capture, drop of one kind runs 1, 0, 1 and needs one piece, not two. Lines are
// alternatives, so the largest need counts, not the sum.
std::array<int, 9> defenderDropNeeds(const Position& start, const std::vector<std::vector<std::string>>& lines) {
  std::array<int, 9> need{};
  for (const auto& line : lines) {
    Position pos = start;
    std::array<int, 9> balance{};  // drops minus captures so far
    for (size_t i = 0; i < line.size(); ++i) {
      auto m = parseMoveCode(line[i]);
      if (!m) break;
      const int side = i % 2 == 0 ? kAttacker : kDefender;
      if (side == kDefender) {
        if (m->isDrop()) {
          balance[m->dropKind()] += 1;
          need[m->dropKind()] = std::max(need[m->dropKind()], balance[m->dropKind()]);
        } else if (!pos.at(m->toFile, m->toRank).empty()) {
          // The captured kind must be read before apply overwrites the square.
          balance[pos.at(m->toFile, m->toRank).kind] -= 1;
        }
      }
      pos.apply(*m, side);
    }
  }
  return need;
}

}  // namespace velmora::contentgen
