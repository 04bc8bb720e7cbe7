/*
 * Composes new mate problems by random search and writes the sound ones as .work files. compose
 * loads known works into Shared, starts the workers and polls until the count, the time limit or
 * the end of the workers stops it. A Worker takes a pool work and tries positions one move pair
 * earlier, or begins with a random seed, and then climbs by small changes scored through check.
 * Sound results are pruned, checked again in full, compared by shape and added to the pool for
 * later rounds to extend. Pieces not yet placed lie in the defender's hand, the supply that
 * additions draw on.
 */
#include "composer/Composer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "composer/Search.h"
#include "composer/WorkFile.h"

namespace velmora::composer {

namespace fs = std::filesystem;

using shogi::Black;
using shogi::White;

namespace {

// Draws x below the sum of the weights and walks the list, subtracting weights until x falls
// inside one. With weights 50, 30, 14 a draw of 60 passes the first, becomes 10 and picks the
// second. The sum must be above zero.
int pick(std::mt19937_64& rng, std::initializer_list<std::pair<int, int>> weighted) {
  int total = 0;
  for (auto& w : weighted) total += w.second;
  int x = int(rng() % std::uint64_t(total));
  for (auto& w : weighted) {
    if (x < w.second) return w.first;
    x -= w.second;
  }
  return weighted.begin()->first;
}

// Both ends are included, so 0 and 7 give one of eight directions. hi must not be below lo.
int rnd(std::mt19937_64& rng, int lo, int hi) { return lo + int(rng() % std::uint64_t(hi - lo + 1)); }

bool isPromoted(PieceType t) { return t != shogi::unpromoted(t); }
bool empty(const Position& p, Square s) { return p.pieceAt(s).empty(); }

// An empty square near the king; an invalid one when none was found.
Square nearSquare(const Position& p, std::mt19937_64& rng, int radius) {
  const Square k = p.kingSquare(White);
  // The king's own square is occupied and thus refused like any other taken one. The try limit
  // keeps a crowded corner from looping forever.
  for (int tries = 0; tries < 40; ++tries) {
    int f = k.file + rnd(rng, -radius, radius);
    int r = k.rank + rnd(rng, -radius, radius);
    Square s{f, r};
    if (!s.valid()) continue;
    if (empty(p, s)) return s;
  }
  return {};
}

Square lineSquare(const Position& p, std::mt19937_64& rng) {
  // A square on one of the king's lines, for the long-range pieces.
  for (int tries = 0; tries < 20; ++tries) {
    int d = rnd(rng, 0, 7);
    // Distance starts at 2 because a neighbouring square is nothing special for a long-range
    // piece. Only the target has to be empty; pieces may stand between it and the king. Walking
    // off the board ends the steps and costs one try.
    int dist = rnd(rng, 2, 8);
    Square s = p.kingSquare(White);
    for (int i = 0; i < dist && s.valid(); ++i) s = stepFrom(s, d);
    if (s.valid() && empty(p, s)) return s;
  }
  return {};
}

// The weights are relative and add up to 93, so a gold comes up 14 times in 93.
PieceType attackerKind(std::mt19937_64& rng) {
  return PieceType(pick(rng, {{shogi::Pawn, 12},
                              {shogi::Lance, 8},
                              {shogi::Knight, 10},
                              {shogi::Silver, 14},
                              {shogi::Gold, 14},
                              {shogi::Rook, 10},
                              {shogi::Bishop, 10},
                              {shogi::Dragon, 5},
                              {shogi::Horse, 5},
                              {shogi::ProPawn, 3},
                              {shogi::ProSilver, 2}}));
}
// These weights add up to 90, which makes a third of the defender's pieces pawns.
PieceType defenderKind(std::mt19937_64& rng) {
  return PieceType(pick(rng, {{shogi::Pawn, 30},
                              {shogi::Lance, 8},
                              {shogi::Knight, 10},
                              {shogi::Silver, 15},
                              {shogi::Gold, 15},
                              {shogi::Rook, 4},
                              {shogi::Bishop, 4},
                              {shogi::ProPawn, 2},
                              {shogi::Dragon, 1},
                              {shogi::Horse, 1}}));
}
// Only unpromoted kinds are listed, as a hand holds no promoted pieces. The weights add up to 100
// and read as percentages.
PieceType handKind(std::mt19937_64& rng) {
  return PieceType(pick(rng, {{shogi::Gold, 22},
                              {shogi::Silver, 20},
                              {shogi::Rook, 12},
                              {shogi::Bishop, 12},
                              {shogi::Knight, 14},
                              {shogi::Lance, 10},
                              {shogi::Pawn, 10}}));
}

// n may be negative; the caller makes sure that the count does not fall below zero.
void addToHand(Position& p, Color c, PieceType t, int n) { p.setHandCount(c, t, p.handCount(c, t) + n); }

// Takes a piece of kind t (by its unpromoted kind) out of the defender's hand, the supply of
// every piece not yet placed.
bool takeSupply(Position& p, PieceType t) {
  // A promoted kind draws on its unpromoted one, so a dragon needs a rook in the supply. On
  // failure the position is unchanged.
  const PieceType b = shogi::unpromoted(t);
  if (!p.handCount(White, b)) return false;
  addToHand(p, White, b, -1);
  return true;
}

bool addPiece(Position& p, std::mt19937_64& rng, Color side) {
  PieceType k = side == Black ? attackerKind(rng) : defenderKind(rng);
  const PieceType b = shogi::unpromoted(k);
  // Half of the attacker's rooks, bishops, lances and their promoted rook and bishop forms are
  // aimed along a king line. Other pieces land within 3 squares of the king, the defender's within
  // 2.
  Square s = (side == Black && (b == shogi::Rook || b == shogi::Bishop || k == shogi::Lance) && rng() % 2)
                 ? lineSquare(p, rng)
                 : nearSquare(p, rng, side == Black ? 3 : 2);
  // The square is tested before the supply is touched, so a failed call changes nothing. Legality
  // is left to the callers, which test the finished position.
  if (!s.valid() || !takeSupply(p, k)) return false;
  p.put(s, {k, side});
  return true;
}

// Moves whatever stands on `from` to the empty square `to`.
void shift(Position& p, Square from, Square to) {
  p.put(to, p.pieceAt(from));
  p.remove(from);
}

bool legal(const Position& p) { return p.problemError().empty(); }

std::vector<Square> pieceSquares(const Position& p, bool withKing) {
  std::vector<Square> v;
  for (Square s : boardSquares()) {
    const Piece x = p.pieceAt(s);
    if (!x.empty() && (withKing || x.type != shogi::King)) v.push_back(s);
  }
  return v;
}

std::vector<Square> sideSquares(const Position& p, Color side, bool withKing) {
  std::vector<Square> v;
  for (Square s : boardSquares()) {
    const Piece x = p.pieceAt(s);
    if (!x.empty() && x.color == side && (withKing || x.type != shogi::King)) v.push_back(s);
  }
  return v;
}

// The squares (with the kind it had there) an attacker piece now of kind `kind` can have come to
// `to` from, promoting on the way where it may. An unpromoted kind is listed twice, as it always
// was: the random pick among them counts on it.
std::vector<std::pair<Square, PieceType>> attackerOrigins(const Position& q, PieceType kind, Square to) {
  // The promoted kind is paired with its unpromoted form only if the origin or the target lies in
  // the promotion zone. A dragon that arrives outside the zone from outside it must have been a
  // dragon before. The target is expected to be vacated already.
  std::vector<std::pair<Square, PieceType>> from;
  for (Square u : boardSquares()) {
    if (!empty(q, u) || u == to) continue;
    for (PieceType before : {kind, shogi::unpromoted(kind)}) {
      if (before != kind &&
          !(isPromoted(kind) && (shogi::inPromotionZone(Black, u.rank) || shogi::inPromotionZone(Black, to.rank))))
        continue;
      if (q.reaches(u, {before, Black}, to)) from.push_back({u, before});
    }
  }
  return from;
}

}  // namespace

// Starts over until a legal position comes out. Failed additions are simply ignored, so the counts
// drawn for both sides and the hand are upper limits.
Position randomSeed(std::mt19937_64& rng) {
  for (;;) {
    Position p;
    p.fillDefenderHand();
    int r = pick(rng, {{1, 50}, {2, 30}, {3, 14}, {4, 4}, {5, 2}});
    int f = rnd(rng, 1, 9);
    p.put({f, r}, {shogi::King, White});
    int nd = pick(rng, {{0, 15}, {1, 25}, {2, 30}, {3, 20}, {4, 10}});
    for (int i = 0; i < nd; ++i) addPiece(p, rng, White);
    int na = pick(rng, {{1, 20}, {2, 40}, {3, 30}, {4, 10}});
    for (int i = 0; i < na; ++i) addPiece(p, rng, Black);
    int nh = pick(rng, {{0, 10}, {1, 35}, {2, 40}, {3, 15}});
    for (int i = 0; i < nh; ++i) {
      PieceType k = handKind(rng);
      if (takeSupply(p, k)) addToHand(p, Black, k, 1);
    }
    if (legal(p)) return p;
  }
}

bool mutate(Position& p, std::mt19937_64& rng) {
  for (int attempt = 0; attempt < 30; ++attempt) {
    // Changes are made on a copy, and p is replaced only by a legal result. In the cases below,
    // continue moves on to the next attempt, not just out of the switch.
    Position q = p;
    int op = pick(rng, {{0, 25}, {1, 15}, {2, 15}, {3, 8}, {4, 10}, {5, 10}, {6, 4}, {7, 6}, {8, 7}});
    // The king is left out, so it can be neither removed, promoted nor handed over; case 8 is the
    // one that moves it.
    auto pcs = pieceSquares(q, false);
    switch (op) {
      case 0: {  // move a piece
        if (pcs.empty()) continue;
        Square s = pcs[rng() % pcs.size()];
        Square t = rng() % 3 == 0 ? lineSquare(q, rng) : nearSquare(q, rng, 3);
        if (!t.valid()) continue;
        shift(q, s, t);
        break;
      }
      case 1:
        if (!addPiece(q, rng, rng() % 2 ? Black : White)) continue;
        break;
      case 2:
        if (pcs.empty()) continue;
        q = withoutPiece(q, pcs[rng() % pcs.size()]);
        break;
      case 3: {  // promote or unpromote
        if (pcs.empty()) continue;
        Square s = pcs[rng() % pcs.size()];
        const Piece x = q.pieceAt(s);
        // A gold has no other side and yields NoPieceType, which abandons the attempt. The supply
        // is untouched because both forms count as the same unpromoted kind.
        PieceType nk = isPromoted(x.type)          ? shogi::unpromoted(x.type)
                       : shogi::canPromote(x.type) ? shogi::promoted(x.type)
                                                   : shogi::NoPieceType;
        if (!nk) continue;
        q.put(s, {nk, x.color});
        break;
      }
      case 4: {  // a piece into the attacker's hand
        PieceType k = handKind(rng);
        if (!takeSupply(q, k)) continue;
        addToHand(q, Black, k, 1);
        break;
      }
      case 5: {  // a piece out of the attacker's hand
        std::vector<PieceType> ks;
        for (PieceType k : kHandOrder)
          if (q.handCount(Black, k)) ks.push_back(k);
        if (ks.empty()) continue;
        q = withoutHandPiece(q, ks[rng() % ks.size()]);
        break;
      }
      case 6: {  // change sides
        if (pcs.empty()) continue;
        Square s = pcs[rng() % pcs.size()];
        const Piece x = q.pieceAt(s);
        q.put(s, {x.type, shogi::opposite(x.color)});
        break;
      }
      case 7: {  // change kind
        if (pcs.empty()) continue;
        Square s = pcs[rng() % pcs.size()];
        const Piece old = q.pieceAt(s);
        PieceType nk = old.color == Black ? attackerKind(rng) : defenderKind(rng);
        // Kinds with the same unpromoted form are refused, since turning a piece over is the job
        // of case 3. For a real change the new kind leaves the supply and the old one goes back,
        // which keeps the piece total.
        if (shogi::unpromoted(nk) == shogi::unpromoted(old.type)) continue;
        if (!takeSupply(q, nk)) continue;
        addToHand(q, White, shogi::unpromoted(old.type), 1);
        q.put(s, {nk, old.color});
        break;
      }
      case 8: {  // move the king one step
        int d = rnd(rng, 0, 7);
        const Square k = q.kingSquare(White);
        Square t = stepFrom(k, d);
        if (!t.valid() || !empty(q, t)) continue;
        shift(q, k, t);
        break;
      }
    }
    if (!legal(q)) continue;
    p = q;
    return true;
  }
  return false;
}

// Takes back one random move pair: first the defender's last move, then the attacker's move before
// it. Type 0 has the king capture a sacrificed piece, type 1 has it step out of check, and type 2
// has another defender capture. Only legality is tested, so the caller must find out whether the
// longer problem works. out is written on success alone.
bool retroExtend(const Position& p, std::mt19937_64& rng, Position& out) {
  for (int attempt = 0; attempt < 60; ++attempt) {
    Position q = p;
    int type = pick(rng, {{0, 45}, {1, 35}, {2, 20}});
    // The defender's last move: the king (types 0, 1) or another piece (type 2) came from `a`.
    Square moverSq = q.kingSquare(White);
    if (type == 2) {
      std::vector<Square> defs = sideSquares(q, White, false);
      if (defs.empty()) continue;
      moverSq = defs[rng() % defs.size()];
    }
    const Piece mover = q.pieceAt(moverSq);
    // Candidate origin: a square from which this piece reaches moverSq.
    std::vector<Square> origins;
    for (Square s : boardSquares()) {
      if (!empty(q, s)) continue;
      // Reachability is tested with the piece still on its present square, before it is moved
      // back.
      if (q.reaches(s, mover, moverSq)) origins.push_back(s);
    }
    if (origins.empty()) continue;
    Square a = origins[rng() % origins.size()];
    bool sacrifice = type != 1;
    // The mover goes back first, which empties moverSq for the attacker piece that must arrive
    // there.
    shift(q, moverSq, a);
    if (sacrifice) {
      // The attacker's piece X stood on moverSq and was taken there.
      PieceType xk = PieceType(pick(rng, {{shogi::Gold, 20},
                                          {shogi::Silver, 20},
                                          {shogi::Rook, 10},
                                          {shogi::Bishop, 12},
                                          {shogi::Knight, 12},
                                          {shogi::Lance, 8},
                                          {shogi::Pawn, 8},
                                          {shogi::Dragon, 4},
                                          {shogi::Horse, 4},
                                          {shogi::ProPawn, 2}}));
      // A captured piece ended up in the defender's hand, so undoing the capture takes it from
      // there.
      if (!takeSupply(q, xk)) continue;
      // Promoted pieces cannot be dropped, so they need an origin on the board. The others come
      // from the hand half of the time.
      bool drop = !isPromoted(xk) && rng() % 2;
      if (drop) {
        addToHand(q, Black, xk, 1);
      } else {
        // X came from a square u on the board (maybe promoting on the way).
        auto from = attackerOrigins(q, xk, moverSq);
        if (from.empty()) continue;
        auto [u, before] = from[rng() % from.size()];
        q.put(u, {before, Black});
      }
    } else {
      // The attacker's checking piece Y now on some square t came from u or from the hand.
      std::vector<Square> atts = sideSquares(q, Black, true);
      if (atts.empty()) continue;
      Square t = atts[rng() % atts.size()];
      PieceType yk = q.pieceAt(t).type;
      bool drop = !isPromoted(yk) && rng() % 2;
      // The piece is lifted before origins are sought, so its own body does not block a path. No
      // supply is used, as it only returns to the hand or an earlier square.
      q.remove(t);
      if (drop) {
        addToHand(q, Black, yk, 1);
      } else {
        auto from = attackerOrigins(q, yk, t);
        if (from.empty()) continue;
        auto [u, before] = from[rng() % from.size()];
        q.put(u, {before, Black});
      }
    }
    if (!legal(q)) continue;
    out = q;
    return true;
  }
  return false;
}

// The exhaustive counterpart of retroExtend: it runs through the defender's last moves and the
// attacker moves that could have come before them, and returns each distinct position that passes
// consider.
std::vector<Position> retroCandidates(const Position& p) {
  std::vector<Position> out;
  std::set<std::uint64_t> seen;
  // Keeps q when the intended first move checks and the intended reply answers it.
  auto consider = [&](const Position& q, Move first, Move reply) {
    if (!legal(q)) return;
    std::vector<Move> ev;
    // The first move has to be a legal check, and the reply has to be among the answers to it.
    if (!repliesTo(q, first, ev)) return;
    if (std::find(ev.begin(), ev.end(), reply) == ev.end()) return;
    int board = 0;
    for (Move e : ev) board += !e.isDrop();
    if (board > 5) return;  // a loose king: the reply is unlikely to be forced
    // The key is marked only after the tests pass, so a position refused for one move pair can
    // still enter through another. This also drops the doubles that attackerOrigins produces.
    if (seen.insert(q.key()).second) out.push_back(q);
  };
  // Every way an attacker piece of `kind` can have come to `to` as the first move in q (where `to`
  // is empty): dropped, if it is unpromoted, or moved there from an empty square, promoting or not.
  auto arrivals = [&](const Position& q, PieceType kind, Square to, Move reply) {
    // The drop case hands the piece to the attacker, the other puts it on its origin, so the first
    // move can be played from the position itself.
    if (!isPromoted(kind)) {
      Position d = q;
      addToHand(d, Black, kind, 1);
      consider(d, Move::drop(kind, to), reply);
    }
    for (auto [u, before] : attackerOrigins(q, kind, to)) {
      Position d = q;
      d.put(u, {before, Black});
      consider(d, Move::boardMove(u, to, before != kind), reply);
    }
  };
  static const PieceType xkinds[] = {shogi::Pawn,      shogi::Lance,  shogi::Knight,  shogi::Silver,   shogi::Gold,
                                     shogi::Rook,      shogi::Bishop, shogi::ProPawn, shogi::ProLance, shogi::ProKnight,
                                     shogi::ProSilver, shogi::Dragon, shogi::Horse};
  for (Square b : boardSquares()) {
    const Piece dc = p.pieceAt(b);
    if (dc.empty() || dc.color != White) continue;
    for (Square a : boardSquares()) {
      if (!empty(p, a) || !p.reaches(a, dc, b)) continue;
      // The defender's earlier move is taken to be unpromoted, so the piece stood on a with the
      // kind it has now.
      const Move reply = Move::boardMove(a, b, false);
      // (1) The defender took an attacker piece X on b.
      for (PieceType xk : xkinds) {
        Position q = p;
        // Without this kind in the defender's hand the capture cannot have happened.
        if (!takeSupply(q, xk)) continue;
        q.remove(b);
        q.put(a, dc);
        arrivals(q, xk, b, reply);
      }
      // (2) The king stepped out of a check to b.
      if (dc.type != shogi::King) continue;
      for (Square t : boardSquares()) {
        const Piece yc = p.pieceAt(t);
        if (yc.empty() || yc.color != Black) continue;
        Position q = p;
        q.remove(b);
        q.put(a, dc);
        // The checking piece leaves the board before arrivals puts it back in the hand or on an
        // origin. Nothing was captured, so the supply stays as it is.
        q.remove(t);
        arrivals(q, yc.type, t, reply);
      }
    }
  }
  return out;
}

namespace {

struct PoolWork {
  int length = 0;
  Position start;
  std::vector<std::string> shape;
  int family = 0;  // works that play the same idea (backward extension keeps it) share one
};

// State common to all workers. mu guards pool, families and shapes; the counters and the stop flag
// are atomic and need no lock.
struct Shared {
  std::mutex mu;
  std::vector<PoolWork> pool;  // sound works to extend, the ones found so far included
  int families = 0;
  // The caller holds mu, or the workers have not started.
  void add(int length, const Position& start, std::vector<std::string> shape) {
    // The family starts at -1 as a mark for none. The first pool work with the same play lends its
    // number, otherwise a new one is opened; families are not merged later.
    PoolWork w{length, start, std::move(shape), -1};
    for (const PoolWork& o : pool)
      if (samePlay(o.shape, w.shape)) {
        w.family = o.family;
        break;
      }
    if (w.family < 0) w.family = families++;
    pool.push_back(std::move(w));
  }
  std::set<std::string> shapes;
  std::atomic<int> written{0};
  std::atomic<bool> stop{false};
  std::atomic<long> seeds{0}, evals{0}, retros{0}, retroKept{0}, timeouts{0};
};

// Two works with the same key count as duplicates, wherever on the board they stand and also when
// mirrored.
std::string shapeKey(const Position& p, const std::vector<Move>& line) {
  std::string k;
  for (auto& s : lineShape(p, line)) k += s + ";";
  return k;
}

// Unsigned overflow wraps and is part of the hash. The result goes into file names, so another
// constant would give a known work a new name and the test for an existing file would miss it.
std::uint64_t fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// One thread's search state. It owns its random generator and both Search objects, so evaluations
// run without locks, and it meets other workers only through Shared.
class Worker {
 public:
  Worker(const ComposeOptions& opt, Shared& sh, int id)
      : opt_(opt),
        sh_(sh),
        rng_(opt.seed * 1000003ull + std::uint64_t(id) * 7919ull + 17),
        search_(300000, 20),
        full_(20'000'000, 22),
        id_(id) {}

