// A deliberately plain legal-move generator and mate search, written apart from the shogi core
// and the solver, so that the proof has a second opinion on legality. It keeps a board of its
// own for that reason, and lives with the tests only. Only good for short depths: it counts
// futile interpositions as real ones.

#include "oracle/SimpleAnalyzer.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::oracle {

namespace {

using contentgen::Analyzer;
using contentgen::MateResult;

// Moves enter as shogi::Move, become Step values and must match an entry in legal() before a
// changed Board copy goes on a stack; undoing a move just drops the top copy. Legality is found by
// trial: reaches() gives the raw piece movement, apply() plays it on a copy, and attackerChecks()
// tells whether the defender's king is hit. The mate search and the futile interposition test both
// recurse over those same lists and boards. A reset() that returned true has to come first, since
// the other queries read the top of the stack.
enum Side : int { kAttacker = 0, kDefender = 1 };

// Kinds numbered as the app's kind digits: 1 pawn .. 6 rook, 7 bishop, 8 king.
struct Cell {
  // Captures, drops and hand counts go by kind alone, with promotion held apart in its own flag.
  int kind = 0;  // 0 empty
  int side = 0;
  bool promoted = false;
  bool empty() const { return kind == 0; }
  bool operator==(const Cell&) const = default;
};

// A move: from (file, rank), or file 0 and the kind for a drop; to (file, rank); promotion.
struct Step {
  int fromFile = 0, fromRank = 0, toFile = 0, toRank = 0;
  bool promote = false;
  bool isDrop() const { return fromFile == 0; }
  int dropKind() const { return fromRank; }
  bool operator==(const Step&) const = default;
};

int sign(int v) { return (v > 0) - (v < 0); }

// The square ahead, both forward diagonals, both sides and straight back. With fwd -1, (1, -1)
// passes and (1, 1) fails, as the two backward diagonals are left out.
bool goldStep(int dx, int dy, int fwd) {
  return (dx == 0 && dy == fwd) || ((dx == 1 || dx == -1) && (dy == fwd || dy == 0)) || (dx == 0 && dy == -fwd);
}

bool canPromoteKind(int kind) { return kind >= 1 && kind <= 7 && kind != 5; }

struct Board {
  std::array<Cell, 81> sq{};
  // Indexed by side, then kind. Slots 0 and 8 stay zero, because empty squares and kings never go
  // into a hand.
  std::array<std::array<int, 9>, 2> hands{};

  // File and rank run from 1 to 9 and are not checked here. File 2, rank 3 gives 1 * 9 + 2 = 11.
  Cell& at(int f, int r) { return sq[size_t((f - 1) * 9 + (r - 1))]; }
  const Cell& at(int f, int r) const { return sq[size_t((f - 1) * 9 + (r - 1))]; }
  int hand(int side, int kind) const { return hands[size_t(side)][size_t(kind)]; }

  // Plays the step without testing it, so callers take steps from legal() or test the result. A
  // captured piece is counted by kind, which drops its promotion, and this must happen before dst
  // is overwritten.
  void apply(const Step& m, int side) {
    Cell& dst = at(m.toFile, m.toRank);
    if (!dst.empty() && dst.kind != 8) hands[size_t(side)][size_t(dst.kind)] += 1;
    if (m.isDrop()) {
      hands[size_t(side)][size_t(m.dropKind())] -= 1;
      dst = Cell{m.dropKind(), side, false};
      return;
    }
    Cell mover = at(m.fromFile, m.fromRank);
    at(m.fromFile, m.fromRank) = Cell{};
    if (m.promote) mover.promoted = true;
    dst = mover;
  }

  // The piece on (ff, fr) could move to (tf, tr), blocked by pieces between.
  bool reaches(int ff, int fr, int tf, int tr) const {
    const Cell& p = at(ff, fr);
    if (p.empty() || (ff == tf && fr == tr)) return false;
    const int fwd = p.side == kAttacker ? -1 : 1, dx = tf - ff, dy = tr - fr;
    // Walks from the square after the start up to the one before the target. It must only run on a
    // straight or diagonal line, which the tests to the left of each && ensure; with dx 3 and dy 1
    // the walk would miss the target and leave the board.
    auto clear = [&] {
      int x = ff + sign(dx), y = fr + sign(dy);
      for (; x != tf || y != tr; x += sign(dx), y += sign(dy))
        if (!at(x, y).empty()) return false;
      return true;
    };
    const bool neighbour = std::abs(dx) <= 1 && std::abs(dy) <= 1;
    // This has to come before the switch, which would give kinds 1 to 4 their unpromoted moves.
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
        return (p.promoted && neighbour) || ((dx == 0 || dy == 0) && clear());
      case 7:
        return (p.promoted && neighbour) || (std::abs(dx) == std::abs(dy) && clear());
      case 8:
        return neighbour;
      default:
        return false;
    }
  }

