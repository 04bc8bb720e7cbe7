/*
 * Judges whether a mate position stands as a sound composition and explains the verdict. check
 * resets the search and runs core, which settles the exact length, walks the main line, names its
 * themes, tries the position with each piece removed and collects tempting wrong first moves. One
 * Verdict gathers the results, and one Search serves the whole check, so all steps draw on a
 * single node limit. The later steps rely on walk having succeeded, since they read the first
 * entry of the verdict's lines. The last functions turn finished lines into text and into a
 * mirror-independent shape.
 */
#include "composer/Checker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "composer/Search.h"

namespace velmora::composer {

const char* rejectName(Reject r) {
  switch (r) {
    case Reject::None: return "accepted";
    case Reject::IllegalPosition: return "illegal-position";
    case Reject::NoMate: return "no-mate";
    case Reject::Timeout: return "timeout";
    case Reject::Dual: return "dual";
    case Reject::DefenderChoice: return "defender-choice";
    case Reject::LeftoverHand: return "leftover-hand";
    case Reject::Superfluous: return "superfluous";
    case Reject::Ambiguous: return "ambiguous-futility";
    case Reject::TooShort: return "too-short";
  }
  return "?";
}

namespace {

// The first reject stays as the verdict's reject, while later ones only add to the reasons.
// Clearing accepted matters because core sets it before the test for superfluous pieces.
void fail(Verdict& v, Reject r, const std::string& why) {
  v.accepted = false;
  if (v.reject == Reject::None) v.reject = r;
  v.reasons.push_back(std::string(rejectName(r)) + ": " + why);
}

// An aborted search gives no usable answer, so walk asks this after its search calls and before
// acting on their result.
bool timedOut(Verdict& v, const Search& s) {
  if (!s.aborted()) return false;
  fail(v, Reject::Timeout, "node limit reached");
  return true;
}

// Walks the main line from a position of exact length L; fills lines and
// defender plies. Returns false (with a reason) when the work is unsound.
bool walk(const Position& root, int L, Search& s, Verdict& v) {
  // At the head of each round the attacker is to move and d plies remain, this check included, so
  // line.size() + d equals L. A round plays a check and a reply, taking d through 5, 3, 1 for L =
  // 5. The end is recognised only at d == 1, which needs an odd L.
  Position p = root;
  std::vector<Move> line;
  int d = L;
  std::vector<Move> moves, ev;
  for (;;) {
    p.checks(moves);
    std::vector<Move> keep;
    for (const Move& m : moves) {
      Undo u;
      p.make(m, kAttacker, u);
      bool ok = s.defenderLoses(p, d - 1);
      p.unmake(m, kAttacker, u);
      if (timedOut(v, s)) return false;
      if (ok) keep.push_back(m);
    }
    if (keep.empty()) {
      fail(v, Reject::NoMate, "main line lost at ply " + std::to_string(line.size() + 1));
      return false;
    }
    // The last ply may have several answers. Each mating move that empties the attacker's hand
    // becomes its own line, so the lines differ only in their final move; mates that leave pieces
    // over are passed over as long as one clean finish exists.
    if (d == 1) {
      std::vector<Move> finals;
      for (const Move& m : keep) {
        Undo u;
        p.make(m, kAttacker, u);
        bool emptyHand = p.handTotal(kAttacker) == 0;
        p.unmake(m, kAttacker, u);
        if (emptyHand) finals.push_back(m);
      }
      if (finals.empty()) {
        fail(v, Reject::LeftoverHand, "pieces left in hand at the end");
        return false;
      }
      for (const Move& f : finals) {
        auto l = line;
        l.push_back(f);
        v.lines.push_back(std::move(l));
      }
      return true;
    }
    // Before the last ply exactly one check may keep the mate within the length.
    if (keep.size() != 1) {
      std::string alt;
      for (const Move& m : keep) alt += " " + p.usi(m);
      fail(v, Reject::Dual, "ply " + std::to_string(line.size() + 1) + ":" + alt);
      return false;
    }
    // Neither this move nor the reply chosen below is undone: p is a private copy that advances
    // along the main line.
    Undo u0;
    p.make(keep[0], kAttacker, u0);
    line.push_back(keep[0]);
    int r = d - 1;
    p.evasions(ev);
    DefenderPly dp;
    // Counts the moves up to and including the check, so the reply itself is ply + 1: after the
    // first check this is 1 and the reply is ply 2.
    dp.ply = int(line.size());
    std::vector<Move> cands;
    for (const Move& e : ev) {
      Undo u;
      p.make(e, kDefender, u);
      // With r plies left before the reply, a full-length defence is mated r - 1 plies after it. A
      // mate within r - 3 means the reply loses sooner. For d = 5, r is 4, full length is 3 and
      // shorter is 1; for d = 3, r - 3 is negative, so no reply can be shorter.
      bool holds = !(r - 3 >= 1 && s.mateWithin(p, r - 3));
      if (holds && e.isDrop() && s.futileAfter(p, e, r - 2)) {
        holds = false;
        dp.futile.push_back(e);
      } else if (!holds) {
        dp.shorter.push_back(e);
      }
      p.unmake(e, kDefender, u);
      if (timedOut(v, s)) return false;
      if (holds) cands.push_back(e);
    }
    std::vector<Move> full;
    // The remaining replies must all be mated within r - 1, or the work is rejected. Among
    // several, those against which the attacker can also finish with an empty hand compete for the
    // main line; the others are only recorded as same-length.
    for (const Move& e : cands) {
      Undo u;
      p.make(e, kDefender, u);
      bool mates = s.mateWithin(p, r - 1);
      // With a single candidate the hand is judged where the line ends.
      bool clean = mates && (cands.size() == 1 || s.mateWithinEmpty(p, r - 1));
      p.unmake(e, kDefender, u);
      if (timedOut(v, s)) return false;
      if (!mates) {
        fail(v, Reject::Ambiguous, "reply " + p.usi(e) + " at ply " + std::to_string(line.size() + 1));
        return false;
      }
      if (clean)
        full.push_back(e);
      else
        dp.sameLength.push_back(e);
    }
    if (full.empty()) {
      fail(v, Reject::LeftoverHand,
           "the defender forces pieces in hand at ply " + std::to_string(line.size() + 1));
      return false;
    }
    // Two equally good replies would leave the main line undefined, so exactly one must remain.
    if (full.size() > 1) {
      std::string alt;
      for (const Move& e : full) alt += " " + p.usi(e);
      fail(v, Reject::DefenderChoice, "ply " + std::to_string(line.size() + 1) + ":" + alt);
      return false;
    }
    dp.reply = full[0];
    Undo u1;
    p.make(full[0], kDefender, u1);
    line.push_back(full[0]);
    v.defender.push_back(std::move(dp));
    d = r - 1;
  }
}

void themesOf(const Position& root, const std::vector<Move>& line, Verdict& v) {
  Position p = root;
  bool drop = false, sac = false, inter = false, nonpro = false, pro = false, disc = false,
       cap = false;
  int kingMoves = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move& m = line[i];
    // Even indexes are the attacker's moves. The board is read before the move is made, while the
    // target square still shows what is captured.
    int side = i % 2 == 0 ? kAttacker : kDefender;
    if (side == kAttacker) {
      drop |= m.isDrop();
      if (!m.isDrop()) {
        int k = kindOf(p.board[m.from]);
        cap |= p.board[m.to] != 0;
        pro |= m.promo != 0;
        // Either end of the move within ranks 1 to 3 offers promotion, so a silver going from rank
        // 3 to rank 4 unpromoted counts.
        if (!m.promo && canPromote(k) && (rankOf(m.from) <= 3 || rankOf(m.to) <= 3)) {
          bool deadIfNot = ((k == kPawn || k == kLance) && rankOf(m.to) == 1) ||
                           (k == kKnight && rankOf(m.to) <= 2);
          // A pawn, lance or knight stepping into the zone unpromoted is ordinary
          // only when promotion would have lost power; count it for the major pieces and silver too.
          if (!deadIfNot) nonpro = true;
        }
      }
    } else {
      if (p.board[m.to] != 0) sac = true;
      if (m.from == p.ksq)
        ++kingMoves;
      else if (p.board[m.to] == 0)
        inter = true;
    }
    Undo u;
    p.make(m, side, u);
    // If the moved piece, in its form after any promotion, does not itself attack the king, the
    // check came from a piece behind it. A double check in which it also attacks is not counted.
    if (side == kAttacker && !m.isDrop()) {
      int k = kindOf(p.board[m.to]);
      if (!pieceAttacks(p, k, kAttacker, m.to, p.ksq)) disc = true;
    }
  }
  if (sac) v.themes.push_back("sacrifice");
  if (drop) v.themes.push_back("drop");
  if (inter) v.themes.push_back("interposition");
  if (nonpro) v.themes.push_back("non-promotion");
  if (pro) v.themes.push_back("promotion");
  if (disc) v.themes.push_back("discovered");
  if (kingMoves >= 3) v.themes.push_back("king-chase");
  if (cap) v.themes.push_back("capture");
}

std::string sqDigits(int s) {
  std::string t;
  t += char('0' + fileOf(s));
  t += char('0' + rankOf(s));
  return t;
}

// Gathers at most two wrong first checks, searching no more than four candidates. Running out of
// nodes here just ends the list; the verdict stays accepted.
void wrongMoves(const Position& root, int L, Search& s, Verdict& v) {
  Position p = root;
  std::vector<Move> moves, ev;
  p.checks(moves);
  // Tempting first: few replies, close to the king, a capture.
  std::vector<std::pair<int, Move>> order;
  for (const Move& m : moves) {
    bool inLine = false;
    for (const auto& l : v.lines) inLine |= l[0] == m;
    if (inLine) continue;
    Undo u;
    p.make(m, kAttacker, u);
    p.evasions(ev);
    int replies = 0, drops = 0;
    for (const Move& e : ev) (e.isDrop() ? drops : replies)++;
    p.unmake(m, kAttacker, u);
    int dist = std::max(std::abs(fileOf(m.to) - fileOf(p.ksq)), std::abs(rankOf(m.to) - rankOf(p.ksq)));
    // The lowest score is tried first. All drops together count as one reply, so many possible
    // interpositions do not bury a move. Three board replies plus drops at distance 1 give 4 * 10
    // + 3 = 43, or 41 with a capture.
    order.push_back({(replies + (drops ? 1 : 0)) * 10 + dist * 3 - (p.board[m.to] ? 2 : 0), m});
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  int tried = 0;
  for (const auto& [score, m] : order) {
    if (v.wrong.size() >= 2 || tried++ >= 4) break;
    Undo u;
    p.make(m, kAttacker, u);
    p.evasions(ev);
    WrongMove w;
    w.move = m;
    w.replies = int(ev.size());
    const int kf = p.ksq;
    auto rankOfReply = [&](const Move& e) {
      // King moves to an empty square come first, then king captures, other captures, and last
      // interpositions by move or drop.
      bool cap = p.board[e.to] != 0;
      return e.from == kf && !e.isDrop() ? (cap ? 1 : 0) : (cap ? 2 : 3);
    };
    std::vector<Move> byRank = ev;
    std::stable_sort(byRank.begin(), byRank.end(),
                     [&](const Move& x, const Move& y) { return rankOfReply(x) < rankOfReply(y); });
    // The refuting reply: one after which no mate fits in the length.
    std::vector<Move> refuting;
    std::vector<int> ranks;
    for (const Move& e : byRank) {
      int rk = rankOfReply(e);
      Undo ue;
      p.make(e, kDefender, ue);
      // The wrong check and the reply use two of the L plies. With L = 1 nothing remains to
      // search, so every reply except a futile drop refutes.
      bool mated = L - 2 >= 1 && s.mateWithin(p, L - 2);
      bool fut = !mated && e.isDrop() && s.futileAfter(p, e, L - 1);
      p.unmake(e, kDefender, ue);
      if (s.aborted()) break;
      if (mated || fut) continue;
      refuting.push_back(e);
      ranks.push_back(rk);
      // A second king escape makes a clearer mark; stop once there are two or a non-king reply.
      if (refuting.size() >= 2 || rk >= 2) break;
    }
    p.unmake(m, kAttacker, u);
    if (s.aborted()) return;
    if (refuting.empty()) continue;  // mates, only later: not a tempting mistake to explain
    const Move& best = refuting[0];
    w.refutation.push_back(best);
    int rk = ranks[0];
    if (best.isDrop()) {
      w.why = "interpose";
      // A mark has five characters: for a drop, the square, 20 plus the piece kind, and a closing
      // digit, so kind 1 on file 5, rank 2 gives 52214. A board move has two squares and a digit.
      w.arrows.push_back(sqDigits(best.to) + std::to_string(20 + best.drop) + "4");
    } else if (rk <= 1) {
      w.why = rk == 1 ? "capture" : "escape";
      w.arrows.push_back(sqDigits(best.from) + sqDigits(best.to) + (rk == 1 ? "0" : "1"));
    } else {
      w.why = rk == 2 ? "capture" : "interpose";
      w.arrows.push_back(sqDigits(best.from) + sqDigits(best.to) + "0");
    }
    if (refuting.size() > 1 && !refuting[1].isDrop() && refuting[1].from == kf)
      w.arrows.push_back(sqDigits(refuting[1].from) + sqDigits(refuting[1].to) + (ranks[1] == 1 ? "0" : "1"));
    v.wrong.push_back(std::move(w));
  }
}

Verdict core(const Position& root, const CheckOptions& opt, Search& s, bool outer) {
  Verdict v;
  std::string why;
  if (!root.legalProblem(&why)) {
    fail(v, Reject::IllegalPosition, why);
    return v;
  }
  Position p = root;
  int L = opt.lengthHint ? s.exactLengthNear(p, opt.lengthHint, opt.maxLength) : s.exactLength(p, opt.maxLength);
  // This must come before the general negative test, or an exhausted node limit would be reported
  // as no mate.
  if (L == -2) {
    fail(v, Reject::Timeout, "node limit reached");
    return v;
  }
  if (L < 0) {
    fail(v, Reject::NoMate, "no mate within " + std::to_string(opt.maxLength));
    return v;
  }
  v.length = L;
  if (L < opt.minLength) {
    fail(v, Reject::TooShort, "mate in " + std::to_string(L));
    return v;
  }
  if (!walk(root, L, s, v)) return v;
  v.accepted = true;
  if (!outer) return v;
  themesOf(root, v.lines[0], v);
  if (opt.superfluous) {
    // Take each piece away in turn; the work must not survive it.
    std::vector<Position> reduced;
    for (int x = 0; x < 81; ++x) {
      std::uint8_t c = root.board[x];
      if (!c || kindOf(c) == kKing) continue;
      Position q = root;
      q.board[x] = 0;
      // The removed piece goes to the defender's hand in its unpromoted kind, so no piece leaves
      // the set. Board and hands are edited directly here, hence the rehash.
      q.hand[kDefender][baseKind(kindOf(c))]++;
      q.rehash();
      reduced.push_back(q);
    }
    // Pieces of one kind in hand are interchangeable, so removing one of each kind covers every
    // case.
    for (int k = 1; k <= 7; ++k)
      if (root.hand[kAttacker][k]) {
        Position q = root;
        q.hand[kAttacker][k]--;
        q.hand[kDefender][k]++;
        q.rehash();
        reduced.push_back(q);
      }
    for (Position& q : reduced) {
      if (!q.legalProblem()) continue;
      int Lq = s.exactLengthNear(q, L, L);
      if (Lq == -2) {
        fail(v, Reject::Timeout, "node limit reached (reduced position)");
        return v;
      }
      if (Lq != L) continue;
      // A fresh verdict keeps the reduced position's faults out of v; only a timeout is carried
      // over. The piece is superfluous when the reduced work is sound, equally long and has the
      // same first line.
      Verdict r;
      if (!walk(q, L, s, r)) {
        if (r.reject == Reject::Timeout) {
          fail(v, Reject::Timeout, "node limit reached (reduced position)");
          return v;
        }
        continue;
      }
      if (r.lines[0] == v.lines[0]) {
        fail(v, Reject::Superfluous, "the work stands without a piece: " + q.sfen());
        return v;
      }
    }
  }
  if (opt.wrongMoves) wrongMoves(root, L, s, v);
  return v;
}

}  // namespace

Verdict check(const Position& p, const CheckOptions& opt, Search& s) {
  auto t0 = std::chrono::steady_clock::now();
  s.reset(opt.nodeLimit);
  Verdict v = core(p, opt, s, true);
  v.nodes = s.nodes();
  v.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return v;
}

Verdict check(const Position& p, const CheckOptions& opt) {
  Search s(opt.nodeLimit, 22);
  return check(p, opt, s);
}

std::string lineUsi(const Position& start, const std::vector<Move>& line) {
  // The line is replayed because each move is written from the position in which it is played.
  Position p = start;
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i) out += ' ';
    out += p.usi(line[i]);
    Undo u;
    p.make(line[i], i % 2 == 0 ? kAttacker : kDefender, u);
  }
  return out;
}

