/*
 * Judges whether a shogi mate problem is sound and gathers what a puzzle needs from it: answer
 * lines, defender replies, themes and instructive wrong first checks. The public check resets a
 * Search and hands over to core, which finds the mate length, lets walk follow the one forced
 * line, and then reads themes, needless pieces and wrong checks off the result. These steps fill
 * one Verdict, and the first failure recorded stays its reject code. They share the Search too, so
 * an abort has to be noticed before its answers are used. The functions at the end turn lines into
 * text and comparable shapes.
 */
#include "composer/Checker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "composer/Search.h"
#include "tsume/tsume.h"

namespace velmora::composer {

const char* rejectName(Reject r) {
  switch (r) {
    case Reject::None:
      return "accepted";
    case Reject::IllegalPosition:
      return "illegal-position";
    case Reject::NoMate:
      return "no-mate";
    case Reject::Timeout:
      return "timeout";
    case Reject::Dual:
      return "dual";
    case Reject::DefenderChoice:
      return "defender-choice";
    case Reject::LeftoverHand:
      return "leftover-hand";
    case Reject::Superfluous:
      return "superfluous";
    case Reject::Ambiguous:
      return "ambiguous-futility";
    case Reject::TooShort:
      return "too-short";
  }
  return "?";
}

namespace {

// The first reject code wins and later calls add reasons, so v.reject names the original cause.
// Clearing accepted here lets core accept a work first and still withdraw it when a later test
// fails.
void fail(Verdict& v, Reject r, const std::string& why) {
  v.accepted = false;
  if (v.reject == Reject::None) v.reject = r;
  v.reasons.push_back(std::string(rejectName(r)) + ": " + why);
}

// Answers from an aborted search mean nothing, so walk asks this after each group of queries,
// before their results can reach the verdict. The failure is recorded here, and the caller has
// nothing left to do but return.
bool timedOut(Verdict& v, const Search& s) {
  if (!s.aborted()) return false;
  fail(v, Reject::Timeout, "node limit reached");
  return true;
}

// Walks the main line from a position of exact length L; fills lines and
// defender plies. Returns false (with a reason) when the work is unsound.
bool walk(const Position& root, int L, Search& s, Verdict& v) {
  Position p = root;
  std::vector<Move> line;
  // d counts the plies left with the attacker to move and drops by two per round. A mate in 5 runs
  // through 5, 3, 1, and the round with 1 ends the line.
  int d = L;
  MoveList moves, ev;
  for (;;) {
    checks(p, moves);
    MoveList keep;
    for (Move m : moves) {
      p.apply(m);
      bool ok = s.defenderLoses(p, d - 1);
      p.undo();
      if (timedOut(v, s)) return false;
      if (ok) keep.push_back(m);
    }
    if (keep.empty()) {
      fail(v, Reject::NoMate, "main line lost at ply " + std::to_string(line.size() + 1));
      return false;
    }
    if (d == 1) {
      // Every mating move is an answer, each its own line. The main line ends with the hand
      // empty; a mate that leaves pieces in hand is still a mate, so it follows as a line too.
      std::vector<Move> finals, leftover;
      for (Move m : keep) {
        p.apply(m);
        // The hand is counted after the move, because a final drop may be what empties it.
        bool emptyHand = handTotal(p, shogi::Black) == 0;
        p.undo();
        (emptyHand ? finals : leftover).push_back(m);
      }
      if (finals.empty()) {
        fail(v, Reject::LeftoverHand, "pieces left in hand at the end");
        return false;
      }
      // Mates with an empty hand go first because core takes lines[0] as the main line for the
      // themes and for the comparison with reduced positions.
      finals.insert(finals.end(), leftover.begin(), leftover.end());
      for (const Move& f : finals) {
        auto l = line;
        l.push_back(f);
        v.lines.push_back(std::move(l));
      }
      return true;
    }
    // Before the last ply a second working check is a dual, and the reason lists every check that
    // works.
    if (keep.size() != 1) {
      std::string alt;
      for (Move m : keep) alt += " " + shogi::toUsi(m);
      fail(v, Reject::Dual, "ply " + std::to_string(line.size() + 1) + ":" + alt);
      return false;
    }
    p.apply(keep[0]);
    line.push_back(keep[0]);
    // r counts the plies left with the defender to move. A reply of full length leaves the
    // attacker r - 1 plies, a shortening one at most r - 3. With d = 5, r is 4, so full length is
    // a mate within 3 and shorter is a mate within 1. With d = 3, r - 3 is negative and no reply
    // counts as shorter.
    int r = d - 1;
    evasions(p, ev);
    DefenderPly dp;
    dp.ply = int(line.size());
    MoveList cands;
    for (Move e : ev) {
      p.apply(e);
      bool holds = !(r - 3 >= 1 && s.mateWithin(p, r - 3));
      // A drop that holds out may still be a futile interposition, which is noted but does not
      // compete for the main reply. The test expects the drop to be on the board, so undo comes
      // after it.
      if (holds && e.isDrop() && s.futileAfter(p, e, r - 2)) {
        holds = false;
        dp.futile.push_back(e);
      } else if (!holds) {
        dp.shorter.push_back(e);
      }
      p.undo();
      if (timedOut(v, s)) return false;
      if (holds) cands.push_back(e);
    }
    MoveList full;
    for (Move e : cands) {
      p.apply(e);
      // A reply that holds out yet is not mated in r - 1 plies does not fit the length being
      // proved, so the work is rejected as ambiguous.
      bool mates = s.mateWithin(p, r - 1);
      // With a single candidate the hand is judged where the line ends.
      bool clean = mates && (cands.size() == 1 || s.mateWithinEmpty(p, r - 1));
      p.undo();
      if (timedOut(v, s)) return false;
      if (!mates) {
        fail(v, Reject::Ambiguous, "reply " + shogi::toUsi(e) + " at ply " + std::to_string(line.size() + 1));
        return false;
      }
      // Among several equally long replies, those that fail the empty-hand test go to sameLength,
      // so they do not count as a rival main reply.
      if (clean)
        full.push_back(e);
      else
        dp.sameLength.push_back(e);
    }
    if (full.empty()) {
      fail(v, Reject::LeftoverHand, "the defender forces pieces in hand at ply " + std::to_string(line.size() + 1));
      return false;
    }
    // Two equally good replies leave no single main line to continue, so the work is refused.
    if (full.size() > 1) {
      std::string alt;
      for (Move e : full) alt += " " + shogi::toUsi(e);
      fail(v, Reject::DefenderChoice, "ply " + std::to_string(line.size() + 1) + ":" + alt);
      return false;
    }
    dp.reply = full[0];
    p.apply(full[0]);
    line.push_back(dp.reply);
    v.defender.push_back(std::move(dp));
    d = r - 1;
  }
}

int kingIndex(const Position& p) {
  Square k = p.kingSquare(shogi::White);
  return shogi::squareIndex(k.file, k.rank);
}

// Replays the line with the attacker on even indexes. Captures, promotion rights and the king's
// square are read before apply, since they belong to the position the move is made in; the
// checking pieces are read after it. The flags are turned into names at the end, so a theme
// appears once at most.
void themesOf(const Position& root, const std::vector<Move>& line, Verdict& v) {
  Position p = root;
  bool drop = false, sac = false, inter = false, nonpro = false, pro = false, disc = false, cap = false;
  int kingMoves = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move m = line[i];
    const bool attacker = i % 2 == 0;
    const bool taking = !p.capturedBy(m).empty();
    if (attacker) {
      drop |= m.isDrop();
      if (!m.isDrop()) {
        cap |= taking;
        pro |= m.promote();
        // Any piece that could have promoted and did not, the minor ones too. (A move that would
        // leave a piece unable to move is not legal unpromoted, so never in a line.)
        if (!m.promote() && p.mayPromote(m)) nonpro = true;
      }
    } else {
      // A defender capture means the attacker gave up a piece. A king that captures counts both as
      // a sacrifice and as a king move. What remains, a quiet move or drop by another piece, is an
      // interposition.
      if (taking) sac = true;
      if (!m.isDrop() && m.fromIndex() == kingIndex(p))
        ++kingMoves;
      else if (!taking)
        inter = true;
    }
    p.apply(m);
    if (attacker && !m.isDrop()) {
      // Discovered: the moved piece is not among the pieces giving check.
      int chk[4];
      int n = p.checkers(chk, 4);
      disc |= std::find(chk, chk + n, m.toIndex()) == chk + n;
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

std::string sqDigits(Square s) {
  std::string t;
  t += char('0' + s.file);
  t += char('0' + s.rank);
  return t;
}

// Picks up to two wrong first checks that teach something. Checks opening one of v.lines are
// skipped, so the lines must be filled in and non-empty. If the search aborts, nothing is stored,
// because v.wrong is written at the very end.
void wrongMoves(const Position& root, int L, Search& s, Verdict& v) {
  Position p = root;
  MoveList moves, ev;
  checks(p, moves);
  const Square king = p.kingSquare(shogi::White);
  const int kf = kingIndex(p);
  // Tempting first: few replies, close to the king, a capture.
  std::vector<std::pair<int, Move>> order;
  for (Move m : moves) {
    bool inLine = false;
    for (const auto& l : v.lines) inLine |= l[0] == m;
    if (inLine) continue;
    bool capture = !p.capturedBy(m).empty();
    p.apply(m);
    p.generateEvasions(ev);
    int replies = 0, drops = 0;
    for (Move e : ev) (e.isDrop() ? drops : replies)++;
    p.undo();
    int dist = std::max(std::abs(m.to().file - king.file), std::abs(m.to().rank - king.rank));
    // A lower score is tried sooner, and all drops together weigh as one reply. Two board replies
    // plus drops, at distance 1 with a capture, give 3 * 10 + 3 - 2 = 31; one board reply at
    // distance 2 without a capture gives 16 and goes first.
    order.push_back({(replies + (drops ? 1 : 0)) * 10 + dist * 3 - (capture ? 2 : 0), m});
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  int tried = 0;
  // Checks that mate only later are wrong too, but a player learns more from one that fails:
  // those come first, the others only to fill the two slots.
  std::vector<WrongMove> failing, later;
  for (const auto& [score, m] : order) {
    // At most six checks are examined, and two clear failures end the loop early.
    if (failing.size() >= 2 || tried++ >= 6) break;
    p.apply(m);
    evasions(p, ev);
    WrongMove w;
    w.move = m;
    w.replies = int(ev.size());
    auto rankOfReply = [&](Move e) {
      bool cap = !p.capturedBy(e).empty();
      // King moves rank 0, king captures 1, captures by other pieces 2 and the rest 3. The
      // attacker's check leaves the king where it was, so kf still names its square.
      return !e.isDrop() && e.fromIndex() == kf ? (cap ? 1 : 0) : (cap ? 2 : 3);
    };
    MoveList byRank = ev;
    std::stable_sort(byRank.begin(), byRank.end(), [&](Move x, Move y) { return rankOfReply(x) < rankOfReply(y); });
    // The refuting reply: one after which no mate fits in the length.
    std::vector<Move> refuting;
    std::vector<int> ranks;
    for (Move e : byRank) {
      int rk = rankOfReply(e);
      p.apply(e);
      // The check and the reply use up two plies, so a mate in time has to fit in L - 2. Replies
      // that lose in time and futile drops prove nothing against the check.
      bool mated = L - 2 >= 1 && s.mateWithin(p, L - 2);
      bool fut = !mated && e.isDrop() && s.futileAfter(p, e, L - 1);
      p.undo();
      if (s.aborted()) break;
      if (mated || fut) continue;
      refuting.push_back(e);
      ranks.push_back(rk);
      // A second king escape makes a clearer mark; stop once there are two or a non-king reply.
      if (refuting.size() >= 2 || rk >= 2) break;
    }
    // p still has the tried check applied here, so each way out of this round undoes it first.
    if (s.aborted()) {
      p.undo();
      return;
    }
    if (refuting.empty()) {  // mates in time: not a mistake at all
      p.undo();
      continue;
    }
    // The refutation shown: one after which there is no mate at all, where there is one.
    std::size_t shown = 0;
    bool fails = false;
    for (std::size_t k = 0; k < refuting.size() && !fails; ++k) {
      p.apply(refuting[k]);
      // So far it is known just that no mate fits in the length. A separate solver with its own
      // node limit looks for any mate, and nothing but a NoMate answer puts the check among the
      // failing ones.
      tsume::SolveOptions o;
      o.nodeLimit = 1'000'000;
      fails = tsume::solve(p, o).status == tsume::Status::NoMate;
      p.undo();
      if (fails) shown = k;
    }
    p.undo();
    if (shown != 0) {
      // Both lists are swapped together, because ranks[i] describes refuting[i] in the arrow code
      // below.
      std::swap(refuting[0], refuting[shown]);
      std::swap(ranks[0], ranks[shown]);
    }
    const Move& best = refuting[0];
    w.refutation.push_back(best);
    int rk = ranks[0];
    if (best.isDrop()) {
      w.why = "interpose";
      w.arrows.push_back(sqDigits(best.to()) + std::to_string(20 + shogi::kindDigit(best.dropped())) + "4");
    } else if (rk <= 1) {
      w.why = rk == 1 ? "capture" : "escape";
      w.arrows.push_back(sqDigits(best.from()) + sqDigits(best.to()) + (rk == 1 ? "0" : "1"));
    } else {
      w.why = rk == 2 ? "capture" : "interpose";
      w.arrows.push_back(sqDigits(best.from()) + sqDigits(best.to()) + "0");
    }
    if (refuting.size() > 1 && !refuting[1].isDrop() && refuting[1].from() == king)
      w.arrows.push_back(sqDigits(refuting[1].from()) + sqDigits(refuting[1].to()) + (ranks[1] == 1 ? "0" : "1"));
    // When a later mate may remain, this replaces the reason chosen above, while the arrows keep
    // showing the reply.
    if (!fails) w.why = "longer";
    (fails ? failing : later).push_back(std::move(w));
  }
  for (auto* list : {&failing, &later})
    for (WrongMove& w : *list)
      if (v.wrong.size() < 2) v.wrong.push_back(std::move(w));
}

// The tests run in order of need: a legal position, a length, a sound line, then the extras. A
// failure returns at once but keeps what was filled in, so a rejected verdict can still carry a
// length and the defender plies walked so far.
Verdict core(const Position& root, const CheckOptions& opt, Search& s, bool outer) {
  Verdict v;
  if (std::string why = root.problemError(); !why.empty()) {
    fail(v, Reject::IllegalPosition, why);
    return v;
  }
  Position p = root;
  int L = opt.lengthHint ? s.exactLengthNear(p, opt.lengthHint, opt.maxLength) : s.exactLength(p, opt.maxLength);
  // -2 stands for an exhausted node limit; other negative values mean no mate within maxLength.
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
  if (!walk(p, L, s, v)) return v;
  v.accepted = true;
  if (!outer) return v;
  themesOf(p, v.lines[0], v);
  if (opt.superfluous) {
    // Take each piece away in turn; the work must not survive it.
    std::vector<Position> reduced;
    for (Square x : boardSquares()) {
      const Piece c = root.pieceAt(x);
      if (c.empty() || c.type == shogi::King) continue;
      reduced.push_back(withoutPiece(root, x));
    }
    for (PieceType k : kHandOrder)
      if (root.handCount(shogi::Black, k)) reduced.push_back(withoutHandPiece(root, k));
    for (Position& q : reduced) {
      if (!q.problemError().empty()) continue;
      // Hint and maximum are both L because a different length makes a different problem. A
      // reduced position condemns the work only if it is sound itself and has the same main line.
      int Lq = s.exactLengthNear(q, L, L);
      if (Lq == -2) {
        fail(v, Reject::Timeout, "node limit reached (reduced position)");
        return v;
      }
      if (Lq != L) continue;
      Verdict r;
      if (!walk(q, L, s, r)) {
        if (r.reject == Reject::Timeout) {
          fail(v, Reject::Timeout, "node limit reached (reduced position)");
          return v;
        }
        continue;
      }
      if (r.lines[0] == v.lines[0]) {
        fail(v, Reject::Superfluous, "the work stands without a piece: " + q.toSfenWithHands());
        return v;
      }
    }
  }
  if (opt.wrongMoves) wrongMoves(p, L, s, v);
  return v;
}

}  // namespace

Verdict check(const Position& p, const CheckOptions& opt, Search& s) {
  auto t0 = std::chrono::steady_clock::now();
  // This one reset covers the whole run, so the length search, the walk, the reduced positions and
  // the wrong checks draw on the same limit.
  s.reset(opt.nodeLimit);
  Verdict v = core(p, opt, s, true);
  v.nodes = s.nodes();
  v.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return v;
}

std::vector<WrongMove> wrongFirstChecks(const Position& p, const std::vector<std::vector<Move>>& lines, int length,
                                        std::uint64_t nodeLimit) {
  Search s(nodeLimit, 20);
  Verdict v;
  // The verdict is just a carrier here: the given lines tell wrongMoves which first checks are
  // right answers.
  v.lines = lines;
  wrongMoves(p, length, s, v);
  return v.wrong;
}

Verdict check(const Position& p, const CheckOptions& opt) {
  Search s(opt.nodeLimit, 22);
  return check(p, opt, s);
}

std::string lineUsi(const std::vector<Move>& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i) out += ' ';
    out += shogi::toUsi(line[i]);
  }
  return out;
}

// Tokens are read against the position reached so far, hence the apply after each move. Moves are
// appended without clearing out, and after a failure it may hold those before the bad token.
bool parseLine(const Position& start, const std::string& usiLine, std::vector<Move>& out) {
  Position p = start;
  std::istringstream in(usiLine);
  std::string t;
  while (in >> t) {
    std::optional<Move> m = shogi::fromUsi(p, t);
    if (!m) return false;
    out.push_back(*m);
    p.apply(*m);
  }
  return !out.empty();
}

// An illegal check returns false and leaves replies untouched.
bool repliesTo(const Position& p, Move check, std::vector<Move>& replies) {
  if (!p.isLegal(check)) return false;
  Position q = p;
  q.apply(check);
  evasions(q, replies);
  return true;
}

// Lines are separated by @ and each move code is followed by an underscore, the last one too: two
// one-move lines A and B give A_@B_.
std::string answerText(const std::vector<std::vector<Move>>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '@';
    for (const Move& m : lines[i]) out += shogi::moveCode(m) + "_";
  }
  return out;
}

namespace {

// A kind's number in a shape: its kind digit, plus 8 when promoted. Shapes are hashed into the
// names of the pool's files and compared across pools, so the numbers stay as they are.
int shapeKind(PieceType t) { return shogi::kindDigit(t) + (t == shogi::unpromoted(t) ? 0 : 8); }

}  // namespace

// Describes moves relative to the defending king's current square, so the same play elsewhere on
// the board gives the same shape. a holds the line as it is, b its left-right mirror, and the
// smaller list is returned, so mirrored works match. A target at file offset -1, rank offset 1
// reads -1,1 in one and 1,1 in the other. Ranks are not mirrored, because pieces move differently
// forward and backward.
std::vector<std::string> lineShape(const Position& start, const std::vector<Move>& line) {
  std::vector<std::string> a, b;
  Position p = start;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move m = line[i];
    const int side = i % 2 == 0 ? shogi::Black : shogi::White;
    const int k = shapeKind(m.isDrop() ? m.dropped() : p.pieceAt(m.from()).type);
    const Square king = p.kingSquare(shogi::White);
    auto rel = [&](Square s2, int sign) {
      return std::to_string(sign * (s2.file - king.file)) + "," + std::to_string(s2.rank - king.rank);
    };
    for (int sign : {1, -1}) {
      std::string t = std::to_string(side) + ":" + std::to_string(k) + (m.isDrop() ? "*" : rel(m.from(), sign)) + ">" +
                      rel(m.to(), sign) + (m.promote() ? "+" : "") + (p.pieceAt(m.to()).empty() ? "" : "x");
      (sign == 1 ? a : b).push_back(t);
    }
    p.apply(m);
  }
  return std::min(a, b);
}

}  // namespace velmora::composer
