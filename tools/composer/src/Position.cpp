/*
 * Keeps a diagram as 81 cells, two hands and the king's square, and converts it to and from SFEN
 * and move notation. Reading SFEN and playing a move both end in rehash, while put and clear leave
 * the hashes untouched, so code that edits the board or hands directly has to call rehash before
 * using them. Attack tests read direction masks from tables built on first use. The legality test
 * does its own counting first and asks the rules library last, through the SFEN text.
 */
#include "composer/Position.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "tsume/tsume.h"

namespace velmora::composer {

// Direction 0 points to lower ranks, the attacker's forward. Odd directions are diagonal, and d
// and (d + 4) & 7 are opposite; the masks and the mirroring below depend on this numbering.
const int kDirFile[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kDirRank[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

namespace {

// Indexed by base kind, with slot 0 unused. Board and both hands together must match exactly, so
// pieces the attacker lacks have to be in the defender's hand.
constexpr int kTotals[8] = {0, 18, 4, 4, 4, 4, 2, 2};

struct Tables {
  int stepTo[81][8];
  // First index is the side, second the kind; bit d is set when the piece moves in direction d.
  // Knights have no bits here because their jump fits none of the eight directions.
  std::uint8_t absStep[2][16];
  std::uint8_t absSlide[2][16];
  std::uint64_t zBoard[32][81];
  std::uint64_t zHand[2][8];
  Tables() {
    for (int s = 0; s < 81; ++s)
      for (int d = 0; d < 8; ++d) {
        int f = fileOf(s) + kDirFile[d], r = rankOf(s) + kDirRank[d];
        // -1 marks the edge, so a walk has to stop there before using the value as an index.
        stepTo[s][d] = (f < 1 || f > 9 || r < 1 || r > 9) ? -1 : sq(f, r);
      }
    auto bits = [](std::initializer_list<int> l) {
      std::uint8_t b = 0;
      for (int d : l) b |= std::uint8_t(1u << d);
      return b;
    };
    std::uint8_t step[16] = {}, slide[16] = {};
    // Masks are written from the attacker's view: forward, both forward diagonals, both sides and
    // straight back give 0xd7. The defender's are derived below.
    const std::uint8_t gold = bits({0, 1, 7, 2, 6, 4});
    step[kPawn] = bits({0});
    slide[kLance] = bits({0});
    step[kSilver] = bits({0, 1, 7, 3, 5});
    step[kGold] = step[kProPawn] = step[kProLance] = step[kProKnight] = step[kProSilver] = gold;
    slide[kRook] = bits({0, 2, 4, 6});
    slide[kBishop] = bits({1, 3, 5, 7});
    step[kKing] = 0xff;
    slide[kDragon] = bits({0, 2, 4, 6});
    step[kDragon] = bits({1, 3, 5, 7});
    slide[kHorse] = bits({1, 3, 5, 7});
    step[kHorse] = bits({0, 2, 4, 6});
    for (int k = 0; k < 16; ++k) {
      absStep[0][k] = step[k];
      absSlide[0][k] = slide[k];
      std::uint8_t ms = 0, ml = 0;
      for (int d = 0; d < 8; ++d) {
        // Direction 1 becomes 11 & 7 = 3, the same file step with the rank step reversed, while
        // the sideways 2 and 6 map to themselves. Starting from 12 rather than 4 keeps the
        // difference positive.
        int m = (12 - d) & 7;  // mirror across ranks
        if (step[k] & (1u << d)) ms |= std::uint8_t(1u << m);
        if (slide[k] & (1u << d)) ml |= std::uint8_t(1u << m);
      }
      absStep[1][k] = ms;
      absSlide[1][k] = ml;
    }
    // The start value is fixed, so each run draws the same keys. The board table is filled before
    // the hands, and changing that order would change the hashes.
    std::uint64_t x = 0x9e3779b97f4a7c15ull;
    auto next = [&x]() {
      x += 0x9e3779b97f4a7c15ull;
      std::uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      return z ^ (z >> 31);
    };
    for (auto& row : zBoard)
      for (auto& v : row) v = next();
    for (auto& row : zHand)
      for (auto& v : row) v = next();
  }
};

const Tables& T() {
  static const Tables t;
  return t;
}

// True when an unpromoted piece on this rank could never move again. The attacker advances towards
// rank 1, the defender towards rank 9.
bool dead(int kind, int side, int rank) {
  if (side == kAttacker) {
    if (kind == kPawn || kind == kLance) return rank == 1;
    if (kind == kKnight) return rank <= 2;
  } else {
    if (kind == kPawn || kind == kLance) return rank == 9;
    if (kind == kKnight) return rank >= 8;
  }
  return false;
}

// Gives the direction from one square to another, or -1 when they are equal or share no line. In
// the -1 case dist is not written, so test the result first.
int dirBetween(int from, int to, int& dist) {
  int df = fileOf(to) - fileOf(from), dr = rankOf(to) - rankOf(from);
  if (df == 0 && dr == 0) return -1;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return -1;
  int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  dist = std::max(std::abs(df), std::abs(dr));
  for (int d = 0; d < 8; ++d)
    if (kDirFile[d] == sf && kDirRank[d] == sr) return d;
  return -1;
}

}  // namespace

int step(int s, int dir) { return T().stepTo[s][dir]; }

bool canPromote(int kind) {
  return kind == kPawn || kind == kLance || kind == kKnight || kind == kSilver || kind == kRook || kind == kBishop;
}
// Promoted kinds lie 8 above their base: a rook, 6, becomes 14, and baseKind takes the 8 off
// again. The king is 8 itself, which is why the tests below use > 8.
int promoted(int kind) { return canPromote(kind) ? kind + 8 : kind; }
int baseKind(int kind) { return kind > 8 ? kind - 8 : kind; }
bool isPromoted(int kind) { return kind > 8; }

// Tells whether a piece of this kind and side would attack the target from the given square.
// Neither end square is looked up on the board, so it also works for a piece that is not standing
// there.
bool pieceAttacks(const Position& p, int kind, int side, int from, int to) {
  if (kind == kKnight) {
    int fr = side == kAttacker ? -2 : 2;
    return std::abs(fileOf(to) - fileOf(from)) == 1 && rankOf(to) - rankOf(from) == fr;
  }
  int dist = 0;
  int d = dirBetween(from, to, dist);
  if (d < 0) return false;
  const auto& t = T();
  // Nothing can stand between neighbouring squares, so a step and a slide count alike.
  if (dist == 1) return ((t.absStep[side][kind] | t.absSlide[side][kind]) >> d) & 1;
  if (!((t.absSlide[side][kind] >> d) & 1)) return false;
  // Only the squares strictly between are tested. The walk cannot leave the board, because the
  // target lies on this line.
  for (int s = step(from, d); s != to; s = step(s, d))
    if (p.board[s]) return false;
  return true;
}

void Position::rehash() {
  const auto& t = T();
  std::uint64_t h = 0;
  for (int s = 0; s < 81; ++s)
    if (board[s]) h ^= t.zBoard[board[s]][s];
  // Hands are summed rather than xored, so two pawns add twice the pawn key and remain distinct
  // from none. The sum is kept apart from the board hash.
  std::uint64_t hh = 0;
  for (int side = 0; side < 2; ++side)
    for (int k = 1; k <= 7; ++k) hh += t.zHand[side][k] * hand[side][k];
  hash = h;
  hhash = hh;
}

void Position::put(int s, int kind, int side) {
  board[s] = cell(kind, side);
  if (kind == kKing) ksq = s;
}

void Position::clear(int s) {
  // The cell must be examined before it is emptied, or the king's square would go stale.
  if (board[s] && kindOf(board[s]) == kKing) ksq = -1;
  board[s] = 0;
}

void Position::play(const Move& m, int side) {
  if (m.isDrop()) {
    // The count is not tested, so the side must hold the piece.
    hand[side][m.drop]--;
    put(m.to, m.drop, side);
  } else {
    std::uint8_t pc = board[m.from];
    // The captured piece has to be read before put overwrites it. It enters the hand unpromoted:
    // taking a と adds a pawn.
    if (board[m.to]) hand[side][baseKind(kindOf(board[m.to]))]++;
    board[m.from] = 0;
    put(m.to, m.promo ? promoted(kindOf(pc)) : kindOf(pc), side);
  }
  rehash();
}

int Position::handTotal(int side) const {
  int n = 0;
  for (int k = 1; k <= 7; ++k) n += hand[side][k];
  return n;
}

// Counts what the attacker holds plus the board without kings; the defender's hand is not
// included.
int Position::pieceCount() const {
  int n = handTotal(kAttacker);
  for (int s = 0; s < 81; ++s)
    if (board[s] && kindOf(board[s]) != kKing) ++n;
  return n;
}

// Returns true when the diagram is legal. Otherwise it returns false and, if why is given, stores
// the first reason found.
bool Position::legalProblem(std::string* why) const {
  auto fail = [why](const char* w) {
    if (why) *why = w;
    return false;
  };
  int kings = 0;
  int count[8] = {};
  for (int s = 0; s < 81; ++s) {
    std::uint8_t c = board[s];
    if (!c) continue;
    int k = kindOf(c), side = sideOf(c);
    if (k == kKing) {
      if (side != kDefender) return fail("attacker king");
      ++kings;
      continue;
    }
    count[baseKind(k)]++;
    if (dead(k, side, rankOf(s))) return fail("dead piece");
  }
  if (kings != 1 || ksq < 0) return fail("king count");
  for (int side = 0; side < 2; ++side)
    for (int f = 1; f <= 9; ++f) {
      int n = 0;
      // The comparison adds 0 or 1 and matches unpromoted pawns alone, so a と may share a file
      // with a pawn.
      for (int r = 1; r <= 9; ++r) n += board[sq(f, r)] == cell(kPawn, side);
      if (n > 1) return fail("double pawn");
    }
  for (int k = 1; k <= 7; ++k)
    if (count[k] + hand[0][k] + hand[1][k] != kTotals[k]) return fail("piece totals");
  // Whether the king already stands in check is the rules library's to judge.
  std::optional<tsume::Position> rules = tsume::Position::fromSfenGeneral(sfen(), nullptr);
  if (!rules || rules->inCheck(tsume::White)) return fail("defender in check");
  return true;
}

// ---- text forms ----

char usiLetter(int kind) {
  static const char* letters = "?PLNSGRBK";
  return letters[baseKind(kind)];
}

std::string kindName(int kind) {
  switch (kind) {
    case kPawn:
      return "歩";
    case kLance:
      return "香";
    case kKnight:
      return "桂";
    case kSilver:
      return "銀";
    case kGold:
      return "金";
    case kRook:
      return "飛";
    case kBishop:
      return "角";
    case kKing:
      return "玉";
    case kProPawn:
      return "と";
    case kProLance:
      return "成香";
    case kProKnight:
      return "成桂";
    case kProSilver:
      return "成銀";
    case kDragon:
      return "龍";
    case kHorse:
      return "馬";
    default:
      return "?";
  }
}

namespace {
int kindFromLetter(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'P':
      return kPawn;
    case 'L':
      return kLance;
    case 'N':
      return kKnight;
    case 'S':
      return kSilver;
    case 'G':
      return kGold;
    case 'R':
      return kRook;
    case 'B':
      return kBishop;
    case 'K':
      return kKing;
    default:
      return 0;
  }
}
}  // namespace

// Reads board, side and hands into this object, clearing it first, so a failed parse leaves it
// partly filled. Text after the hands, such as the move number, is not examined.
bool Position::fromSfen(const std::string& text) {
  board.fill(0);
  for (auto& h : hand) h.fill(0);
  ksq = -1;
  std::size_t i = 0;
  // Files run from 9 down, and a finished rank leaves 0. In 4k4 the first digit brings file to 5,
  // the king lands there, and the last 4 takes file from 4 to 0.
  int rank = 1, file = 9;
  bool plus = false;
  for (; i < text.size() && text[i] != ' '; ++i) {
    char c = text[i];
    if (c == '/') {
      if (file != 0) return false;
      ++rank;
      file = 9;
      continue;
    }
    if (c == '+') {
      plus = true;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      file -= c - '0';
      if (file < 0) return false;
      continue;
    }
    int k = kindFromLetter(c);
    if (!k || file < 1 || rank > 9) return false;
    if (plus) {
      if (!canPromote(k)) return false;
      k = promoted(k);
      plus = false;
    }
    int side = std::isupper(static_cast<unsigned char>(c)) ? kAttacker : kDefender;
    if (k == kKing && side == kAttacker) return false;
    if (k == kKing && ksq >= 0) return false;
    put(sq(file, rank), k, side);
    --file;
  }
  if (rank != 9 || file != 0) return false;
  // Accepts only the attacker to move, and needs at least one character after the side.
  if (i + 2 >= text.size() || text[i + 1] != 'b') return false;
  i += 3;
  if (i < text.size() && text[i] == '-') {
    ++i;
  } else {
    int n = 0;
    for (; i < text.size() && text[i] != ' '; ++i) {
      char c = text[i];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        // Digits build up a count for the next letter: 18p gives 1, then 18. A letter without a
        // count means one piece.
        n = n * 10 + (c - '0');
        continue;
      }
      int k = kindFromLetter(c);
      if (!k || k == kKing) return false;
      int side = std::isupper(static_cast<unsigned char>(c)) ? kAttacker : kDefender;
      hand[side][k] = std::uint8_t(hand[side][k] + (n ? n : 1));
      n = 0;
    }
  }
  rehash();
  return ksq >= 0;
}

std::string Position::sfen() const {
  std::string s;
  for (int r = 1; r <= 9; ++r) {
    int empty = 0;
    for (int f = 9; f >= 1; --f) {
      std::uint8_t c = board[sq(f, r)];
      if (!c) {
        ++empty;
        continue;
      }
      // The run of empty squares must be written before the piece that ends it. It is 9 at most,
      // so one digit is enough.
      if (empty) s += char('0' + empty), empty = 0;
      int k = kindOf(c);
      if (isPromoted(k)) s += '+';
      char l = usiLetter(k);
      s += sideOf(c) == kAttacker ? l : char(std::tolower(static_cast<unsigned char>(l)));
    }
    if (empty) s += char('0' + empty);
    if (r < 9) s += '/';
  }
  s += " b ";
  std::string h;
  static const int order[7] = {kRook, kBishop, kGold, kSilver, kKnight, kLance, kPawn};
  for (int side = 0; side < 2; ++side)
    for (int k : order) {
      int n = hand[side][k];
      if (!n) continue;
      if (n > 1) h += std::to_string(n);
      char l = usiLetter(k);
      h += side == kAttacker ? l : char(std::tolower(static_cast<unsigned char>(l)));
    }
  s += h.empty() ? "-" : h;
  s += " 1";
  return s;
}

// Squares are a file digit and a rank letter, so file 7, rank 7 is 7g. Drops use the capital
// letter for both sides, as in P*5e.
std::string Position::usi(const Move& m) const {
  std::string s;
  auto square = [](int x) {
    std::string t;
    t += char('0' + fileOf(x));
    t += char('a' + rankOf(x) - 1);
    return t;
  };
  if (m.isDrop()) {
    s += usiLetter(m.drop);
    s += '*';
  } else {
    s += square(m.from);
  }
  s += square(m.to);
  if (m.promo) s += '+';
  return s;
}

// Checks the notation alone, not whether the move is possible here. On failure m may already be
// partly filled.
bool Position::parseUsi(const std::string& t, Move& m) const {
  m = Move{};
  auto square = [](char f, char r) {
    if (f < '1' || f > '9' || r < 'a' || r > 'i') return -1;
    return sq(f - '0', r - 'a' + 1);
  };
  if (t.size() >= 4 && t[1] == '*') {
    int k = kindFromLetter(t[0]);
    int to = square(t[2], t[3]);
    if (!k || k == kKing || to < 0) return false;
    // 81 is one past the last square and stands for the missing origin of a drop.
    m.from = 81;
    m.drop = std::uint8_t(k);
    m.to = std::uint8_t(to);
    return t.size() == 4;
  }
  if (t.size() < 4) return false;
  int from = square(t[0], t[1]), to = square(t[2], t[3]);
  if (from < 0 || to < 0) return false;
  m.from = std::uint8_t(from);
  m.to = std::uint8_t(to);
  if (t.size() == 5) {
    if (t[4] != '+') return false;
    m.promo = 1;
  } else if (t.size() != 4) {
    return false;
  }
  return true;
}

// Gives five digits: origin, target, promotion. A drop starts with 0, which no file uses, followed
// by the kind: 7g7f is 77760 and a pawn dropped on 5e is 01550.
std::string Position::moveCode(const Move& m) {
  std::string s;
  if (m.isDrop()) {
    s += '0';
    s += char('0' + m.drop);
  } else {
    s += char('0' + fileOf(m.from));
    s += char('0' + rankOf(m.from));
  }
  s += char('0' + fileOf(m.to));
  s += char('0' + rankOf(m.to));
  s += m.promo ? '1' : '0';
  return s;
}

}  // namespace velmora::composer
