// df-pn search with a transposition table, hand superiority, proof and disproof pieces,
// path-aware repetition handling, and an exact (depth-bounded) phase for the shortest mate.
// docs/refs.md explains the traps this file guards against.
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "hand.h"
#include "shogi/tables.h"
#include "tsume/tsume.h"

namespace tsume {

using namespace detail;

namespace {

constexpr uint32_t kInf = 1u << 30;
constexpr int kNoLimit = 0x7FFF;  // "remaining plies" of the unbounded search

uint32_t satAdd(uint32_t a, uint32_t b) {
  uint64_t s = uint64_t(a) + b;
  return s >= kInf - 1 ? kInf - 1 : uint32_t(s);
}

// 32 bytes, four to a cache-line pair: a probe reads two lines at most.
struct Entry {
  enum Kind : uint8_t { Working, Proven, Disproven, DisprovenOnPath };
  uint64_t key = 0;   // board key (board and side to move)
  uint64_t data = 0;  // working: pn and dn; disproven on a repetition: hash of the path it needs
  uint32_t hand = 0;  // attacker hand: exact, or the proof / disproof hand when final
  uint32_t work = 0;
  int16_t depth = 0;  // remaining plies the values (and disproofs) are for
  int16_t aux = 0;    // proven: plies of the proof found; disproven on a repetition: plies to it
  uint16_t gen = 0;   // entries of an older search count as free
  Kind kind = Working;

  bool final() const { return kind != Working; }
  uint32_t pn() const { return uint32_t(data); }
  uint32_t dn() const { return uint32_t(data >> 32); }
};
static_assert(sizeof(Entry) == 32);

constexpr int kNoRep = 0x7FFF;

struct Probe {
  uint32_t pn = 1, dn = 1;
  uint32_t hand = 0;  // proof / disproof hand when final
  int len = 0;
  int repPly = kNoRep;
  bool found = false;
};

// The positions from the search root down to the current node, with their plies.
struct PathState {
  std::vector<uint64_t> keys;          // keys[i] is the position at ply i
  std::vector<uint64_t> prefix{0};     // prefix[i]: hash of keys[0..i), to hash any stretch of it
  std::vector<uint64_t> powers{1};     // kMul to the power i
  std::array<uint8_t, 1024> filter{};  // how many path keys fall in each bucket
  static constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

  int depth() const { return int(keys.size()); }
  void push(uint64_t k) {
    keys.push_back(k);
    prefix.push_back(prefix.back() * kMul + k);
    if (powers.size() < prefix.size()) powers.push_back(powers.back() * kMul);
    ++filter[k & 1023];
  }
  void pop() {
    --filter[keys.back() & 1023];
    keys.pop_back();
    prefix.pop_back();
  }
  int find(uint64_t k) const {  // the ply of k on the path, or kNoRep
    if (!filter[k & 1023]) return kNoRep;
    for (int i = depth() - 1; i >= 0; --i)
      if (keys[size_t(i)] == k) return i;
    return kNoRep;
  }
  // Hash of the positions at plies from..to-1.
  uint64_t stretch(int from, int to) const {
    return prefix[size_t(to)] - prefix[size_t(from)] * powers[size_t(to - from)];
  }
  void swap(PathState& o) {
    keys.swap(o.keys);
    prefix.swap(o.prefix);
    std::swap(filter, o.filter);
  }
};

class Table {
 public:
  static constexpr int kWays = 4;
  struct alignas(128) Cluster {
    Entry e[kWays];
  };

  void reset(size_t entries) {
    const size_t clusters = clustersFor(entries);
    if (size_ != clusters) c_ = allocate(clusters);
    size_ = clusters;
    std::fill(c_.get(), c_.get() + clusters, Cluster{});
    start();
  }

  // Forget everything without touching the memory: bump the generation.
  void clear(size_t entries) {
    if (size_ != clustersFor(entries) || gen_ == 0xFFFF) {
      gen_ = 1;
      reset(entries);
      return;
    }
    ++gen_;
    start();
  }

  // Final values live in the cluster of the board key, so one look finds a proof or disproof for
  // any hand and depth it covers; working values live in a cluster of their own (board, hand,
  // depth), so the many hands and depths of one board do not crowd each other out.
  // A disproof that leans on a repetition holds below the very positions it was found under: it is
  // kept with the number of plies up to the oldest position it repeats and a hash of those
  // positions, and reused wherever the node (at ply path->depth()) has the same ones right above it.
  Probe probe(uint64_t key, uint32_t hand, int depth, const PathState* path) const {
    const Entry* c = finalCluster(key);
    Probe out;
    for (int i = 0; i < kWays; ++i) {
      const Entry& e = c[i];
      if (e.key != key || e.gen != gen_) continue;
      if (e.kind == Entry::Proven) {
        if (e.aux <= depth && handGE(hand, e.hand)) {
          out = {0, kInf, e.hand, e.aux, kNoRep, true};
          return out;
        }
      } else if (e.kind == Entry::Disproven || e.kind == Entry::DisprovenOnPath) {
        if (e.depth < depth || !handGE(e.hand, hand)) continue;
        if (e.kind == Entry::Disproven) {
          out = {kInf, 0, e.hand, 0, kNoRep, true};
          return out;
        }
        const int ply = path ? path->depth() : 0;
        if (path && e.aux <= ply && e.data == path->stretch(ply - e.aux, ply)) {
          out = {kInf, 0, e.hand, 0, ply - e.aux, true};
          return out;
        }
      }
    }
    if (const Entry* e = findWorking(key, hand, depth)) {
      out.pn = e->pn();
      out.dn = e->dn();
      out.found = true;
    }
    return out;
  }

  // Starts loading the clusters a probe of (key, hand, depth) reads.
  void prefetch(uint64_t key, uint32_t hand, int depth) const {
    const Entry* f = finalCluster(key);
    const Entry* w = workCluster(key, hand, depth);
    __builtin_prefetch(f);
    __builtin_prefetch(f + 2);
    __builtin_prefetch(w);
    __builtin_prefetch(w + 2);
  }

  // The node (key, hand, depth) is settled: its working values are of no more use.
  void forget(uint64_t key, uint32_t hand, int depth) {
    if (Entry* e = const_cast<Entry*>(findWorking(key, hand, depth))) {
      e->gen = 0;
      --used_;
    }
  }