  struct Eval {
    int L = -1;
    bool accepted = false;
    int progress = 0;
    double score = -1e9;
    std::vector<Move> main;
  };

  // Scores a position for the climb. The superfluous and wrong-move tests are switched off because
  // this runs for every candidate; record makes up for it with a full check.
  Eval evaluate(const Position& p, int maxD, std::uint64_t nodes, int hint = 0) {
    sh_.evals++;
    CheckOptions o;
    o.lengthHint = hint;
    o.maxLength = maxD;
    o.nodeLimit = nodes;
    o.superfluous = false;
    o.wrongMoves = false;
    Verdict v = check(p, o, search_);
    Eval e;
    e.L = v.length;
    e.accepted = v.accepted;
    // The defender plies stored before the walk failed show how far the line was sound, which lets
    // broken positions be compared.
    e.progress = int(v.defender.size());
    if (v.accepted) e.main = v.lines[0];
    int pieces = pieceCount(p);
    if (v.reject == Reject::Timeout || v.reject == Reject::IllegalPosition) {
      if (v.reject == Reject::Timeout) sh_.timeouts++;
      e.score = -1e9;
    } else if (e.L < 0) {
      e.score = -1000 - pieces;
    } else if (e.accepted) {
      // A sound mate in 7 with 10 pieces scores 1000 + 700 - 50 = 1650. The same length broken
      // after two defender plies scores 280 + 100 - 50 = 330, and no mate at all gives -1010.
      // Fewer pieces win among equals.
      e.score = 1000 + e.L * 100 - pieces * 5;
    } else {
      e.score = e.L * 40 + e.progress * 50 - pieces * 5;
    }
    return e;
  }