  bool kingFound(int& kf, int& kr) const {
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r)
        if (at(f, r).kind == 8 && at(f, r).side == kDefender) {
          kf = f;
          kr = r;
          return true;
        }
    return false;
  }

  bool attackerChecks() const {
    int kf = 0, kr = 0;
    if (!kingFound(kf, kr)) return false;
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r)
        if (!at(f, r).empty() && at(f, r).side == kAttacker && reaches(f, r, kf, kr)) return true;
    return false;
  }

  // One character per square, then both hands, then the side to move, each at a fixed place, so no
  // separators are needed. A promoted defender piece of kind 6 gives 6 + 10 + 20 = 36, a value no
  // other cell shares.
  std::string key(int side) const {
    std::string s;
    for (const Cell& c : sq) s += char('0' + c.kind + 10 * c.side + 20 * c.promoted);
    for (const auto& h : hands)
      for (int n : h) s += char('0' + n);
    return s + char('0' + side);
  }
};

// True where an unpromoted piece of this kind could never move again. Ranks are mirrored for the
// defender, so kind 3 on rank 8 counts as r = 2 and is refused.
bool deadEnd(int kind, int rank, int side) {
  const int r = side == kAttacker ? rank : 10 - rank;
  if (kind == 3) return r <= 2;
  if (kind == 1 || kind == 2) return r <= 1;
  return false;
}

bool inZone(int rank, int side) { return side == kAttacker ? rank <= 3 : rank >= 7; }

bool kingAttacked(const Board& pos) { return pos.attackerChecks(); }

// The core's pieces and moves against the oracle's, through the app's kind digits.
Cell toCell(shogi::Piece p) {
  if (p.empty()) return Cell{};
  return Cell{shogi::kindDigit(p.type), p.color == shogi::Black ? kAttacker : kDefender,
              shogi::unpromoted(p.type) != p.type};
}

shogi::Piece toPiece(const Cell& c) {
  if (c.empty()) return shogi::Piece{};
  const shogi::PieceType t = shogi::fromKindDigit(c.kind);
  return shogi::Piece{c.promoted ? shogi::promoted(t) : t, c.side == kAttacker ? shogi::Black : shogi::White};
}

// A drop keeps its kind in fromRank with fromFile 0, the form legal() also builds, so that play()
// can compare whole steps.
Step toStep(const shogi::Move& m) {
  if (m.isDrop()) return Step{0, shogi::kindDigit(m.dropped()), m.to().file, m.to().rank, false};
  return Step{m.from().file, m.from().rank, m.to().file, m.to().rank, m.promote()};
}

shogi::Move toMove(const Step& s) {
  const shogi::Square to{s.toFile, s.toRank};
  if (s.isDrop()) return shogi::Move::drop(shogi::fromKindDigit(s.dropKind()), to);
  return shogi::Move::boardMove(shogi::Square{s.fromFile, s.fromRank}, to, s.promote);
}

std::vector<shogi::Move> toMoves(const std::vector<Step>& steps) {
  std::vector<shogi::Move> out;
  for (const Step& s : steps) out.push_back(toMove(s));
  return out;
}