  // A disproof on a repetition comes with repDist, the plies from the node up to the oldest position
  // it repeats, and the hash of the positions in between (pathKey); otherwise repDist is kNoRep.
  void store(uint64_t key, uint32_t hand, uint32_t pn, uint32_t dn, int depth, int len, int repDist, uint64_t pathKey,
             uint32_t work) {
    const bool rep = repDist != kNoRep;
    const bool final = pn == 0 || dn == 0;
    Entry* c = final ? finalCluster(key) : workCluster(key, hand, depth);
    Entry* slot = nullptr;
    for (int i = 0; i < kWays && !slot; ++i) {
      Entry& e = c[i];
      if (e.key != key || e.gen != gen_) continue;
      if (!final) {
        if (!e.final() && e.hand == hand && e.depth == depth) slot = &e;  // this node's working values
      } else if (e.final()) {
        // A final value that the new one covers is redundant.
        if ((pn == 0 && e.kind == Entry::Proven && handGE(e.hand, hand) && len <= e.aux) ||
            (dn == 0 && e.kind != Entry::Proven && !rep && handGE(hand, e.hand) && depth >= e.depth))
          slot = &e;
      }
    }
    if (!slot) {
      for (int i = 0; i < kWays && !slot; ++i)
        if (c[i].gen != gen_) slot = &c[i];
    }
    if (!slot) {
      slot = &c[0];
      for (int i = 1; i < kWays; ++i)
        if (c[i].work < slot->work) slot = &c[i];
      // A first estimate (work 0) never pushes out a searched entry: the parent keeps its own copy.
      if (work == 0 && slot->work > 0) return;
    }
    slot->key = key;
    slot->hand = hand;
    slot->depth = int16_t(depth);
    if (pn == 0) {
      slot->kind = Entry::Proven;
      slot->aux = int16_t(len);
      slot->data = 0;
    } else if (dn == 0) {
      slot->kind = rep ? Entry::DisprovenOnPath : Entry::Disproven;
      slot->aux = int16_t(repDist);
      slot->data = rep ? pathKey : 0;
    } else {
      slot->kind = Entry::Working;
      slot->aux = 0;
      slot->data = uint64_t(pn) | (uint64_t(dn) << 32);
    }
    slot->work = work;
    const bool added = slot->gen != gen_;
    slot->gen = gen_;
    if (added && ++used_ > (mask_ + 1) * kWays / 2 && mask_ + 1 < size_) grow();
  }

 private:
  static size_t clustersFor(size_t entries) {
    size_t clusters = 1;
    while (clusters * 2 * kWays <= std::max<size_t>(entries, kWays)) clusters *= 2;
    return clusters;
  }
  // A search starts on a small part of the table, which stays in the processor's caches, and
  // doubles it whenever half of it is in use, long before entries would push each other out.
  static constexpr size_t kStartClusters = 1024;
  void start() {
    mask_ = std::min(size_, kStartClusters) - 1;
    used_ = 0;
  }
  void grow() {
    const size_t old = mask_ + 1;
    mask_ = 2 * old - 1;
    for (size_t i = 0; i < old; ++i) {
      for (Entry& e : c_[i].e) {
        if (e.gen != gen_) continue;
        const size_t to = e.final() ? finalIndex(e.key) : workIndex(e.key, e.hand, e.depth);
        if (to == i) continue;
        for (Entry& f : c_[to].e)  // the upper half holds only entries moved there just now
          if (f.gen != gen_) {
            f = e;
            break;
          }
        e.gen = 0;
      }
    }
  }
  size_t finalIndex(uint64_t key) const { return key & mask_; }
  size_t workIndex(uint64_t key, uint32_t hand, int depth) const {
    uint64_t x = key ^ (uint64_t(hand) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(depth + 1) * 0xC2B2AE3D27D4EB4Full);
    x ^= x >> 29;
    return x & mask_;
  }
  Entry* finalCluster(uint64_t key) { return c_[finalIndex(key)].e; }
  const Entry* finalCluster(uint64_t key) const { return c_[finalIndex(key)].e; }
  Entry* workCluster(uint64_t key, uint32_t hand, int depth) {
    return const_cast<Entry*>(std::as_const(*this).workCluster(key, hand, depth));
  }
  const Entry* workCluster(uint64_t key, uint32_t hand, int depth) const { return c_[workIndex(key, hand, depth)].e; }
  const Entry* findWorking(uint64_t key, uint32_t hand, int depth) const {
    const Entry* c = workCluster(key, hand, depth);
    for (int i = 0; i < kWays; ++i) {
      const Entry& e = c[i];
      if (e.key == key && e.gen == gen_ && !e.final() && e.hand == hand && e.depth == depth) return &e;
    }
    return nullptr;
  }

  struct Free {
    void operator()(Cluster* c) const { std::free(c); }
  };
  // Probes land all over the table: on large pages, where the system offers them on request, far
  // fewer of them miss the address translation cache.
  static std::unique_ptr<Cluster[], Free> allocate(size_t clusters) {
    constexpr size_t kPage = size_t(2) << 20;
    const size_t bytes = (clusters * sizeof(Cluster) + kPage - 1) / kPage * kPage;
    void* p = std::aligned_alloc(kPage, bytes);
    if (!p) throw std::bad_alloc();
#ifdef __linux__
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
    Cluster* c = static_cast<Cluster*>(p);
    std::uninitialized_default_construct_n(c, clusters);
    return std::unique_ptr<Cluster[], Free>(c);
  }

  std::unique_ptr<Cluster[], Free> c_;
  size_t size_ = 0;
  size_t used_ = 0;  // entries of this search in the part in use
  size_t mask_ = 0;
  uint16_t gen_ = 1;
};

// The outcome of a node: working numbers, or a final value with its hand and length.
struct Value {
  uint32_t pn = 1, dn = 1;
  uint32_t hand = 0;
  int len = 0;
  int repPly = kNoRep;
};

struct Child {
  Move move;
  uint64_t boardKey;
  uint64_t fullKey;
  uint32_t hand;   // attacker hand in the child
  int dropGroup;   // drops to the same square share one group (>= 0), other moves -1
  bool pending;    // a drop left aside until every other reply is refuted
  bool tentative;  // a drop searched as a real reply; judged for futility only if it holds
  int pathPly;     // ply of the same position on the current path, or kNoRep
  bool known;      // v is up to date
  bool waiting;    // another kind dropped on the same square is searched first
  bool lazy;       // waiting, and no first estimate made yet
  int promoting;   // attacker's node: the promoting form of this non-promotion, or -1
  int farKind;     // attacker's node: a drop of a long-range kind away from the king, or 0
  uint32_t cost;   // attacker's node: added to the proof number of a sacrifice
  Value init;      // first estimate, used while the table holds nothing for the child
  Value v;
};

// The moves of the side to move: the attacker's checks, or the defender's replies to one.
void generateMoves(const Position& pos, MoveList& ml) {
  if (pos.sideToMove() == Black)
    pos.generateChecks(ml);
  else
    pos.generateEvasions(ml);
}

class Aborted {};

struct Watch {
  const std::atomic<bool>* stop = nullptr;
  std::atomic<uint64_t>* nodes = nullptr;
};
Watch& watch() {
  thread_local Watch w;
  return w;
}

// A move made for the length of a scope.
struct Applied {
  Position& pos;
  Applied(Position& p, Move m) : pos(p) { pos.apply(m); }
  ~Applied() { pos.undo(); }
  Applied(const Applied&) = delete;
  Applied& operator=(const Applied&) = delete;
};

class Solver {
 public:
  explicit Solver(const SolveOptions& o) : opts_(o) { table().clear(o.tableEntries); }
  ~Solver() {
    if (watch().nodes) watch().nodes->fetch_add(nodes_ % 1024, std::memory_order_relaxed);
  }
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // The proof the table holds: the quickest mating move, the longest proven reply. A node whose
  // proof has lost parts of its tree to replacement is proven again within its length (when nodes
  // are left).
  std::vector<Move> tableLine(Position& pos, int maxPlies) {
    std::vector<Move> line;
    int expect = maxPlies;  // the length of the current node's proof
    for (int ply = 0; ply < maxPlies; ++ply) {
      Move best;
      int bestLen = -1;
      for (int attempt = 0; attempt < 2 && bestLen < 0; ++attempt) {
        if (attempt == 1 && (expect <= 0 || aborted_ || searchRoot(pos, expect).pn != 0)) break;
        provenChild(pos, best, bestLen);
      }
      if (bestLen < 0) break;
      line.push_back(best);
      pos.apply(best);
      expect = bestLen;
    }
    for (size_t i = 0; i < line.size(); ++i) pos.undo();
    return line;
  }