std::string answerText(const std::vector<std::vector<Move>>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '@';
    // Every move ends in an underscore and lines are joined by @, so one-move lines a and b give
    // a_@b_.
    for (const Move& m : lines[i]) out += Position::moveCode(m) + "_";
  }
  return out;
}

std::vector<std::string> lineShape(const Position& start, const std::vector<Move>& line) {
  std::vector<std::string> a, b;
  Position p = start;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move& m = line[i];
    int side = i % 2 == 0 ? kAttacker : kDefender;
    int k = m.isDrop() ? m.drop : kindOf(p.board[m.from]);
    // Squares are taken relative to the king's current place, and each ply is written with files
    // as they are and mirrored. From a king on 51, a move to 42 gives -1,1 and 1,1. Returning the
    // smaller whole list gives a line and its left-right mirror the same shape.
    int kf = fileOf(p.ksq), kr = rankOf(p.ksq);
    auto rel = [&](int s2, int sign) {
      return std::to_string(sign * (fileOf(s2) - kf)) + "," + std::to_string(rankOf(s2) - kr);
    };
    for (int sign : {1, -1}) {
      std::string t = std::to_string(side) + ":" + std::to_string(k) + (m.isDrop() ? "*" : rel(m.from, sign)) +
                      ">" + rel(m.to, sign) + (m.promo ? "+" : "") + (p.board[m.to] ? "x" : "");
      (sign == 1 ? a : b).push_back(t);
    }
    Undo u;
    p.make(m, side, u);
  }
  return std::min(a, b);
}

}  // namespace velmora::composer