class SimpleAnalyzer final : public Analyzer {
 public:
  // The attacker is to move after this whatever the start position says. The stack is cleared
  // first, so a false return leaves no position to query.
  bool reset(const shogi::Position& start, std::string* error) override {
    stack_.clear();
    Board b;
    int kings = 0;
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r) {
        b.at(f, r) = toCell(start.pieceAt(shogi::Square{f, r}));
        kings += b.at(f, r).kind == 8 && b.at(f, r).side == kDefender;
      }
    if (kings != 1) {
      if (error) *error = "no defender king";
      return false;
    }
    // The defender holds every piece of the forty not on the board and not in the attacker's hand.
    static constexpr std::array<int, 8> kTotal = {0, 18, 4, 4, 4, 4, 2, 2};
    std::array<int, 8> used{};
    for (const Cell& c : b.sq)
      if (!c.empty() && c.kind != 8) used[size_t(c.kind)] += 1;
    for (int k = 1; k <= 7; ++k) {
      b.hands[kAttacker][size_t(k)] = start.handCount(shogi::Black, shogi::fromKindDigit(k));
      // The defender's hand is worked out, not read from the start position. With 10 pawns on the
      // board and 3 in the attacker's hand, it gets 18 - 10 - 3 = 5.
      b.hands[kDefender][size_t(k)] = kTotal[size_t(k)] - used[size_t(k)] - b.hands[kAttacker][size_t(k)];
      if (b.hands[kDefender][size_t(k)] < 0) {
        if (error) *error = "more pieces of a kind than the forty";
        return false;
      }
    }
    stack_.push_back(b);
    side_ = kAttacker;
    return true;
  }

  bool play(const shogi::Move& move) override {
    const Step m = toStep(move);
    for (const Step& l : legal(stack_.back(), side_, true))
      if (l == m) {
        Board next = stack_.back();
        next.apply(m, side_);
        stack_.push_back(next);
        side_ = 1 - side_;
        return true;
      }
    return false;
  }

  // The start position stays at the bottom, so an extra call does nothing.
  void undo() override {
    if (stack_.size() > 1) {
      stack_.pop_back();
      side_ = 1 - side_;
    }
  }

  int sideToMove() const override { return side_; }
  shogi::Piece pieceAt(int file, int rank) const override { return toPiece(stack_.back().at(file, rank)); }
  std::vector<shogi::Move> legalMoves() override { return toMoves(legal(stack_.back(), side_, true)); }
  bool defenderInCheck() override { return kingAttacked(stack_.back()); }
  std::string stateKey() const override { return stack_.back().key(side_); }

  // This generator is too slow for the full rule on long chains of
  // interpositions (every kind on every square). It tries one interposition
  // per square, the first generated, and leaves the full rule to the
  // solver's generator.
  bool isMateByConvention() override {
    if (side_ != kDefender) return false;
    return futileChain(stack_.back(), 8);
  }

  // Its search has no table: beyond a few plies a position without a mate takes too long.
  int farPlies() const override { return 7; }

  MateResult solve(int maxPlies) override {
    MateResult r;
    nodes_ = 0;
    if (side_ != kAttacker) return r;
    // Only odd depths are tried, since the attacker makes both the first and the last move. Going
    // up from 1 makes the first success the shortest mate; a limit of 4 tries 1 and 3.
    for (int d = 1; d <= maxPlies; d += 2) {
      std::vector<Step> line;
      if (mateIn(stack_.back(), d, line)) {
        r.mate = true;
        r.plies = d;
        r.line = toMoves(line);
        break;
      }
    }
    r.nodes = nodes_;
    return r;
  }

 private:
  // Legal moves; with dropMateTest a pawn drop that mates is left out.
  std::vector<Step> legal(const Board& pos, int side, bool dropMateTest) {
    std::vector<Step> out;
    auto consider = [&](const Step& m) {
      Board next = pos;
      next.apply(m, side);
      if (side == kDefender && kingAttacked(next)) return;
      // The inner call is for the defender and so cannot come back into this test, which keeps the
      // recursion one level deep.
      if (side == kAttacker && m.isDrop() && m.dropKind() == 1 && dropMateTest && kingAttacked(next) &&
          legal(next, kDefender, false).empty())
        return;
      out.push_back(m);
    };
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r) {
        const Cell& p = pos.at(f, r);
        if (p.empty() || p.side != side) continue;
        for (int tf = 1; tf <= 9; ++tf)
          for (int tr = 1; tr <= 9; ++tr) {
            const Cell& t = pos.at(tf, tr);
            // Kings are never captured, so the defender's king stays on the board for every check
            // test.
            if (!t.empty() && (t.side == side || t.kind == 8)) continue;
            if (!pos.reaches(f, r, tf, tr)) continue;
            const bool may = !p.promoted && canPromoteKind(p.kind) && (inZone(r, side) || inZone(tr, side));
            if (may) consider(Step{f, r, tf, tr, true});
            // Both forms are offered where both are allowed. An attacker's kind 3 going from rank
            // 5 to 3 yields two steps, but from rank 4 to 2 only the promoted one.
            if (p.promoted || !deadEnd(p.kind, tr, side)) consider(Step{f, r, tf, tr, false});
          }
      }
    for (int k = 1; k <= 7; ++k) {
      if (pos.hand(side, k) <= 0) continue;
      for (int tf = 1; tf <= 9; ++tf) {
        // A file already holding an unpromoted pawn of the same side takes no second one; a
        // promoted pawn does not count.
        if (k == 1) {
          bool pawn = false;
          for (int r = 1; r <= 9; ++r) {
            const Cell& p = pos.at(tf, r);
            pawn = pawn || (p.kind == 1 && p.side == side && !p.promoted);
          }
          if (pawn) continue;
        }
        for (int tr = 1; tr <= 9; ++tr)
          if (pos.at(tf, tr).empty() && !deadEnd(k, tr, side)) consider(Step{0, k, tf, tr, false});
      }
    }
    return out;
  }

  // True when the king is in check and each interposition tried can be captured on its square with
  // the same holding again, down to a position with no replies. Depth counts these rounds, and
  // running out of it means no mate.
  bool futileChain(const Board& here, int depth) {
    if (!kingAttacked(here)) return false;
    const auto replies = legal(here, kDefender, false);
    if (replies.empty()) return true;
    if (depth <= 0) return false;
    bool tried[10][10] = {};
    for (const Step& r : replies) {
      // A king move or a capture is a real defence, so the position is no mate. What remains are
      // pieces put or moved between.
      if (!r.isDrop() && (here.at(r.fromFile, r.fromRank).kind == 8 || !here.at(r.toFile, r.toRank).empty()))
        return false;
      // legal() lists board moves before drops and drops by rising kind, so a moved piece is the
      // one tried where there is one.
      if (tried[r.toFile][r.toRank]) continue;
      tried[r.toFile][r.toRank] = true;
      Board next = here;
      next.apply(r, kDefender);
      bool taken = false;
      for (const Step& c : legal(next, kAttacker, false)) {
        if (c.isDrop() || c.toFile != r.toFile || c.toRank != r.toRank) continue;
        Board after = next;
        after.apply(c, kAttacker);
        // One capture that keeps the mate is enough. A capture that gives no check fails at the
        // top of the recursive call.
        if (futileChain(after, depth - 1)) {
          taken = true;
          break;
        }
      }
      if (!taken) return false;
    }
    return true;
  }

  // Finds a check after which every reply still loses within the remaining plies. The line is
  // written only on success.
  bool mateIn(const Board& pos, int depth, std::vector<Step>& line) {
    for (const Step& c : legal(pos, kAttacker, true)) {
      // Counts each attacker move tried, checks or not, summed over all depths of one solve().
      ++nodes_;
      Board next = pos;
      next.apply(c, kAttacker);
      if (!kingAttacked(next)) continue;
      const auto replies = legal(next, kDefender, false);
      if (replies.empty()) {
        line = {c};
        return true;
      }
      if (depth < 3) continue;
      std::vector<Step> longest;
      bool all = true;
      for (const Step& r : replies) {
        Board after = next;
        after.apply(r, kDefender);
        std::vector<Step> sub;
        if (!mateIn(after, depth - 2, sub)) {
          all = false;
          break;
        }
        // Keeps the defence that lasts longest, and the first of equals. Replies answered by lines
        // of 1 and 3 moves leave the second, giving 1 + 1 + 3 = 5 moves in all.
        if (sub.size() + 1 > longest.size()) {
          longest = {r};
          longest.insert(longest.end(), sub.begin(), sub.end());
        }
      }
      if (all) {
        line = {c};
        line.insert(line.end(), longest.begin(), longest.end());
        return true;
      }
    }
    return false;
  }

  // The start position and one board per move played. play() and undo() change it together with
  // side_, so an odd size means the attacker is to move.
  std::vector<Board> stack_;
  int side_ = kAttacker;
  long long nodes_ = 0;
};

}  // namespace

std::unique_ptr<contentgen::Analyzer> makeSimpleAnalyzer() { return std::make_unique<SimpleAnalyzer>(); }

}  // namespace velmora::oracle
