// A deliberately plain legal-move generator and mate search, written apart
// from the solver library so that the proof has a second opinion on legality.
// Only good for short depths: it counts futile interpositions as real ones.

#include <algorithm>

#include "contentgen/Analyzer.h"

namespace velmora::contentgen {

namespace {

// Mirrors the rank so that 1 is the far edge for both sides, then asks whether an unpromoted piece
// there could never move again. Kind 3 needs two ranks ahead of it, kinds 1 and 2 need one. A
// defender's kind 3 on rank 8 gives r = 2 and is a dead end; on rank 7 it gives 3 and is not.
bool deadEnd(int kind, int rank, int side) {
  const int r = side == kAttacker ? rank : 10 - rank;
  if (kind == 3) return r <= 2;
  if (kind == 1 || kind == 2) return r <= 1;
  return false;
}

bool inZone(int rank, int side) { return side == kAttacker ? rank <= 3 : rank >= 7; }

bool kingAttacked(const Position& pos) { return pos.attackerChecks(); }

// Keeps one whole Position per ply in stack_, with the current one on top, so taking a move back
// is a pop. side_ must flip with every push and pop. Everything that reads stack_.back() needs a
// successful reset() first, because a failed one leaves the stack empty.
class SimpleAnalyzer final : public Analyzer {
 public:
  bool reset(const Position& start, std::string* error) override {
    stack_.clear();
    if (!start.defenderKing()) {
      if (error) *error = "no defender king";
      return false;
    }
    stack_.push_back(withFullDefenderHand(start));
    side_ = kAttacker;
    return true;
  }

  // Accepts only a move found in the generated list; otherwise the stack and the side stay
  // unchanged. Flipping with 1 - side_ relies on the two side constants being 0 and 1.
  bool play(const Move& m) override {
    for (const Move& l : legal(stack_.back(), side_, true))
      if (l == m) {
        Position next = stack_.back();
        next.apply(m, side_);
        stack_.push_back(next);
        side_ = 1 - side_;
        return true;
      }
    return false;
  }

  void undo() override {
    // The bottom entry is the starting position and has to stay, so undo at the start does
    // nothing.
    if (stack_.size() > 1) {
      stack_.pop_back();
      side_ = 1 - side_;
    }
  }

  int sideToMove() const override { return side_; }
  Piece pieceAt(int file, int rank) const override { return stack_.back().at(file, rank); }
  std::vector<Move> legalMoves() override { return legal(stack_.back(), side_, true); }
  bool defenderInCheck() override { return kingAttacked(stack_.back()); }
  std::string stateKey() const override { return stack_.back().sfen(side_); }

  // This generator is too slow for the full rule on long chains of
  // interpositions (every kind on every square). It tries one interposition
  // per square, the first generated, and leaves the full rule to the
  // solver's generator.
  bool isMateByConvention() override {
    if (side_ != kDefender) return false;
    // The 8 bounds how many interpose-and-capture rounds are followed; a chain still open after
    // that counts as no mate.
    return futileChain(stack_.back(), 8);
  }

  MateResult solve(int maxPlies) override {
    MateResult r;
    nodes_ = 0;
    if (side_ != kAttacker) return r;
    // The attacker makes both the first and the last move, so only odd lengths are tried: maxPlies
    // 6 tries 1, 3 and 5. Going upwards makes the first hit the shortest mate. nodes_ adds up over
    // all the depths tried.
    for (int d = 1; d <= maxPlies; d += 2) {
      std::vector<Move> line;
      if (mateIn(stack_.back(), d, line)) {
        r.mate = true;
        r.plies = d;
        r.line = line;
        break;
      }
    }
    r.nodes = nodes_;
    return r;
  }