  // Removes pieces the work does not need while it stays sound with the same line.
  Position prune(const Position& p, const Eval& e) {
    // Greedy removal: after each success the list is built anew from the smaller position, since
    // the old entries still contain the removed piece. It ends when a full pass removes nothing.
    Position cur = p;
    bool changed = true;
    while (changed) {
      changed = false;
      std::vector<Position> red;
      for (Square s : pieceSquares(cur, false)) red.push_back(withoutPiece(cur, s));
      for (PieceType k : kHandOrder)
        if (cur.handCount(Black, k)) red.push_back(withoutHandPiece(cur, k));
      for (auto& q : red) {
        if (!legal(q)) continue;
        Eval r = evaluate(q, e.L, budget(e.L), e.L);
        // Length and main line must both stay the same, otherwise the result would be another
        // problem. A timeout counts as a failure and keeps the piece.
        if (r.accepted && r.L == e.L && r.main == e.main) {
          cur = q;
          changed = true;
          break;
        }
      }
    }
    return cur;
  }

  // The last gate before a work is written. Pruning comes first so that the full check judges the
  // final position, and the cheap filters stand before the outside confirmation.
  void record(const Position& p0, const Eval& e, const char* how) {
    if (e.L < std::max(5, opt_.targetLength)) return;
    Position p = prune(p0, e);
    CheckOptions o;
    o.maxLength = e.L;
    o.lengthHint = e.L;
    Verdict v = check(p, o, full_);
    if (!v.accepted) return;
    // A king led along by one step played over and over is length without an idea.
    auto shape = lineShape(p, v.lines[0]);
    if (repeatedSteps(shape) >= 3) return;
    std::string key = shapeKey(p, v.lines[0]);
    {
      std::lock_guard<std::mutex> g(sh_.mu);
      // Claims the shape before the slow steps, so two workers with the same find cannot both go
      // on. A work refused later stays claimed and is not tried again. The lock ends here, so
      // confirmation and writing hold up nobody.
      if (!sh_.shapes.insert(key).second) return;
    }
    if (opt_.confirm && !opt_.confirm(p, v.length, v.lines[0])) {
      if (opt_.verbose) std::fprintf(stderr, "[%d] solver disagrees: %s\n", id_, p.toSfenWithHands().c_str());
      return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "L%02d-%016llx.work", v.length, (unsigned long long)fnv(key));
    fs::path path = fs::path(opt_.outDir) / name;
    // An existing file is kept and not counted as written.
    if (fs::exists(path)) return;
    WorkSource w = fromVerdict(p, v, std::to_string(opt_.seed) + "/" + std::to_string(id_) + " " + how);
    writeFileAtomic(path.string(), formatWork(w));
    int n = ++sh_.written;
    std::fprintf(stderr, "[%d] #%d L%d %s %s\n", id_, n, v.length, how, p.toSfenWithHands().c_str());
    // Other workers may be inside record at this moment, so the final number can exceed count.
    if (n >= opt_.count) sh_.stop = true;
    // add needs the lock held. From here on any worker can choose this work as a base.
    std::lock_guard<std::mutex> g(sh_.mu);
    sh_.add(v.length, p, std::move(shape));
  }

