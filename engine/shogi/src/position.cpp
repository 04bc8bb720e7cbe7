// Board, move generation and the shogi rules the solver needs.
#include "shogi/shogi.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shogi/tables.h"

namespace shogi {

bool canPromote(PieceType t) { return (t >= Pawn && t <= Silver) || t == Bishop || t == Rook; }
bool slides(PieceType t) { return t == Lance || t == Bishop || t == Rook || t == Horse || t == Dragon; }
PieceType promoted(PieceType t) {
  if (t >= Pawn && t <= Silver) return PieceType(t + 8);
  if (t == Bishop) return Horse;
  if (t == Rook) return Dragon;
  return t;
}
PieceType unpromoted(PieceType t) {
  if (t >= ProPawn && t <= ProSilver) return PieceType(t - 8);
  if (t == Horse) return Bishop;
  if (t == Dragon) return Rook;
  return t;
}

Move Move::boardMove(Square from, Square to, bool promote) {
  return make(squareIndex(from.file, from.rank), squareIndex(to.file, to.rank), promote);
}
Move Move::drop(PieceType t, Square to) { return makeDrop(t, squareIndex(to.file, to.rank)); }

using namespace detail;

Position::Position() {
  board_.fill(kWall);
  for (int r = 1; r <= 9; ++r)
    for (int f = 1; f <= 9; ++f) board_[squareIndex(f, r)] = kEmpty;
}

void Position::addPiece(int idx, uint8_t code) {
  Color c = colorOf(code);
  pieces_[c].set(idx);
  if (tables().slide[code]) sliders_[c].set(idx);
  if (typeOf(code) == Pawn) ++pawns_[c][tables().file[idx]];
}

void Position::removePiece(int idx, uint8_t code) {
  Color c = colorOf(code);
  pieces_[c].reset(idx);
  sliders_[c].reset(idx);
  if (typeOf(code) == Pawn) --pawns_[c][tables().file[idx]];
}

void Position::place(int idx, uint8_t code) {
  const Tables& t = tables();
  if (board_[idx] != kEmpty) {
    boardKey_ ^= t.zobrist[idx][board_[idx]];
    boardSum_ -= t.zobrist[idx][board_[idx]];
    removePiece(idx, board_[idx]);
  }
  board_[idx] = code;
  if (code != kEmpty) {
    boardKey_ ^= t.zobrist[idx][code];
    boardSum_ += t.zobrist[idx][code];
    addPiece(idx, code);
    if (typeOf(code) == King) king_[colorOf(code)] = idx;
  }
}

Piece Position::pieceAt(Square s) const {
  if (!s.valid()) return {};
  uint8_t c = board_[squareIndex(s.file, s.rank)];
  if (c == kEmpty) return {};
  return {typeOf(c), colorOf(c)};
}

Square Position::kingSquare(Color c) const {
  if (!king_[c]) return {0, 0};
  return {fileOf(king_[c]), rankOf(king_[c])};
}

namespace {
// Calls f(square index) for each set member, lowest first; stops when f returns true.
template <class F>
inline bool forEachSquare(const std::array<uint64_t, 2>& w, F&& f) {
  static_assert(squareIndex(9, 9) < 128);
  for (int i = 0; i < 2; ++i)
    for (uint64_t b = w[i]; b; b &= b - 1)
      if (f(i * 64 + std::countr_zero(b))) return true;
  return false;
}
}  // namespace

// Does the slider on s reach idx along its line (the squares between empty)?
inline bool Position::slidesTo(int s, int idx) const {
  const Tables& t = tables();
  int d = t.align[s][idx];
  if (d < 0 || !(t.slide[board_[s]] >> d & 1)) return false;
  int p = s + kDirs[d];
  while (p != idx && board_[p] == kEmpty) p += kDirs[d];
  return p == idx;
}

bool Position::attacked(int idx, Color by) const {
  const Tables& t = tables();
  for (int k = 0; k < 8; ++k)
    if (t.reach[by][board_[idx + kDirs[k]]] >> (7 - k) & 1) return true;
  // Knights of `by` jump forward (for by): the attacker of idx stands two ranks behind it.
  int fwd = by == Black ? -kBoardWidth : kBoardWidth;
  uint8_t knight = makeCode(Knight, by);
  if (board_[idx - 2 * fwd - 1] == knight || board_[idx - 2 * fwd + 1] == knight) return true;
  return forEachSquare(sliders_[by].w, [&](int s) { return slidesTo(s, idx); });
}

int Position::attackerCount(int idx, Color by) const {
  // Piece by piece, as threats() looks at the king's square: one table look says whether the
  // piece attacks idx from next to it (or by a knight's jump) or may from further off along a
  // line, which is then walked.
  const Tables& t = tables();
  const int r = t.rank[idx] + 8, f = t.file[idx] + 8;
  int n = 0;
  forEachSquare(pieces_[by].w, [&](int p) {
    const uint8_t code = board_[p];
    const int dr = r - t.rank[p], df = f - t.file[p];
    n += (t.around[code][dr][df] >> 8 & 1) || (t.lineAround[code][dr][df] >> 8 & 1 && slidesTo(p, idx));
    return false;
  });
  return n;
}

int Position::attackers(int idx, Color by, int* out) const {
  const Tables& t = tables();
  // Bit k of `steps`: the neighbour in kDirs[k] attacks idx (gathered without branches); a slider
  // further off in that direction takes bit k of `slides` and its square.
  uint32_t steps = 0, slides = 0;
  for (int k = 0; k < 8; ++k) steps |= (uint32_t(t.reach[by][board_[idx + kDirs[k]]]) >> (7 - k) & 1) << k;
  int far[8];
  forEachSquare(sliders_[by].w, [&](int s) {
    if (slidesTo(s, idx)) {  // an adjacent one is found twice
      const int k = 7 - t.align[s][idx];
      far[k] = s;
      slides |= 1u << k;
    }
    return false;
  });
  int n = 0;
  for (uint32_t b = steps | slides; b; b &= b - 1) {
    const int k = std::countr_zero(b);
    out[n++] = slides >> k & 1 ? far[k] : idx + kDirs[k];
  }
  int fwd = by == Black ? -kBoardWidth : kBoardWidth;
  uint8_t knight = makeCode(Knight, by);
  for (int s : {idx - 2 * fwd - 1, idx - 2 * fwd + 1})
    if (board_[s] == knight) out[n++] = s;
  return n;
}

int Position::threats(int k, Color by, int* chk, uint8_t& around) const {
  const Tables& t = tables();
  uint32_t mask = 0;
  int n = 0;
  const int kr = t.rank[k], kf = t.file[k];
  forEachSquare(pieces_[by].w, [&](int p) {
    uint8_t code = board_[p];
    int dr = kr - t.rank[p], df = kf - t.file[p];
    uint32_t m = t.around[code][dr + 8][df + 8];
    // Slides of two squares or more (none for stepping pieces); the king's own square counts as
    // empty beyond it. (every checker counts: the king's own bit is never taken as known)
    for (uint32_t l = t.lineAround[code][dr + 8][df + 8] & ~((mask & 0xFF) | m); l; l &= l - 1) {
      int d = std::countr_zero(l);
      int s = d < 8 ? k + kDirs[d] : k;
      if (board_[s] == kWall) continue;
      int dd = t.align[p][s];
      int q = p + kDirs[dd];
      while (q != s && (board_[q] == kEmpty || q == k)) q += kDirs[dd];
      if (q == s) m |= 1u << d;
    }
    chk[n] = p;
    n += m >> 8 & 1;
    mask |= m;
    return false;
  });
  around = uint8_t(mask);
  return n;
}

bool Position::inCheck(Color c) const { return king_[c] && attacked(king_[c], opposite(c)); }

int Position::checkers(int* out, int max) const {
  Color us = side_;
  int k = king_[us];
  if (!k) return 0;
  int all[10];
  int n = std::min(attackers(k, opposite(us), all), max);
  std::copy(all, all + n, out);
  return n;
}

Piece Position::capturedBy(Move m) const {
  if (m.isDrop()) return {};
  uint8_t c = board_[m.toIndex()];
  if (c == kEmpty) return {};
  return {typeOf(c), colorOf(c)};
}

// Does a piece with code `code` standing on `from` attack `target`, treating `vacated` as empty?
static bool attacksSquare(const std::array<uint8_t, kBoardSize>& b, uint8_t code, int from, int target, int vacated) {
  const Tables& t = tables();
  int d = t.align[from][target];
  if (d >= 0) {
    if (from + kDirs[d] == target) return ((t.step[code] | t.slide[code]) >> d & 1) != 0;
    if (!(t.slide[code] >> d & 1)) return false;
    for (int s = from + kDirs[d]; s != target; s += kDirs[d])
      if (b[s] != kEmpty && s != vacated) return false;
    return true;
  }
  if (typeOf(code) == Knight) {
    int fwd = colorOf(code) == Black ? -kBoardWidth : kBoardWidth;
    return target == from + 2 * fwd - 1 || target == from + 2 * fwd + 1;
  }
  return false;
}

bool Position::givesCheck(Move m) const {
  Color us = side_;
  int k = king_[opposite(us)];
  if (!k) return false;
  int to = m.toIndex();
  if (m.isDrop()) return attacksSquare(board_, makeCode(m.dropped(), us), to, k, -1);
  int from = m.fromIndex();
  uint8_t code = board_[from];
  if (m.promote()) code = makeCode(promoted(typeOf(code)), us);
  if (attacksSquare(board_, code, to, k, from)) return true;
  // Discovered check: a slider of ours behind `from` on the line to the king.
  const Tables& t = tables();
  int d = t.align[k][from];
  if (d < 0) return false;
  for (int s = k + kDirs[d]; s != from; s += kDirs[d])
    if (board_[s] != kEmpty) return false;
  if (t.align[k][to] == d && t.align[to][from] == d) return false;  // still blocking, nearer the king
  for (int s = from + kDirs[d];; s += kDirs[d]) {
    uint8_t c = board_[s];
    if (c == kEmpty || s == to) {
      if (s == to) return false;  // moved along the line, still blocking
      continue;
    }
    if (c == kWall) return false;
    return colorOf(c) == us && (t.slide[c] >> (7 - d) & 1);
  }
}

// Inlined into apply(), which needs the same keys.
[[gnu::always_inline]] inline void Position::nextKeys(Move m, uint64_t& board, uint64_t& full) const {
  const Tables& t = tables();
  const Color us = side_;
  uint64_t bk = boardKey_ ^ t.sideKey;
  uint64_t hk = handKey_;
  const int to = m.toIndex();
  if (m.isDrop()) {
    bk ^= t.zobrist[to][makeCode(m.dropped(), us)];
    hk -= t.handUnit[us][m.dropped()];
  } else {
    const int from = m.fromIndex();
    const uint8_t code = board_[from], cap = board_[to];
    if (cap != kEmpty) {
      bk ^= t.zobrist[to][cap];
      const PieceType ct = unpromoted(typeOf(cap));
      if (ct != King) hk += t.handUnit[us][ct];
    }
    const uint8_t moved = m.promote() ? makeCode(PieceType(t.promoted[typeOf(code)]), us) : code;
    bk ^= t.zobrist[from][code] ^ t.zobrist[to][moved];
  }
  board = bk;
  full = bk ^ hk;
}

void Position::keysAfter(Move m, uint64_t& board, uint64_t& full) const { nextKeys(m, board, full); }

void Position::apply(Move m) {
  const Tables& t = tables();
  // Filled in place: an Undo assembled on the stack and copied stalls on its partial writes.
  Undo& u = history_.emplace_back();
  u.move = m.raw();
  u.captured = kEmpty;
  u.boardKey = boardKey_;
  u.handKey = handKey_;
  u.boardSum = boardSum_;
  uint64_t full;
  nextKeys(m, boardKey_, full);
  handKey_ = full ^ boardKey_;
  Color us = side_;
  int to = m.toIndex();
  if (m.isDrop()) {
    PieceType pt = m.dropped();
    assert(hand_[us][pt] > 0);
    --hand_[us][pt];
    uint8_t code = makeCode(pt, us);
    board_[to] = code;
    addPiece(to, code);
    boardSum_ += t.zobrist[to][code];
    u.moved = code;
  } else {
    int from = m.fromIndex();
    uint8_t code = board_[from];
    u.moved = code;
    uint8_t cap = board_[to];
    u.captured = cap;
    if (cap != kEmpty) {
      removePiece(to, cap);
      boardSum_ -= t.zobrist[to][cap];
      PieceType ct = unpromoted(typeOf(cap));
      if (ct == King)
        king_[opposite(us)] = 0;  // only in perft-like probing; never in real play
      else
        ++hand_[us][ct];
    }
    board_[from] = kEmpty;
    removePiece(from, code);
    uint8_t nc = m.promote() ? makeCode(PieceType(t.promoted[typeOf(code)]), us) : code;
    board_[to] = nc;
    addPiece(to, nc);
    boardSum_ += t.zobrist[to][nc] - t.zobrist[from][code];
    if (typeOf(code) == King) king_[us] = to;
  }
  side_ = opposite(us);
}

void Position::undo() {
  assert(!history_.empty());
  Undo u = history_.back();
  history_.pop_back();
  Move m = Move::fromRaw(u.move);
  side_ = opposite(side_);
  Color us = side_;
  int to = m.toIndex();
  if (m.isDrop()) {
    ++hand_[us][m.dropped()];
    removePiece(to, board_[to]);
    board_[to] = kEmpty;
  } else {
    int from = m.fromIndex();
    removePiece(to, board_[to]);
    board_[from] = u.moved;
    addPiece(from, u.moved);
    board_[to] = u.captured;
    if (typeOf(u.moved) == King) king_[us] = from;
    if (u.captured != kEmpty) {
      addPiece(to, u.captured);
      PieceType ct = unpromoted(typeOf(u.captured));
      if (ct == King)
        king_[opposite(us)] = to;
      else
        --hand_[us][ct];
    }
  }
  boardKey_ = u.boardKey;
  handKey_ = u.handKey;
  boardSum_ = u.boardSum;
}

// --- move generation -------------------------------------------------------------------------

namespace {

inline bool inZone(int idx, Color c) {
  int r = rankOf(idx);
  return c == Black ? r <= 3 : r >= 7;
}

// Ranks counted from the side's own far edge: 1 is the last rank.
inline int relRank(int idx, Color c) { return c == Black ? rankOf(idx) : 10 - rankOf(idx); }

inline bool deadEnd(PieceType t, int idx, Color c) {
  int r = relRank(idx, c);
  if (t == Pawn || t == Lance) return r == 1;
  if (t == Knight) return r <= 2;
  return false;
}

// Hands `add(from, to, promote)` the one or two moves of piece `code` from `from` to `to`.
template <class Add>
inline void addBoardMoves(Add& add, uint8_t code, int from, int to) {
  PieceType t = typeOf(code);
  Color c = colorOf(code);
  if (canPromote(t) && (inZone(from, c) || inZone(to, c))) {
    add(from, to, true);
    if (!deadEnd(t, to, c)) add(from, to, false);
  } else {
    add(from, to, false);
  }
}

// Every square the piece `code` on `from` may move to (by its step and slide masks), handed to
// dest(to) in a fixed order: by direction, nearest first, then the knight's jumps.
template <class Board, class Dest>
void forEachDestination(const Board& board, Dest&& dest, uint8_t code, uint8_t st, uint8_t sl, int from, Color us) {
  const uint8_t* open = tables().open[us];  // empty or theirs: neither a wall nor ours
  for (uint32_t dirs = sl | st; dirs; dirs &= dirs - 1) {
    const int d = std::countr_zero(dirs);
    int s = from + kDirs[d];
    if (sl >> d & 1)
      for (; board[s] == kEmpty; s += kDirs[d]) dest(s);
    if (open[board[s]]) dest(s);
  }
  if (typeOf(code) == Knight) {
    int fwd = us == Black ? -kBoardWidth : kBoardWidth;
    for (int s : {from + 2 * fwd - 1, from + 2 * fwd + 1})
      if (open[board[s]]) dest(s);
  }
}

}  // namespace

void Position::generatePseudo(MoveList& out) const {
  const Tables& t = tables();
  Color us = side_;
  auto add = [&out](int from, int to, bool promote) { out.push_back(Move::make(from, to, promote)); };
  forEachSquare(pieces_[us].w, [&](int from) {
    uint8_t code = board_[from];
    forEachDestination(
        board_, [&](int to) { addBoardMoves(add, code, from, to); }, code, t.step[code], t.slide[code], from, us);
    return false;
  });
  // Drops.
  for (int pt = Pawn; pt <= Rook; ++pt) {
    if (!hand_[us][pt]) continue;
    for (int r = 1; r <= 9; ++r) {
      for (int f = 1; f <= 9; ++f) {
        int s = squareIndex(f, r);
        if (board_[s] != kEmpty) continue;
        if (deadEnd(PieceType(pt), s, us)) continue;
        if (pt == Pawn && pawns_[us][f]) continue;
        out.push_back(Move::makeDrop(PieceType(pt), s));
      }
    }
  }
}

bool Position::leavesKingSafe(Move m) const {
  if (!king_[side_]) return true;
  Position& self = const_cast<Position&>(*this);
  Color us = side_;
  self.apply(m);
  bool ok = !attacked(king_[us], opposite(us));
  self.undo();
  return ok;
}

// A pawn drop that gives check is illegal when the opponent has no legal reply.
bool Position::pawnDropMate(Move m) const {
  if (!m.isDrop() || m.dropped() != Pawn) return false;
  Color us = side_;
  int k = king_[opposite(us)];
  int fwd = us == Black ? -kBoardWidth : kBoardWidth;
  int to = m.toIndex();
  if (!k || to + fwd != k) return false;
  // Most often the king simply takes the pawn: it may unless the pawn is guarded, a slide through
  // the king's own square included.
  Position& self = const_cast<Position&>(*this);
  const uint8_t king = board_[k];
  self.board_[k] = kEmpty;
  const bool guarded = attacked(to, us);
  self.board_[k] = king;
  if (!guarded) return false;
  // The replies read the board, the piece sets and the side to move; a check from next to the king
  // leaves no square to drop on, so the hands can stay as they are.
  self.board_[to] = makeCode(Pawn, us);
  self.addPiece(to, makeCode(Pawn, us));
  self.side_ = opposite(us);
  bool mate = !hasEvasion();
  self.side_ = us;
  self.removePiece(to, makeCode(Pawn, us));
  self.board_[to] = kEmpty;
  return mate;
}

// Is our piece on p the only thing between our king k and an enemy slider aimed at it?
bool Position::pinned(int p, int k) const {
  const Tables& t = tables();
  int d = t.align[k][p];
  if (d < 0) return false;
  for (int s = k + kDirs[d]; s != p; s += kDirs[d])
    if (board_[s] != kEmpty) return false;
  int s = p + kDirs[d];
  while (board_[s] == kEmpty) s += kDirs[d];
  uint8_t c = board_[s];
  return c != kWall && colorOf(c) != colorOf(board_[p]) && (t.slide[c] >> (7 - d) & 1);
}

void Position::generateLegal(MoveList& out) const {
  out.clear();
  MoveList pseudo;
  pseudo.reserve(256);
  generatePseudo(pseudo);
  for (Move m : pseudo) {
    if (!leavesKingSafe(m)) continue;
    if (pawnDropMate(m)) continue;
    out.push_back(m);
  }
}

namespace {
// The check generator's table of the squares from which a piece attacks the king. An entry counts
// only while it carries the tag of the call that wrote it, so no call needs to clear the table
// (and no call may start another while it reads it).
struct NearTable {
  uint32_t e[kBoardSize] = {};
  uint32_t stamp = 0;
  uint32_t begin() {
    if (++stamp == 1u << 16) {
      std::fill(std::begin(e), std::end(e), 0u);
      stamp = 1;
    }
    return stamp << 16;
  }
};
}  // namespace

// The checking moves, without building the quiet ones: a board move checks when the moved piece
// attacks the king from its new square, or when it uncovers one of our sliders; a drop checks
// only on the squares from which the dropped piece attacks the king.
template <class Emit>
void Position::forEachCheck(Emit&& emit) const {
  const Tables& t = tables();
  Color us = side_;
  Color them = opposite(us);
  int k = king_[them];
  if (!k) return;
  const bool ownKing = king_[us] != 0;  // two-king mode: a check may not expose our own king
  // near[s], bit pt: a piece of ours of type pt on s would attack the king (with the board as it
  // is). first[d]: the first occupied square on the ray from the king in kDirs[d], or 0.
  thread_local NearTable nearTable;
  const uint32_t tag = nearTable.begin();
  uint32_t* const near = nearTable.e;
  auto nearOf = [near, tag](int s) -> uint32_t {
    uint32_t e = near[s];
    return (e & 0xFFFF0000u) == tag ? e & 0xFFFF : 0;
  };
  int first[8];
  for (int d = 0; d < 8; ++d) {
    first[d] = 0;
    int back = 7 - d;
    int s = k + kDirs[d];
    uint8_t c = board_[s];
    if (c == kWall) continue;
    near[s] = tag | t.nearTypes[us][back];
    if (c != kEmpty) {
      first[d] = s;
      continue;
    }
    for (s += kDirs[d];; s += kDirs[d]) {
      c = board_[s];
      if (c == kWall) break;
      near[s] = tag | t.farTypes[us][back];
      if (c != kEmpty) {
        first[d] = s;
        break;
      }
    }
  }
  const int fwd = us == Black ? -kBoardWidth : kBoardWidth;
  // A wall may be marked: it is never a destination. These squares lie on no line from the king.
  for (int s : {k - 2 * fwd - 1, k - 2 * fwd + 1}) near[s] = tag | (1u << Knight);

  forEachSquare(pieces_[us].w, [&](int from) {
    uint8_t code = board_[from];
    uint8_t st = t.step[code], sl = t.slide[code];
    // line: the ray from the king on which this piece stands first; leaving it may uncover a
    // slider of ours (discovers), and moving along it changes what lies between.
    int line = t.align[k][from];
    if (line >= 0 && first[line] != from) line = -1;
    bool discovers = false;
    if (line >= 0) {
      int s = from + kDirs[line];
      while (board_[s] == kEmpty) s += kDirs[line];
      uint8_t c = board_[s];
      discovers = c != kWall && colorOf(c) == us && (t.slide[c] >> (7 - line) & 1);
    }
    // A stepping piece can then only check from next to the king (or a knight's jump away): it
    // must reach one of the king's neighbours in one step.
    if (!sl && !discovers) {
      const int dr = t.rank[k] - t.rank[from], df = t.file[k] - t.file[from];
      if (typeOf(code) == Knight ? (std::abs(df) > 2 || std::abs(dr) > 4) : !(t.around[code][dr + 8][df + 8] & 0xFF))
        return false;
    }
    auto add = [&](int fromIdx, int to, bool promote) {
      int nt = promote ? int(t.promoted[typeOf(code)]) : int(typeOf(code));
      bool gives;
      if (line >= 0 && t.align[k][to] == line)
        gives = attacksSquare(board_, makeCode(PieceType(nt), us), to, k, fromIdx);
      else
        gives = discovers || (nearOf(to) >> nt & 1);
      if (!gives) return;
      Move m = Move::make(fromIdx, to, promote);
      if (!ownKing || leavesKingSafe(m)) emit(m);
    };
    // Most destinations can be passed over before promotion is even considered.
    if (line < 0) {
      forEachDestination(
          board_,
          [&](int to) {
            if (nearOf(to)) addBoardMoves(add, code, from, to);
          },
          code, st, sl, from, us);
    } else {
      auto dest = [&](int to) {
        if (nearOf(to) || discovers || t.align[k][to] == line) addBoardMoves(add, code, from, to);
      };
      forEachDestination(board_, dest, code, st, sl, from, us);
    }
    return false;
  });
  // Drops: only on squares from which the dropped piece attacks the king.
  bool pawnOnFile = pawns_[us][fileOf(k)] != 0;
  auto drop = [&](Move m) {
    if (!ownKing || leavesKingSafe(m)) emit(m);
  };
  for (int pt = Pawn; pt <= Rook; ++pt) {
    if (!hand_[us][pt]) continue;
    uint8_t code = makeCode(PieceType(pt), us);
    // Squares s with the piece on s attacking k: step directions reversed, slides walk outward.
    for (int d = 0; d < 8; ++d) {
      int back = 7 - d;  // from s toward k is direction `back` when s = k + dirs[d]
      if (t.slide[code] >> back & 1) {
        for (int s = k + kDirs[d]; board_[s] == kEmpty; s += kDirs[d]) {
          if (deadEnd(PieceType(pt), s, us)) continue;
          drop(Move::makeDrop(PieceType(pt), s));
        }
      } else if (t.step[code] >> back & 1) {
        int s = k + kDirs[d];
        if (board_[s] != kEmpty || deadEnd(PieceType(pt), s, us)) continue;
        if (pt == Pawn && pawnOnFile) continue;
        Move m = Move::makeDrop(PieceType(pt), s);
        if (pt == Pawn && pawnDropMate(m)) continue;
        drop(m);
      }
    }
    if (pt == Knight) {
      for (int s : {k - 2 * fwd - 1, k - 2 * fwd + 1}) {
        if (board_[s] != kEmpty || deadEnd(Knight, s, us)) continue;
        drop(Move::makeDrop(Knight, s));
      }
    }
  }
}

// Move lists lately generated, by position: the search asks for the checks and the replies of the
// same positions over and over (a node's children are counted when it is expanded, and expanded
// again at each visit). A list is reused only for the same side to move and hands and the same
// board by both of its keys (127 independent bits between them: the lowest bit of the sum is that
// of the xor), a far smaller chance of a false match than the table's 64-bit keys take.
struct Position::ListCache {
  static constexpr int kEntries = 2048;  // per thread, about 600 KB
  static constexpr int kMaxMoves = 60;   // longer lists are not kept
  // Most lookups miss: they read only the tags, which stay in cache (32 KB), and not the entries.
  struct Tag {
    uint64_t key;
    uint8_t kind;  // 0 unused, else a List
  };
  // The tests of a hit and the first moves share one cache line.
  struct Entry {
    uint64_t boardSum;
    std::array<std::array<uint8_t, kHandKinds>, 2> hand;
    uint8_t side;
    uint8_t n;
    Move moves[kMaxMoves];
  };
  Tag tags[kEntries];
  Entry entries[kEntries];
};

template <class Generate>
void Position::cachedList(List kind, MoveList& out, Generate&& generate) const {
  thread_local std::unique_ptr<ListCache> cache;
  if (!cache) cache = std::make_unique<ListCache>();  // value-initialised: every entry unused
  uint64_t k = key();
  const size_t i = (k ^ (k >> 32) ^ uint64_t(kind)) & (ListCache::kEntries - 1);
  ListCache::Tag& tag = cache->tags[i];
  ListCache::Entry& e = cache->entries[i];
  // The hands compared as two words, not by a call to memcmp.
  using Words = std::array<uint64_t, 2>;
  if (tag.kind == kind && tag.key == k && e.boardSum == boardSum_ && e.side == side_ &&
      std::bit_cast<Words>(e.hand) == std::bit_cast<Words>(hand_)) {
    out.assign(e.moves, e.moves + e.n);
    return;
  }
  out.clear();
  generate(out);
  if (out.size() > size_t(ListCache::kMaxMoves)) return;
  tag.key = k;
  tag.kind = uint8_t(kind);
  e.boardSum = boardSum_;
  e.side = uint8_t(side_);
  e.n = uint8_t(out.size());
  e.hand = hand_;
  std::copy(out.begin(), out.end(), e.moves);
}

void Position::generateChecks(MoveList& out) const {
  cachedList(List::Checks, out, [this](MoveList& ml) { forEachCheck([&ml](Move m) { ml.push_back(m); }); });
}

int Position::countChecks() const {
  thread_local MoveList ml;
  generateChecks(ml);
  return int(ml.size());
}

// The replies to a check (the king in check by the n pieces on chk; `covered`: the squares around
// it that are attacked, as threats() gives them): king steps, then captures of a single checker
// and interpositions by pieces not pinned to the king, then drops between. emit(m) returns true
// to stop; so does this function then.
template <class Emit>
bool Position::forEachEvasion(const int* chk, int n, uint8_t covered, Emit&& emit) const {
  Color us = side_;
  int k = king_[us];
  const Tables& t = tables();
  // King steps: to the squares neither covered nor a wall nor held by its own side (gathered
  // without a branch per square, which the processor could not foresee).
  uint32_t steps = 0;
  for (int d = 0; d < 8; ++d) steps |= uint32_t(t.open[us][board_[k + kDirs[d]]]) << d;
  for (steps &= ~uint32_t(covered); steps; steps &= steps - 1)
    if (emit(Move::make(k, k + kDirs[std::countr_zero(steps)], false))) return true;
  if (n >= 2) return false;
  int c0 = chk[0];
  // Targets: the checker's square, then the squares between it and the king.
  int targets[9];
  int nt = 0;
  targets[nt++] = c0;
  int d = t.align[c0][k];
  if (d >= 0)
    for (int s = c0 + kDirs[d]; s != k; s += kDirs[d]) targets[nt++] = s;
  // A pinned piece never answers a single check: its line and the checking line meet only at the
  // king, and a knight's square lies on no line through the king.
  bool stop = false;
  auto add = [&](int from, int to, bool promote) {
    if (!stop) stop = emit(Move::make(from, to, promote));
  };
  for (int i = 0; i < nt; ++i) {
    int s = targets[i];
    int from[10];
    int nf = attackers(s, us, from);
    for (int j = 0; j < nf; ++j) {
      uint8_t c = board_[from[j]];
      if (typeOf(c) == King || pinned(from[j], k)) continue;
      addBoardMoves(add, c, from[j], s);
      if (stop) return true;
    }
  }
  // Drops on the squares between.
  if (nt > 1) {
    int kinds[kHandKinds], nk = 0;  // the kinds in hand
    for (int pt = Pawn; pt <= Rook; ++pt)
      if (hand_[us][pt]) kinds[nk++] = pt;
    for (int i = 1; i < nt; ++i) {
      int s = targets[i];
      for (int j = 0; j < nk; ++j) {
        const int pt = kinds[j];
        if (deadEnd(PieceType(pt), s, us)) continue;
        if (pt == Pawn && pawns_[us][fileOf(s)]) continue;
        Move m = Move::makeDrop(PieceType(pt), s);
        if (pt == Pawn && pawnDropMate(m)) continue;
        if (emit(m)) return true;
      }
    }
  }
  return false;
}

template <class Emit>
bool Position::forEachReply(Emit&& emit) const {
  if (!king_[side_]) return false;
  int chk[11];  // ten checkers at most, and threats() writes one past the last
  uint8_t covered;
  int n = threats(king_[side_], opposite(side_), chk, covered);
  if (n) return forEachEvasion(chk, n, covered, emit);
  // Not in check: every legal move (for general callers only).
  MoveList all;
  generateLegal(all);
  for (Move m : all)
    if (emit(m)) return true;
  return false;
}

void Position::generateEvasions(MoveList& out) const {
  cachedList(List::Evasions, out, [this](MoveList& ml) {
    forEachReply([&ml](Move m) {
      ml.push_back(m);
      return false;
    });
  });
}

bool Position::hasEvasion() const {
  return forEachReply([](Move) { return true; });
}

int Position::countEvasions() const {
  thread_local MoveList ml;
  generateEvasions(ml);
  return int(ml.size());
}

int Position::countEvasionSquares() const {
  ReplyCounter n;
  forEachReply([&n](Move m) {
    n.add(m);
    return false;
  });
  return n.count();
}

bool Position::pseudoLegal(Move m) const {
  MoveList all;
  generatePseudo(all);
  for (Move x : all)
    if (x == m) return true;
  return false;
}

bool Position::isLegal(Move m) const {
  if (!pseudoLegal(m)) return false;
  if (!leavesKingSafe(m)) return false;
  if (pawnDropMate(m)) return false;
  if (tsume_ && side_ == Black && !givesCheck(m)) return false;
  return true;
}

bool Position::mayPromote(Move m) const {
  if (m.isDrop()) return false;
  const Piece p = pieceAt(m.from());
  if (p.empty() || !canPromote(p.type)) return false;
  return inPromotionZone(p.color, m.from().rank) || inPromotionZone(p.color, m.to().rank);
}

uint64_t perft(Position& p, int depth) {
  if (depth == 0) return 1;
  MoveList ml;
  p.generateLegal(ml);
  if (depth == 1) return ml.size();
  uint64_t n = 0;
  for (Move m : ml) {
    p.apply(m);
    n += perft(p, depth - 1);
    p.undo();
  }
  return n;
}

}  // namespace shogi

namespace shogi {
void Position::transferHand(PieceType t, Color from) {
  const detail::Tables& tb = detail::tables();
  --hand_[from][t];
  ++hand_[opposite(from)][t];
  handKey_ += tb.handUnit[opposite(from)][t] - tb.handUnit[from][t];
}
}  // namespace shogi