 private:
  // Legal moves; with dropMateTest a pawn drop that mates is left out.
  std::vector<Move> legal(const Position& pos, int side, bool dropMateTest) {
    std::vector<Move> out;
    // Tries the move on a copy and keeps it if the rules allow. The defender may not leave the
    // king attacked. A pawn drop by the attacker is dropped from the list if it checks and leaves
    // no reply; the inner call is for the defender with the test off, so the recursion stops after
    // one level.
    auto consider = [&](const Move& m) {
      Position next = pos;
      next.apply(m, side);
      if (side == kDefender && kingAttacked(next)) return;
      if (side == kAttacker && m.isDrop() && m.dropKind() == 1 && dropMateTest && kingAttacked(next) &&
          legal(next, kDefender, false).empty())
        return;
      out.push_back(m);
    };
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r) {
        const Piece& p = pos.at(f, r);
        if (p.empty() || p.side != side) continue;
        for (int tf = 1; tf <= 9; ++tf)
          for (int tr = 1; tr <= 9; ++tr) {
            const Piece& t = pos.at(tf, tr);
            if (!t.empty() && (t.side == side || t.kind == 8)) continue;
            if (!pos.reaches(f, r, tf, tr)) continue;
            // Promotion is open when the move starts or ends in the zone, and both forms are then
            // listed unless the plain one would be a dead end. An attacker's kind 1 going from
            // rank 2 to rank 1 yields the promoting move alone.
            const bool may = !p.promoted && canPromoteKind(p.kind) && (inZone(r, side) || inZone(tr, side));
            if (may) consider(Move{f, r, tf, tr, true});
            if (p.promoted || !deadEnd(p.kind, tr, side)) consider(Move{f, r, tf, tr, false});
          }
      }
    for (int k = 1; k <= 7; ++k) {
      if (pos.hand(side, k) <= 0) continue;
      for (int tf = 1; tf <= 9; ++tf) {
        // A file that already holds an unpromoted pawn of the same side takes no second one. A
        // promoted pawn does not block the file.
        if (k == 1) {
          bool pawn = false;
          for (int r = 1; r <= 9; ++r) {
            const Piece& p = pos.at(tf, r);
            pawn = pawn || (p.kind == 1 && p.side == side && !p.promoted);
          }
          if (pawn) continue;
        }
        // A drop is written with file 0 and the kind in the place of the starting rank.
        for (int tr = 1; tr <= 9; ++tr)
          if (pos.at(tf, tr).empty() && !deadEnd(k, tr, side)) consider(Move{0, k, tf, tr, false});
      }
    }
    return out;
  }

  // True if the defender is mated outright, or if each square he can interpose on lets the
  // attacker capture there and still reach such a mate. The check at the top matters after a
  // capture too: if it no longer attacks the king, the chain is broken.
  bool futileChain(const Position& here, int depth) {
    if (!kingAttacked(here)) return false;
    const auto replies = legal(here, kDefender, false);
    if (replies.empty()) return true;
    if (depth <= 0) return false;
    bool tried[10][10] = {};
    for (const Move& r : replies) {
      // Moving the king or capturing something is a real defence, so the position is no mate by
      // this convention. What passes here lands on an empty square.
      if (!r.isDrop() && (here.at(r.fromFile, r.fromRank).kind == 8 || !here.at(r.toFile, r.toRank).empty()))
        return false;
      if (tried[r.toFile][r.toRank]) continue;
      tried[r.toFile][r.toRank] = true;
      Position next = here;
      next.apply(r, kDefender);
      bool taken = false;
      for (const Move& c : legal(next, kAttacker, false)) {
        if (c.isDrop() || c.toFile != r.toFile || c.toRank != r.toRank) continue;
        Position after = next;
        after.apply(c, kAttacker);
        if (futileChain(after, depth - 1)) {
          taken = true;
          break;
        }
      }
      if (!taken) return false;
    }
    return true;
  }

  // Looks for an attacking move after which every reply still loses within depth - 2 plies. On
  // success line holds the moves from here to mate; on failure it is left untouched.
  bool mateIn(const Position& pos, int depth, std::vector<Move>& line) {
    for (const Move& c : legal(pos, kAttacker, true)) {
      ++nodes_;
      Position next = pos;
      next.apply(c, kAttacker);
      if (!kingAttacked(next)) continue;
      const auto replies = legal(next, kDefender, false);
      if (replies.empty()) {
        line = {c};
        return true;
      }
      // The defender has a reply, and a mate after it needs at least two more plies. With depth 1
      // there is no room, so the next attacking move is tried.
      if (depth < 3) continue;
      std::vector<Move> longest;
      bool all = true;
      for (const Move& r : replies) {
        Position after = next;
        after.apply(r, kDefender);
        std::vector<Move> sub;
        if (!mateIn(after, depth - 2, sub)) {
          all = false;
          break;
        }
        // Keeps the defence that lasts longest; on equal length the first one found stays.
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

  std::vector<Position> stack_;
  int side_ = kAttacker;
  long long nodes_ = 0;
};

}  // namespace

std::unique_ptr<Analyzer> makeSimpleAnalyzer() { return std::make_unique<SimpleAnalyzer>(); }

}  // namespace velmora::contentgen