  // Node budgets for one evaluation: a sound work of that length needs far less, and an
  // evaluation that runs out costs its whole budget.
  static std::uint64_t budget(int L) { return L < 11 ? 300'000 : L < 15 ? 1'000'000 : L < 19 ? 2'500'000 : 6'000'000; }

  // Hill climbing from p; records every sound work met on the way.
  void climb(Position p, int iters, const char* how, int hint = 7) {
    // The hint is passed on only from 9 up; shorter lengths are searched without one. The default
    // of 7 gives a maximum of 11 plies and 300000 nodes.
    Eval cur = evaluate(p, std::min(25, hint + 4), budget(hint), hint >= 9 ? hint : 0);
    climbFrom(p, cur, iters, how);
  }

  void climbFrom(Position p, Eval cur, int iters, const char* how) {
    // Catches the -1e9 given to timeouts and illegal positions, which offer no slope to climb.
    if (cur.score <= -1e8) return;
    double lastRecorded = -1;
    for (int i = 0; i < iters && !sh_.stop; ++i) {
      // Records only when the score beats the last one recorded, so sideways steps do not repeat
      // the costly full check. Accepted scores are positive, so -1 lets the first one through.
      if (cur.accepted && cur.score > lastRecorded) {
        record(p, cur, how);
        lastRecorded = cur.score;
      }
      Position q = p;
      bool ok;
      // One step in four from a sound work tries to add a move pair, the rest alter the position
      // in place.
      if (cur.accepted && rng_() % 4 == 0)
        ok = retroExtend(p, rng_, q);
      else
        ok = mutate(q, rng_);
      if (!ok) continue;
      // Four plies of headroom leave space for a move pair more: from length 7 the search goes to
      // 11. The floor is 9 and the ceiling 25.
      int maxD = std::min(25, std::max(cur.L, 5) + 4);
      Eval e = evaluate(q, maxD, budget(cur.L), cur.L >= 9 ? cur.L : 0);
      // Equal scores are accepted too, so the climb can drift across a plateau instead of
      // sticking.
      if (e.score >= cur.score) {
        p = q;
        cur = e;
      }
    }
    // The loop records before it changes the position, so a gain from its last round still has to
    // be recorded here.
    if (cur.accepted && cur.score > lastRecorded) record(p, cur, how);
  }

  // A work to extend. Long targets take the families in turn, the longer families more
  // often, so that one family that grows fast does not take every thread; within a family
  // the longest works come first.
  const PoolWork& pickBase() {
    // The caller holds mu and has seen that the pool is not empty. The reference points into the
    // pool, which add may reallocate, so it must be copied before the lock is released.
    if (opt_.targetLength < 11) return sh_.pool[rng_() % sh_.pool.size()];
    std::vector<int> best(std::size_t(sh_.families), 0);
    for (const PoolWork& w : sh_.pool) best[std::size_t(w.family)] = std::max(best[std::size_t(w.family)], w.length);
    // A family whose longest work has 15 plies weighs 6, while one at 10 or less weighs 1 and
    // still gets a turn.
    auto weight = [&](int family) { return std::uint64_t(std::max(1, best[std::size_t(family)] - 9)); };
    std::uint64_t total = 0;
    for (int f = 0; f < sh_.families; ++f) total += weight(f);
    std::uint64_t x = rng_() % total;
    int family = 0;
    for (; family + 1 < sh_.families && x >= weight(family); ++family) x -= weight(family);
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < sh_.pool.size(); ++i)
      if (sh_.pool[i].family == family) members.push_back(i);
    std::sort(members.begin(), members.end(),
              [&](std::size_t a, std::size_t b) { return sh_.pool[a].length > sh_.pool[b].length; });
    // Half of the time the longest work is taken, otherwise one of the four longest.
    std::size_t top = std::min<std::size_t>(members.size(), rng_() % 2 ? 1 : 4);
    return sh_.pool[members[rng_() % top]];
  }