  uint64_t nodes() const { return nodes_; }
  bool aborted() const { return aborted_; }
  // A futility judgement was left out (see futile): refutations in the bounded search may be wrong.
  bool unsure() const { return unsure_; }

  // Searches `pos` (side to move decides OR/AND) until proven, disproven or out of nodes.
  // `remaining` is kNoLimit for the unbounded search.
  Value searchRoot(Position& pos, int remaining) {
    PathState saved;
    saved.swap(path_);  // a nested root starts with a path of its own
    Value v;
    try {
      for (;;) {
        v = mid(pos, remaining, kInf - 1, kInf - 1);
        if (v.pn == 0 || v.dn == 0) break;
      }
    } catch (const Aborted&) {
      v = Value{};
    }
    saved.swap(path_);
    return v;
  }

  Status within(Position& pos, int plies) {
    Value v = searchRoot(pos, plies);
    if (v.pn == 0) return Status::Mate;
    if (v.dn == 0) return Status::NoMate;
    return Status::Unknown;
  }

  // The length of the mate that makes a drop on sq futile, or -1 when it is not futile.
  int futile(Position& pos, int sq, int remaining);

 private:
  static Table& table() {
    thread_local Table t;
    return t;
  }

  uint32_t hand(const Position& p) const { return packHand(p.hands()[Black].data()); }

  // The child the table proves best (attacker: the quickest mate; defender: the longest).
  void provenChild(Position& pos, Move& best, int& bestLen) const {
    const bool orNode = pos.sideToMove() == Black;
    MoveList ml;
    generateMoves(pos, ml);
    for (Move m : ml) {
      pos.apply(m);
      Probe pr = table().probe(pos.boardKey(), hand(pos), kNoLimit, nullptr);
      if (pr.pn != 0) {
        // Mates in one and none are often settled without a table entry of their own.
        if (orNode) {
          if (!pos.hasEvasion()) pr = {0, kInf, 0, 0, kNoRep, true};
        } else {
          thread_local MoveList next;
          pos.generateChecks(next);
          if (lastMove(pos, next, hand(pos)).pn == 0) pr = {0, kInf, 0, 1, kNoRep, true};
        }
      }
      pos.undo();
      if (pr.pn != 0) continue;
      if (bestLen < 0 || (orNode ? pr.len < bestLen : pr.len > bestLen)) {
        best = m;
        bestLen = pr.len;
      }
    }
  }

  void tick() {
    if (++nodes_ > opts_.nodeLimit) {
      aborted_ = true;
      throw Aborted{};
    }
    // The watcher of this thread (setThreadWatch) sees the nodes in steps and may stop the search.
    if ((nodes_ & 1023) == 0 && watch().nodes) {
      watch().nodes->fetch_add(1024, std::memory_order_relaxed);
      if (watch().stop && watch().stop->load(std::memory_order_relaxed)) {
        aborted_ = true;
        throw Aborted{};
      }
    }
  }

  Value mid(Position& pos, int remaining, uint32_t thpn, uint32_t thdn);
  uint32_t andLeafProofHand(const Position& pos) const;
  Value lastMove(Position& pos, const MoveList& checks, uint32_t h, bool refuteOnly = false) const;
  bool escapesLastPly(Position& pos, const MoveList& ev);
  bool interposable(const Position& pos) const;
  void expand(Position& pos, bool orNode, int remaining, std::vector<Child>& ch, bool& excluded);
  void estimateAttacker(Position& pos, Child& c, int childRem);