  bool done() const { return done_; }
  // done_ is set after the loop has returned, and compose polls it from its own thread to notice
  // that no worker is left.
  void run() {
    runLoop();
    done_ = true;
  }
  void runLoop() {
    auto t0 = std::chrono::steady_clock::now();
    while (!sh_.stop) {
      // Looked at between rounds only. Inside a round it is sh_.stop that cuts things short.
      if (opt_.seconds > 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > opt_.seconds)
        break;
      Position base;
      int baseL = 0;
      bool have = false;
      {
        std::lock_guard<std::mutex> g(sh_.mu);
        // Long targets extend a pool work in seven rounds of eight, since random seeds rarely
        // reach such lengths; short targets do so in one of three.
        bool extend = opt_.targetLength >= 11 ? rng_() % 8 != 0 : rng_() % 3 == 0;
        if (!sh_.pool.empty() && extend) {
          const PoolWork& chosen = pickBase();
          base = chosen.start;
          baseL = chosen.length;
          have = true;
        }
      }
      if (have) {
        // Extend a work backward: positions one forcing move pair before it, then climb.
        auto cands = retroCandidates(base);
        std::shuffle(cands.begin(), cands.end(), rng_);
        // A base can have very many predecessors, so a random forty stand for them and the next
        // visit draws others.
        if (cands.size() > 40) cands.resize(40);
        for (const Position& q : cands) {
          if (sh_.stop) break;
          sh_.retros++;
          // The candidate should last two plies more than its base, hence the hint and the budget
          // for baseL + 2.
          Eval e = evaluate(q, std::min(25, baseL + 4), budget(baseL + 2), baseL + 2);
          if (e.L >= baseL + 2) sh_.retroKept++;
          // Even a broken retro position is a good start: the climb often repairs it.
          // A candidate already longer than its base earns a longer climb.
          int iters = opt_.targetLength >= 11 ? (e.L >= baseL + 2 ? 80 : 40) : 80;
          if (e.L >= baseL || rng_() % 4 == 0) climbFrom(q, e, iters, "extend");
        }
        continue;
      }
      sh_.seeds++;
      Position p = randomSeed(rng_);
      Eval e = evaluate(p, 9, 100000);
      // Three in four seeds without a mate are thrown away after this cheap look. The rest still
      // get a climb, as a few changes may create a mate.
      if (e.L < 0 && rng_() % 4 != 0) continue;
      climb(p, opt_.targetLength >= 13 ? 400 : 200, "climb");
    }
  }