  static constexpr size_t kMaxJudgingDepth = 16;
  std::vector<uint64_t> judging_;          // positions whose drops are being judged for futility
  std::deque<std::vector<Child>> frames_;  // children of the nodes being searched, by nesting
  size_t frame_ = 0;
  // Which checks of an attacker node are sacrifices, by the node's key: a node is expanded again
  // at every visit, and counting the pieces on each target square was a sixth of the time.
  struct SacrificeMemo {
    uint64_t key = 0;
    uint32_t moves = 0;
    uint64_t bits[2] = {0, 0};
  };
  // An entry depends on the position alone, so the memo outlives the search.
  static constexpr size_t kSacrificeMemo = 4096;
  static SacrificeMemo* sacrificeMemo() {
    thread_local std::vector<SacrificeMemo> memo(kSacrificeMemo);
    return memo.data();
  }
  SolveOptions opts_;
  uint64_t nodes_ = 0;
  bool aborted_ = false;
  bool unsure_ = false;
  PathState path_;
};

bool Solver::interposable(const Position& pos) const {
  int chk[2];
  int n = pos.checkers(chk, 2);
  if (n != 1) return false;
  Square k = pos.kingSquare(pos.sideToMove());
  int ki = squareIndex(k.file, k.rank);
  int d = tables().align[chk[0]][ki];
  return d >= 0 && chk[0] + kDirs[d] != ki;
}

// A mate with no reply: the defender's hand matters only if a drop could have blocked the check,
// and then only the kinds it lacks (more of those in the attacker's hand keeps them away).
uint32_t Solver::andLeafProofHand(const Position& pos) const {
  if (!interposable(pos)) return 0;
  uint32_t ph = 0;
  for (int k = Pawn; k <= Rook; ++k)
    if (pos.handCount(White, PieceType(k)) == 0) ph = handSet(ph, k, pos.handCount(Black, PieceType(k)));
  return ph;
}

// Is a defender drop on `sq` futile? It is when some capture of it that checks leaves a position
// that is still mate after the captured piece is handed back to the defender: the drop only
// lends the attacker a piece. The drop and its capture are not counted, so the mate must come
// within the plies left at the drop.
int Solver::futile(Position& pos, int sq, int remaining) {
  if (remaining < 0) return -1;
  PieceType p = NoPieceType;
  for (int k = Pawn; k <= Rook && !p; ++k) {
    if (!pos.handCount(White, PieceType(k))) continue;
    Move m = Move::makeDrop(PieceType(k), sq);
    int rel = 10 - rankOf(sq);
    if ((k == Pawn || k == Lance) && rel == 1) continue;
    if (k == Knight && rel <= 2) continue;
    (void)m;
    p = PieceType(k);
  }
  if (!p) return -1;
  // The capture does not depend on which kind was dropped: try the first available kind.
  Move drop = Move::makeDrop(p, sq);
  pos.apply(drop);
  MoveList checks;
  pos.generateChecks(checks);
  int result = -1;
  for (Move c : checks) {
    if (c.isDrop() || c.toIndex() != sq) continue;
    pos.apply(c);
    pos.transferHand(p, Black);
    // Judging a drop may need judging further drops in the new position. A position already
    // being judged would make the drop futile only through its own futility: it counts as a real
    // reply. Too deep a nest counts the drop as a real reply too, but that is a guess: it never
    // turns a mate into a no-mate, yet it may add two plies and so refute "mate within d"
    // wrongly. The search is then unsure, and no length it finds is claimed exact.
    Value v;
    v.pn = 1;
    uint64_t k = pos.key();
    bool nested = std::find(judging_.begin(), judging_.end(), k) != judging_.end();
    if (!nested && judging_.size() >= kMaxJudgingDepth) {
      unsure_ = true;
    } else if (!nested) {
      judging_.push_back(k);
      v = searchRoot(pos, remaining);
      judging_.pop_back();
    }
    pos.transferHand(p, White);
    pos.undo();
    if (v.pn == 0 && (result < 0 || v.len < result)) result = v.len;
  }
  pos.undo();
  return result;
}

bool onlyDrops(const MoveList& ev) {
  return std::all_of(ev.begin(), ev.end(), [](Move m) { return m.isDrop(); });
}

// The defender's king, in check, has a step to a square no attacker piece reaches. A step straight
// away from a long-range checker stays on its line, which the king itself hides from attacked().
bool kingCanStep(const Position& pos) {
  Square k = pos.kingSquare(White);
  const int ki = squareIndex(k.file, k.rank);
  int chk[2];
  const int n = pos.checkers(chk, 2);
  for (int d = 0; d < 8; ++d) {
    const int to = ki + kDirs[d];
    Square s{fileOf(to), rankOf(to)};
    if (!s.valid()) continue;
    Piece p = pos.pieceAt(s);
    if (!p.empty() && p.color == White) continue;
    bool behind = false;
    for (int i = 0; i < n; ++i) behind = behind || tables().align[chk[i]][ki] == d;
    if (!behind && !pos.attacked(to, Black)) return true;
  }
  return false;
}

// Attacker to move with one ply left and `checks` generated: mate in one, or no mate when every
// check has a reply that is not a drop; otherwise open (all replies drops, maybe futile). Asked
// only whether it is no mate (`refuteOnly`), it stops at the first check left open.
Value Solver::lastMove(Position& pos, const MoveList& checks, uint32_t h, bool refuteOnly) const {
  thread_local MoveList ev;
  bool open = false;
  for (Move m : checks) {
    pos.apply(m);
    if (kingCanStep(pos)) {  // a reply that is no drop, found without generating them all
      pos.undo();
      continue;
    }
    // Once a check is open, only a mate can change the answer: whether a reply exists will do.
    bool replies;
    if (open) {
      replies = pos.hasEvasion();
    } else {
      pos.generateEvasions(ev);
      replies = !ev.empty();
    }
    uint32_t leaf = replies ? 0 : andLeafProofHand(pos);
    pos.undo();
    if (replies) {
      open = open || onlyDrops(ev);
      if (open && refuteOnly) break;
      continue;
    }
    if (m.isDrop()) {
      leaf = handAdd(leaf, m.dropped());
    } else {
      Piece cap = pos.capturedBy(m);
      if (!cap.empty() && handGet(leaf, unpromoted(cap.type)) > 0) leaf = handSub(leaf, unpromoted(cap.type));
    }
    return {0, kInf, handMin(leaf, h), 1, kNoRep};
  }
  if (open) return {1, uint32_t(checks.size()), h, 0, kNoRep};
  return {kInf, 0, h, 0, kNoRep};
}

// Defender to move with two plies left: a reply other than a drop after which no check mates.
// Each reply looked at counts as a node (it stands for the search of one); the limit is checked at
// the next node searched.
bool Solver::escapesLastPly(Position& pos, const MoveList& ev) {
  thread_local MoveList checks;
  for (Move e : ev) {
    if (e.isDrop()) continue;
    ++nodes_;
    pos.apply(e);
    pos.generateChecks(checks);
    const bool escapes = checks.empty() || lastMove(pos, checks, hand(pos), true).dn == 0;
    pos.undo();
    if (escapes) return true;
  }
  return false;
}

// The largest hand a disproof of an attacker node holding `h` can claim before its children are
// read: more of a kind already held adds no new drop, a kind not held might.
uint32_t disproofBase(uint32_t h) {
  uint32_t dh = fullHand();
  for (int k = Pawn; k <= Rook; ++k)
    if (!handGet(h, k)) dh = handSet(dh, k, 0);
  return dh;
}

// A new defender node's proof number: its replies, with drops on one square counted once, as the
// node's own sum will count them once expanded.
uint32_t initialAndPn(const MoveList& ev) {
  ReplyCounter n;
  for (Move m : ev) n.add(m);
  return uint32_t(n.count());
}

// A pawn, bishop or rook that could promote gains nothing but in rare positions (a pawn-drop
// mate to avoid, a king left a square) by staying unpromoted: that move waits for its promoting
// form to be refuted.
bool defersUnpromoted(PieceType t) { return t == Pawn || t == Bishop || t == Rook; }

// A drop of a lance, bishop or rook away from the king: such drops of one kind, on any line, are
// mostly refuted alike, and the attacker node's disproof number counts them as the hardest one
// plus one for each other.
int farDrop(Move m, int king) {
  if (!m.isDrop()) return 0;
  const PieceType t = m.dropped();
  if (t != Lance && t != Bishop && t != Rook) return 0;
  const int to = m.toIndex();
  const bool near = std::abs(fileOf(to) - fileOf(king)) <= 1 && std::abs(rankOf(to) - rankOf(king)) <= 1;
  return near ? 0 : int(t);
}

// A check onto a square the defender holds at least as often as the attacker is a sacrifice: the
// number of replies understates how hard it is to prove, since the attacker is a piece down after
// the capture.
constexpr uint32_t kSacrificeCost = 3;
uint32_t sacrificeCost(const Position& pos, Move m) {
  const int to = m.toIndex();
  const int d = pos.attackerCount(to, White);
  if (!d) return 0;
  // A board move's own piece is among the attackers of its target square, as a dropped one would be.
  const int a = pos.attackerCount(to, Black) + (m.isDrop() ? 1 : 0);
  return a <= d ? kSacrificeCost : 0;
}

// A child's proof number as its attacker node weighs it: a sacrifice costs more while open.
uint32_t weighed(const Child& c) {
  if (!c.cost || c.v.pn == 0 || c.v.dn == 0 || c.v.pn >= kInf - kSacrificeCost) return c.v.pn;
  return c.v.pn + c.cost;
}

void Solver::expand(Position& pos, bool orNode, int remaining, std::vector<Child>& ch, bool& excluded) {
  thread_local MoveList ml, ev;  // expand never recurses: the buffers can be shared
  generateMoves(pos, ml);
  excluded = false;
  ch.clear();
  ch.reserve(ml.size());
  uint32_t h = hand(pos);
  bool limited = remaining != kNoLimit;
  const int childRem = limited ? remaining - 1 : kNoLimit;
  const int king = orNode ? squareIndex(pos.kingSquare(White).file, pos.kingSquare(White).rank) : 0;
  SacrificeMemo* memo = nullptr;
  bool memoHit = false;
  if (orNode && ml.size() <= 128) {
    memo = &sacrificeMemo()[pos.key() & (kSacrificeMemo - 1)];
    memoHit = memo->key == pos.key() && memo->moves == ml.size();
    if (!memoHit) *memo = {pos.key(), uint32_t(ml.size()), {0, 0}};
  }
  for (Move m : ml) {
    Child c;
    // Drops are judged for futility only once every other reply is refuted (see mid).
    c.pending = !orNode && limited && m.isDrop();
    c.tentative = false;
    c.known = false;
    c.waiting = false;
    c.lazy = false;
    c.promoting = -1;
    c.farKind = 0;
    c.cost = 0;
    c.move = m;
    c.hand = h;
    c.dropGroup = (!orNode && m.isDrop()) ? m.toIndex() : -1;
    if (orNode) {
      if (m.isDrop()) {
        c.hand = handSub(h, m.dropped());
      } else {
        Piece cap = pos.capturedBy(m);
        if (!cap.empty()) c.hand = handAdd(h, unpromoted(cap.type));
      }
    }
    pos.keysAfter(m, c.boardKey, c.fullKey);
#ifndef NDEBUG
    pos.apply(m);
    assert(c.boardKey == pos.boardKey() && c.fullKey == pos.key());
    pos.undo();
#endif
    table().prefetch(c.boardKey, c.hand, childRem);
    if (orNode) {
      // The generator lists a promotion right before the same move unpromoted.
      const Move prev = ch.empty() ? Move() : ch.back().move;
      if (!m.isDrop() && !m.promote() && prev.promote() && prev.fromIndex() == m.fromIndex() &&
          prev.toIndex() == m.toIndex() && defersUnpromoted(pos.pieceAt(m.from()).type))
        c.promoting = int(ch.size()) - 1;
      c.farKind = farDrop(m, king);
      const size_t i = ch.size();
      if (memoHit) {
        c.cost = memo->bits[i >> 6] >> (i & 63) & 1 ? kSacrificeCost : 0;
      } else {
        c.cost = sacrificeCost(pos, m);
        if (memo && c.cost) memo->bits[i >> 6] |= uint64_t(1) << (i & 63);
      }
    }
    ch.push_back(c);
  }
  // The table is read once every child's entries are on their way from memory.
  int openGroup = -1;
  for (Child& c : ch) {
    if (orNode) {
      // New defender nodes start with the number of replies; none at all is a mate in one.
      Probe pr = table().probe(c.boardKey, c.hand, childRem, &path_);
      if (!pr.found) {
        Applied applied(pos, c.move);
        // Drops on one square count once. The plain search needs only that number, and lists no
        // replies: most of these nodes are never expanded.
        uint32_t n = 0;
        if (limited) {
          pos.generateEvasions(ev);
          n = initialAndPn(ev);
        } else {
          n = uint32_t(pos.countEvasionSquares());
        }
        if (n == 0) {
          uint32_t ph = andLeafProofHand(pos);
          c.init = {0, kInf, ph, 0, kNoRep};
          table().store(c.boardKey, ph, 0, kInf, 0, 0, kNoRep, 0, 0);
        } else if (limited && childRem == 2 && escapesLastPly(pos, ev)) {
          c.init = {kInf, 0, c.hand, 0, kNoRep};
          table().store(c.boardKey, c.hand, kInf, 0, childRem, 0, kNoRep, 0, 0);
        } else if (!limited || childRem >= 2) {
          c.init.pn = n;
          table().store(c.boardKey, c.hand, c.init.pn, 1, childRem, 0, kNoRep, 0, 0);
        } else if (!onlyDrops(ev)) {
          // A reply and no plies left. (Drops alone may all be futile: mid judges those.)
          c.init = {kInf, 0, c.hand, 0, kNoRep};
          table().store(c.boardKey, c.hand, kInf, 0, childRem, 0, kNoRep, 0, 0);
        }
      } else {
        c.init = {pr.pn, pr.dn, pr.hand, pr.len, pr.repPly};
      }
    } else if (!limited || remaining - 1 >= 1) {
      // In the plain search a kind dropped on a square whose earlier kind is still open waits for
      // its turn (see mid): its first estimate is made only when that turn comes.
      c.lazy = !limited && c.dropGroup >= 0 && openGroup == c.dropGroup;
      if (c.lazy)
        c.init = {1, 1, c.hand, 0, kNoRep};
      else
        estimateAttacker(pos, c, childRem);
      if (c.dropGroup >= 0 && c.init.pn != 0) openGroup = c.dropGroup;
    }
  }
}

// A new attacker node starts with the number of its checks as disproof number; none at all is no
// mate, and with one ply left the checks settle it.
void Solver::estimateAttacker(Position& pos, Child& c, int childRem) {
  thread_local MoveList checks;
  c.lazy = false;
  Probe pr = table().probe(c.boardKey, c.hand, childRem, &path_);
  if (pr.found) {
    c.init = {pr.pn, pr.dn, pr.hand, pr.len, pr.repPly};
    return;
  }
  Applied applied(pos, c.move);
  // Only the last ply needs the checks themselves; elsewhere their number will do.
  const int n = childRem == 1 ? (pos.generateChecks(checks), int(checks.size())) : pos.countChecks();
  if (n == 0) {
    const uint32_t dh = disproofBase(c.hand);
    c.init = {kInf, 0, dh, 0, kNoRep};
    table().store(c.boardKey, dh, kInf, 0, childRem, 0, kNoRep, 0, 0);
  } else if (childRem == 1) {
    c.init = lastMove(pos, checks, c.hand);
    const bool settled = c.init.pn == 0 || c.init.dn == 0;
    table().store(c.boardKey, settled ? c.init.hand : c.hand, c.init.pn, c.init.dn, c.init.pn == 0 ? 0 : childRem,
                  c.init.len, kNoRep, 0, 0);
  } else {
    c.init.dn = uint32_t(n);
    table().store(c.boardKey, c.hand, 1, c.init.dn, childRem, 0, kNoRep, 0, 0);
  }
}

Value Solver::mid(Position& pos, int remaining, uint32_t thpn, uint32_t thdn) {
  tick();
  const bool orNode = pos.sideToMove() == Black;
  const bool limited = remaining != kNoLimit;
  const uint32_t h = hand(pos);
  const uint64_t bkey = pos.boardKey();
  const uint64_t fkey = pos.key();
  Value out;

  if (orNode && remaining < 1) {  // no plies left for a check
    out = {kInf, 0, h, 0, kNoRep};
    return out;
  }

  // The node is on the path while its children are expanded and searched.
  const int myPly = path_.depth();
  path_.push(fkey);
  struct PathGuard {
    PathState& p;
    ~PathGuard() { p.pop(); }
  } guard{path_};
  // One list of children per nesting level, reused from node to node.
  if (frames_.size() <= frame_) frames_.emplace_back();
  std::vector<Child>& ch = frames_[frame_];
  struct FrameGuard {
    size_t& f;
    ~FrameGuard() { --f; }
  } frameGuard{++frame_};
  bool excluded = false;
  expand(pos, orNode, remaining, ch, excluded);

  if (ch.empty()) {
    if (orNode) {
      // No check at all. More of a kind already held adds no new drop; a new kind might.
      uint32_t dh = disproofBase(h);
      if (excluded) dh = h;
      out = {kInf, 0, dh, 0, kNoRep};
      table().forget(bkey, h, remaining);
      table().store(bkey, dh, kInf, 0, limited ? remaining : kNoLimit, 0, kNoRep, 0, 1);
    } else {
      uint32_t ph = excluded ? h : andLeafProofHand(pos);
      out = {0, kInf, ph, 0, kNoRep};
      table().forget(bkey, h, remaining);
      table().store(bkey, ph, 0, kInf, 0, 0, kNoRep, 0, 1);
    }
    return out;
  }
  bool anyPending = false, anySettled = false;
  for (const Child& c : ch) (c.pending ? anyPending : anySettled) = true;
  if (!orNode && limited && remaining < 2 && anySettled) {  // a reply and no plies left
    out = {kInf, 0, h, 0, kNoRep};
    table().forget(bkey, h, remaining);
    table().store(bkey, h, kInf, 0, remaining, 0, kNoRep, 0, 1);
    return out;
  }

  const int childRem = limited ? remaining - 1 : kNoLimit;
  const uint64_t startNodes = nodes_;
  // The path stays the same while this node is searched: look the children up once.
  for (Child& c : ch) c.pathPly = path_.find(c.fullKey);

  uint32_t pn = 0, dn = 0;
  int futileLen = 0;
  // The first estimates are what the table held when the node was expanded; after a search below
  // (or a futility judgement) the table is read again.
  bool stale = false;
  for (;;) {
    // Gather the children's current values.
    for (Child& c : ch) {
      if (c.pending) {
        c.v = {0, kInf, 0, 0, kNoRep};  // counts as refuted until judged
        c.known = false;
        continue;
      }
      if (limited && childRem < 1 && !orNode) {
        c.v = {kInf, 0, c.hand, 0, kNoRep};  // no plies left for the attacker
        continue;
      }
      if (c.pathPly != kNoRep) {
        c.v = {kInf, 0, c.hand, 0, c.pathPly};  // back on the path: fails for the attacker
        c.lazy = false;                         // and needs no estimate
        continue;
      }
      if (c.lazy) {
        c.v = c.init;  // placeholder until its turn
        continue;
      }
      if (c.known) continue;
      c.known = true;
      if (!stale) {
        c.v = c.init;
        continue;
      }
      Probe pr = table().probe(c.boardKey, c.hand, childRem, &path_);
      c.v = pr.found ? Value{pr.pn, pr.dn, pr.hand, pr.len, pr.repPly} : c.init;
    }
    if (orNode) {
      pn = kInf;
      dn = 0;
      uint32_t farMax[Rook + 1] = {};
      for (Child& c : ch) {
        // An unpromoted move waits until its promoting form is refuted; it still counts in the
        // disproof number (left out, it cost more nodes).
        c.waiting = c.promoting >= 0 && ch[c.promoting].v.dn != 0 && c.v.pn != 0 && c.v.dn != 0;
        if (!c.waiting) pn = std::min(pn, weighed(c));
        uint32_t cdn = c.v.dn;
        if (c.farKind && cdn != 0 && cdn != kInf) {
          farMax[c.farKind] = std::max(farMax[c.farKind], cdn);
          cdn = 1;
        }
        dn = cdn == kInf || dn == kInf ? kInf : satAdd(dn, cdn);
      }
      for (uint32_t m : farMax)
        if (m && dn != kInf) dn = satAdd(dn, m - 1);
      if (pn == 0) dn = kInf;
    } else {
      pn = 0;
      dn = kInf;
      uint32_t groupMax = 0;
      int group = -2;
      bool led = false;
      for (Child& c : ch) {
        // The kinds dropped on one square are searched one at a time, in the order generated (the
        // weakest first): a proof after the capture of a pawn that does not need the pawn proves
        // the other kinds' captures at once. The kinds waiting for their turn count in the proof
        // number, but are not chosen and do not lower the disproof number; a kind already refuted
        // never waits.
        if (c.dropGroup != group) led = false;
        if (c.lazy && !led) {  // its turn has come
          estimateAttacker(pos, c, childRem);
          c.v = c.init;
          c.known = true;
        }
        c.waiting = c.dropGroup >= 0 && (c.lazy || (c.v.pn != 0 && c.v.dn != 0)) && led;
        led = led || (c.dropGroup >= 0 && c.v.pn != 0);
        if (!c.waiting) dn = std::min(dn, c.v.dn);
        if (c.dropGroup >= 0 && c.dropGroup == group) {
          // Drops of different kinds on one square are counted once: the hardest of them.
          if (c.v.pn > groupMax) {
            pn = pn == kInf || c.v.pn == kInf ? kInf : satAdd(pn, c.v.pn - groupMax);
            groupMax = c.v.pn;
          }
          continue;
        }
        group = c.dropGroup;
        groupMax = c.v.pn;
        pn = pn == kInf || c.v.pn == kInf ? kInf : satAdd(pn, c.v.pn);
      }
      if (dn == 0) pn = kInf;
    }
    if (pn == 0 && anyPending) {
      // Every other reply is refuted: search the drops on the next square as real replies. A mate
      // that counts them is a mate within the bound all the same, and needs no judgement.
      int sq = -1;
      for (const Child& c : ch)
        if (c.pending) {
          sq = c.move.toIndex();
          break;
        }
      for (Child& c : ch)
        if (c.pending && c.move.toIndex() == sq) c.pending = false, c.tentative = true;
      anyPending = false;
      for (const Child& c : ch) anyPending = anyPending || c.pending;
      continue;
    }
    if (dn == 0 && !orNode) {
      // Refuted only by a drop searched as a real reply: now its futility decides.
      const Child* refuter = nullptr;
      for (const Child& c : ch)
        if (c.v.dn == 0 && (!refuter || refuter->tentative)) refuter = &c;
      if (refuter->tentative) {
        const int sq = refuter->move.toIndex();
        int flen = futile(pos, sq, remaining);
        stale = true;
        for (Child& k : ch) k.known = false;
        if (flen >= 0) {
          // The mate after the futile drop still has to come: the node's proof is no shorter.
          futileLen = std::max(futileLen, flen);
          excluded = true;
          ch.erase(std::remove_if(ch.begin(), ch.end(),
                                  [sq](const Child& c) { return c.tentative && c.move.toIndex() == sq; }),
                   ch.end());
        } else {
          for (Child& c : ch)
            if (c.tentative && c.move.toIndex() == sq) c.tentative = false;
        }
        continue;
      }
    }
    if (pn == 0 || dn == 0 || pn >= thpn || dn >= thdn) break;

    // Choose the most promising child and its thresholds.
    size_t best = 0;
    uint32_t second = kInf;
    if (orNode) {
      // The first child never waits: a promotion comes before its unpromoted form.
      for (size_t i = 1; i < ch.size(); ++i) {
        if (ch[i].waiting) continue;
        // Of equal proof numbers a drop first (checks are generated board moves first): that took a
        // quarter fewer nodes over the bench, a twelfth over the composed works (docs/refs.md).
        const uint32_t p = weighed(ch[i]), bp = weighed(ch[best]);
        const bool tie = p == bp && ch[i].move.isDrop() && !ch[best].move.isDrop();
        if (p < bp || tie) {
          second = bp;
          best = i;
        } else if (p < second) {
          second = p;
        }
      }
    } else {
      while (ch[best].waiting) ++best;  // the first child of a square never waits
      for (size_t i = best + 1; i < ch.size(); ++i) {
        if (ch[i].waiting) continue;
        // Of equal disproof numbers: in the plain search the reply nearest to its proof first, in the
        // bounded search the one hardest to prove (each measured the better over the bench).
        const bool tie =
            ch[i].v.dn == ch[best].v.dn && (limited ? ch[i].v.pn > ch[best].v.pn : ch[i].v.pn < ch[best].v.pn);
        if (ch[i].v.dn < ch[best].v.dn || tie) {
          second = ch[best].v.dn;
          best = i;
        } else if (ch[i].v.dn < second) {
          second = ch[i].v.dn;
        }
      }
    }
    const Child& c = ch[best];
    uint32_t cthpn, cthdn;
    // Thresholds a little above the second-best child (the 1+epsilon trick) cut re-expansion. In
    // the plain search a defender node may stay longer with one reply (epsilon 1/2 there, else 1/4);
    // the bounded search does better with 1/4 throughout.
    const uint32_t eps = orNode || limited ? second / 4 : second / 2;
    uint32_t grow = second >= kInf - 1 ? kInf - 1 : std::min<uint32_t>(kInf - 1, second + eps + 1);
    if (orNode) {
      // The child's own number has to stay below the threshold less its sacrifice cost.
      cthpn = std::min(thpn, grow);
      if (weighed(c) != c.v.pn) cthpn -= std::min(c.cost, cthpn - 1);
      cthdn = thdn >= kInf - 1 ? kInf - 1 : thdn - dn + c.v.dn;
    } else {
      cthdn = std::min(thdn, grow);
      cthpn = thpn >= kInf - 1 ? kInf - 1 : thpn - pn + c.v.pn;
    }
    pos.apply(c.move);
    stale = true;
    Value cv;
    try {
      cv = mid(pos, childRem, cthpn, cthdn);
    } catch (...) {
      pos.undo();
      throw;
    }
    pos.undo();
    ch[best].v = cv;
  }

  uint32_t work = uint32_t(std::min<uint64_t>(nodes_ - startNodes + 1, 0xFFFFFFFFu));
  if (pn == 0) {
    uint32_t ph = 0;
    int len = 0;
    if (orNode) {
      const Child* win = nullptr;
      for (const Child& c : ch)
        if (c.v.pn == 0 && (!win || c.v.len < win->v.len)) win = &c;
      ph = win->v.hand;
      if (win->move.isDrop()) {
        ph = handAdd(ph, win->move.dropped());
      } else {
        Piece cap = pos.capturedBy(win->move);
        if (!cap.empty()) {
          int k = unpromoted(cap.type);
          if (handGet(ph, k) > 0) ph = handSub(ph, k);
        }
      }
      ph = handMin(ph, h);
      len = win->v.len + 1;
    } else {
      len = futileLen;
      for (const Child& c : ch) {
        ph = handMax(ph, c.v.hand);
        len = std::max(len, c.v.len + 1);
      }
      if (excluded) {
        ph = h;
      } else if (interposable(pos)) {
        for (int k = Pawn; k <= Rook; ++k)
          if (pos.handCount(White, PieceType(k)) == 0) ph = handSet(ph, k, handGet(h, k));
      }
    }
    out = {0, kInf, ph, len, kNoRep};
    table().forget(bkey, h, remaining);
    table().store(bkey, ph, 0, kInf, 0, len, kNoRep, 0, work);
  } else if (dn == 0) {
    uint32_t dh = 0;
    int repPly = kNoRep;
    if (orNode) {
      dh = disproofBase(h);
      for (const Child& c : ch) {
        repPly = std::min(repPly, c.v.repPly);
        uint32_t cd = c.v.hand;
        if (c.move.isDrop()) {
          int k = c.move.dropped();
          cd = handAdd(cd, k);
        } else {
          Piece cap = pos.capturedBy(c.move);
          if (!cap.empty()) {
            int k = unpromoted(cap.type);
            cd = handGet(cd, k) > 0 ? handSub(cd, k) : cd;
          }
        }
        dh = handMin(dh, cd);
      }
      if (excluded) dh = h;
    } else {
      const Child* lose = nullptr;
      for (const Child& c : ch)
        if (c.v.dn == 0 && (!lose || c.v.repPly > lose->v.repPly)) lose = &c;
      dh = lose->v.hand;
      repPly = lose->v.repPly;
      // The reply must stay available (and not futile): never more attacker pieces than now in
      // the kind dropped, nor in any kind when drops were judged for futility.
      if (lose->move.isDrop())
        dh = limited ? handMin(dh, h)
                     : handSet(dh, lose->move.dropped(),
                               std::min(handGet(dh, lose->move.dropped()), handGet(h, lose->move.dropped())));
    }
    if (repPly != kNoRep) dh = h;  // a loop holds for this very hand only
    // A repetition of this node itself (or of one below it) is no escape for the defender: a
    // shortest mate never returns to its own start. Only loops to nodes above stay path-bound.
    if (repPly >= myPly) repPly = kNoRep;
    if (!handGE(dh, h)) dh = h;  // never claim less than the hand we searched with
    out = {kInf, 0, dh, 0, repPly};
    table().forget(bkey, h, remaining);
    const int repDist = repPly == kNoRep ? kNoRep : myPly - repPly;
    table().store(bkey, dh, kInf, 0, limited ? remaining : kNoLimit, 0, repDist,
                  repPly == kNoRep ? 0 : path_.stretch(repPly, myPly), work);
  } else {
    out = {pn, dn, h, 0, kNoRep};
    table().store(bkey, h, pn, dn, remaining, 0, kNoRep, 0, work);
  }
  return out;
}

// --- exact phase --------------------------------------------------------------------------

struct Exact {
  Solver& s;
  bool exactOk = true;
  // The table's proof line of the best bound, taken while it is fresh: a later search that runs
  // out of nodes may push parts of it out of the table.
  std::vector<Move> proofLine{};

  // Shortest mate of an attacker-to-move (odd) or defender-to-move (even) position, given an
  // upper bound `ub` that is known to mate. Returns ub when the bound cannot be improved.
  int shorten(Position& pos, int ub) {
    int best = ub;
    proofLine = s.tableLine(pos, best);
    static const bool debug = std::getenv("TSUME_DEBUG") != nullptr;
    while (best >= 2) {
      uint64_t n0 = s.nodes();
      Value v = s.searchRoot(pos, best - 2);
      if (debug)
        std::fprintf(stderr, "shorten: within %d -> pn %u dn %u len %d, %llu nodes\n", best - 2, v.pn, v.dn, v.len,
                     (unsigned long long)(s.nodes() - n0));
      if (v.pn == 0) {
        best = std::min(best - 2, v.len);
        proofLine = s.tableLine(pos, best);
        continue;
      }
      if (v.dn != 0 || s.unsure()) exactOk = false;  // best stays an upper bound
      break;
    }
    return best;
  }
};

Position copyRoot(const Position& p) { return p; }

}  // namespace

// Finds a line from `pos` (value v, side to move decides) preferring one that ends with the
// attacker's hand empty. `budget` bounds the tie-break exploration.
namespace {

struct LineFinder {
  Solver& s;
  int budget = 2000;