 private:
  const ComposeOptions& opt_;
  Shared& sh_;
  std::mt19937_64 rng_;
  Search search_;
  Search full_;
  int id_;
  std::atomic<bool> done_{false};
};

}  // namespace

// Returns the number of works written in this run. The directories are read before any thread
// starts, which is why shapes and the pool are filled here without the lock.
int compose(const ComposeOptions& opt) {
  fs::create_directories(opt.outDir);
  Shared sh;
  std::vector<std::string> dirs = {opt.outDir};
  std::vector<std::string> extendDirs;
  {
    // The added colon lets the loop close the last name like the others. Empty names are skipped,
    // so a::b gives a and b.
    std::string list = opt.extendDir + ":";
    for (std::size_t a = 0, b; (b = list.find(':', a)) != std::string::npos; a = b + 1)
      if (b > a) extendDirs.push_back(list.substr(a, b - a));
  }
  for (auto& d : extendDirs) dirs.push_back(d);
  for (const std::string& dir : dirs) {
    if (dir.empty() || !fs::exists(dir)) continue;
    for (auto& ent : fs::directory_iterator(dir)) {
      if (ent.path().extension() != ".work") continue;
      std::string text;
      WorkSource w;
      if (!readFile(ent.path().string(), text) || !parseWork(text, w)) continue;
      std::optional<Position> p = shogi::fromSfen(w.sfen, nullptr);
      std::vector<Move> line;
      if (!p || !parseLine(*p, w.lines[0], line)) continue;
      // Shapes from the output directory count as well, so a new run does not write known works
      // again. Just the extend directories feed the pool.
      sh.shapes.insert(shapeKey(*p, line));
      bool isExtend = std::find(extendDirs.begin(), extendDirs.end(), dir) != extendDirs.end();
      auto shape = lineShape(*p, line);
      // Works more than four plies below the target are too short to be worth extending: a target
      // of 13 needs at least 9. The repetition limit is the one record applies.
      if (isExtend && w.progressCnt >= std::max(5, opt.targetLength - 4) && repeatedSteps(shape) < 3)
        sh.add(w.progressCnt, *p, std::move(shape));
    }
  }
  if (opt.verbose) std::fprintf(stderr, "%zu works to extend in %d families\n", sh.pool.size(), sh.families);
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<std::thread> threads;
  for (int i = 0; i < std::max(1, opt.threads); ++i) {
    workers.push_back(std::make_unique<Worker>(opt, sh, i));
  }
  // The workers are all created before the first thread starts, because the lambda keeps a
  // reference to its vector element and growing the vector would invalidate it.
  for (auto& w : workers) threads.emplace_back([&w] { w->run(); });
  auto t0 = std::chrono::steady_clock::now();
  int tick = 0;
  while (!sh.stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Setting the flag here also ends climbs in progress, which do not look at the clock
    // themselves.
    if (opt.seconds > 0 && el > opt.seconds) sh.stop = true;
    // With 500 ms per round, twenty ticks print one line about every ten seconds.
    if (opt.verbose && ++tick % 20 == 0)
      std::fprintf(stderr, "%.0fs: seeds %ld, evaluations %ld (time-outs %ld), retros %ld kept %ld, works %d\n", el,
                   sh.seeds.load(), sh.evals.load(), sh.timeouts.load(), sh.retros.load(), sh.retroKept.load(),
                   sh.written.load());
    bool anyAlive = false;
    for (auto& w : workers) anyAlive |= !w->done();
    if (!anyAlive) break;
  }
  // Joining must come before the return: the workers use sh and opt by reference, and destroying a
  // joinable thread terminates the program.
  for (auto& t : threads) t.join();
  std::fprintf(stderr, "seeds %ld, evaluations %ld, works %d\n", sh.seeds.load(), sh.evals.load(), sh.written.load());
  return sh.written;
}

}  // namespace velmora::composer