  // Defender replies of value exactly v-1 (futile drops excluded), in generation order.
  std::vector<Move> longestReplies(Position& pos, int v, std::vector<Move>* futileOut) {
    MoveList ev;
    pos.generateEvasions(ev);
    std::vector<Move> out;
    int lastSq = -1;
    bool lastFutile = false;
    for (Move m : ev) {
      if (m.isDrop()) {
        if (m.toIndex() != lastSq) {
          lastSq = m.toIndex();
          lastFutile = s.futile(pos, lastSq, v) >= 0;
        }
        if (lastFutile) {
          if (futileOut) futileOut->push_back(m);
          continue;
        }
      }
      pos.apply(m);
      Status shorter = v - 3 >= 1 ? s.within(pos, v - 3) : Status::NoMate;
      pos.undo();
      if (shorter != Status::Mate) out.push_back(m);
    }
    return out;
  }

  std::vector<Move> keepingMoves(Position& pos, int v) {
    MoveList checks;
    pos.generateChecks(checks);
    std::vector<Move> out;
    for (Move m : checks) {
      pos.apply(m);
      Status st = s.within(pos, v - 1);
      pos.undo();
      if (st == Status::Mate) out.push_back(m);
    }
    return out;
  }

  // Returns true when `line` ends with the attacker's hand empty. `v` is the exact value of pos.
  bool find(Position& pos, int v, std::vector<Move>& line) {
    line.clear();
    if (v <= 0) {
      for (int k = Pawn; k <= Rook; ++k)
        if (pos.handCount(Black, PieceType(k))) return false;
      return true;
    }
    const bool orNode = pos.sideToMove() == Black;
    MoveList ml;
    generateMoves(pos, ml);
    std::vector<Move> fallback;
    int lastSq = -1;
    bool lastFutile = false;
    for (Move m : ml) {
      if (!orNode && m.isDrop()) {
        if (m.toIndex() != lastSq) {
          lastSq = m.toIndex();
          lastFutile = s.futile(pos, lastSq, v) >= 0;
        }
        if (lastFutile) continue;
      }
      if (!fallback.empty() && --budget <= 0) break;
      pos.apply(m);
      bool ok = orNode ? s.within(pos, v - 1) == Status::Mate : (v - 3 < 1 || s.within(pos, v - 3) != Status::Mate);
      if (ok) {
        std::vector<Move> sub;
        bool empty = find(pos, v - 1, sub);
        if (fallback.empty() || empty) {
          fallback.assign(1, m);
          fallback.insert(fallback.end(), sub.begin(), sub.end());
        }
        if (empty) {
          pos.undo();
          line = std::move(fallback);
          return true;
        }
      }
      pos.undo();
      if (s.aborted()) break;
    }
    line = std::move(fallback);
    return false;
  }
};

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

void setThreadWatch(const std::atomic<bool>* stop, std::atomic<uint64_t>* nodes) {
  watch().stop = stop;
  watch().nodes = nodes;
}

SolveResult solve(const Position& root, const SolveOptions& opts) {
  auto t0 = std::chrono::steady_clock::now();
  SolveResult r;
  Position pos = copyRoot(root);
  Solver s(opts);
  Value v = s.searchRoot(pos, kNoLimit);
  if (std::getenv("TSUME_DEBUG"))
    std::fprintf(stderr, "df-pn: pn %u dn %u len %d, %llu nodes\n", v.pn, v.dn, v.len, (unsigned long long)s.nodes());
  if (v.dn == 0) {
    r.status = Status::NoMate;
  } else if (v.pn != 0) {
    r.status = Status::Unknown;
  } else {
    r.status = Status::Mate;
    r.length = v.len;
    Exact ex{s};
    if (opts.exact) {
      r.length = ex.shorten(pos, v.len);
      r.lengthExact = ex.exactOk;
      LineFinder lf{s};
      if (!s.aborted()) lf.find(pos, r.length, r.mainLine);
      if (!s.aborted()) r.firstMovesKeepingLength = lf.keepingMoves(pos, r.length);
      if (s.unsure()) r.lengthExact = false;
      if (s.aborted()) {
        r.lengthExact = false;
        // Out of nodes: show the proof the table holds, whose length is the bound we report.
        if (r.mainLine.size() < ex.proofLine.size()) r.mainLine = ex.proofLine;
      }
    } else {
      r.mainLine = s.tableLine(pos, r.length);
    }
  }
  r.nodes = s.nodes();
  r.seconds = since(t0);
  return r;
}

namespace {

// Proof first, then the shortest length under best defence: the opening of the entry points that
// need only the length. Unknown (with the bound as length) when the node limit cut either phase.
LengthResult provenLength(Solver& s, Position& pos) {
  LengthResult r;
  Value v = s.searchRoot(pos, kNoLimit);
  if (v.dn == 0) {
    r.status = Status::NoMate;
  } else if (v.pn == 0) {
    Exact ex{s};
    r.length = ex.shorten(pos, v.len);
    r.status = ex.exactOk ? Status::Mate : Status::Unknown;
  }
  return r;
}

}  // namespace

LengthResult mateLength(const Position& root, const SolveOptions& opts) {
  Position pos = copyRoot(root);
  Solver s(opts);
  LengthResult r = provenLength(s, pos);
  r.nodes = s.nodes();
  return r;
}

Status mateWithin(const Position& root, int plies, const SolveOptions& opts) {
  Position pos = copyRoot(root);
  Solver s(opts);
  Status st = s.within(pos, plies);
  return st == Status::NoMate && s.unsure() ? Status::Unknown : st;
}

RepliesResult defenderReplies(const Position& root, const SolveOptions& opts) {
  RepliesResult r;
  Position pos = copyRoot(root);
  Solver s(opts);
  const LengthResult proven = provenLength(s, pos);
  r.status = proven.status;
  if (proven.status == Status::Mate) {
    const int len = proven.length;
    r.length = len;
    if (len > 0) {
      LineFinder lf{s};
      std::vector<Move> best = lf.longestReplies(pos, len, &r.futile);
      std::vector<Reply> emptyEnd, other;
      for (Move m : best) {
        pos.apply(m);
        std::vector<Move> line;
        bool empty = lf.find(pos, len - 1, line);
        pos.undo();
        (empty ? emptyEnd : other).push_back({m, len - 1});
      }
      r.best = emptyEnd;
      r.best.insert(r.best.end(), other.begin(), other.end());
    }
    if (s.aborted() || s.unsure()) r.status = Status::Unknown;
  }
  r.nodes = s.nodes();
  return r;
}

}  // namespace tsume
