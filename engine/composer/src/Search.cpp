#include "composer/Search.h"

#include <algorithm>

namespace velmora::composer {

namespace {
constexpr std::uint64_t kSaltDefend = 0x5bd1e9955bd1e995ull;
constexpr std::uint64_t kSaltEmpty = 0x27d4eb2f165667c5ull;
constexpr int kMaxFutileNesting = 10;
}  // namespace

Search::Search(std::uint64_t nodeLimit, int ttBits)
    : table_(std::size_t(1) << ttBits), mask_((std::uint64_t(1) << ttBits) - 1), limit_(nodeLimit) {}

void Search::reset(std::uint64_t nodeLimit) {
  limit_ = nodeLimit;
  nodes_ = 0;
  aborted_ = false;
  futileDepth_ = 0;
  if (++gen_ == 0) {
    for (auto& e : table_) e = Entry{};
    gen_ = 1;
  }
}

Search::Entry& Search::slot(std::uint64_t key) {
  Entry& e = table_[key & mask_];
  if (e.key != key || e.gen != gen_) {
    e.key = key;
    e.gen = gen_;
    e.proven = 0xff;
    e.disproven = -1;
  }
  return e;
}

bool Search::tick() {
  if (aborted_) return false;
  if (++nodes_ > limit_) {
    aborted_ = true;
    return false;
  }
  return true;
}

bool Search::mateWithin(Position& p, int d) { return attack(p, d, false); }
bool Search::defenderLoses(Position& p, int r) { return defend(p, r, false); }
bool Search::mateWithinEmpty(Position& p, int d) { return attack(p, d, true); }
bool Search::defenderLosesEmpty(Position& p, int r) { return defend(p, r, true); }

bool Search::attack(Position& p, int d, bool empty) {
  if (d < 1) return false;
  if (!tick()) return false;
  std::uint64_t key = p.key() ^ (empty ? kSaltEmpty : 0);
  {
    Entry& e = slot(key);
    if (e.proven <= d) return true;
    if (e.disproven >= d) return false;
  }
  Frame frame(*this);
  MoveList& moves = frame.a();
  checks(p, moves);
  if (d >= 3 && moves.size() > 1) {
    // Fewest replies first: narrow checks prove quickly.
    std::vector<std::pair<int, Move>>& order = frame.order();
    order.clear();
    MoveList& ev = frame.b();
    for (Move m : moves) {
      p.apply(m);
      p.generateEvasions(ev);  // only counted: their order does not matter
      int score = int(ev.size()) * 4;
      for (Move e : ev) score -= e.isDrop() ? 3 : 0;  // drops are mostly futile
      p.undo();
      order.emplace_back(score, m);
    }
    // Insertion sort: the lists are short and stable order keeps results reproducible.
    for (std::size_t i = 1; i < order.size(); ++i)
      for (std::size_t j = i; j > 0 && order[j].first < order[j - 1].first; --j) std::swap(order[j], order[j - 1]);
    for (std::size_t i = 0; i < moves.size(); ++i) moves[i] = order[i].second;
  }
  bool win = false;
  for (Move m : moves) {
    p.apply(m);
    bool ok = defend(p, d - 1, empty);
    p.undo();
    if (aborted_) return false;
    if (ok) {
      win = true;
      break;
    }
  }
  Entry& e = slot(key);
  if (win)
    e.proven = std::uint8_t(std::min<int>(e.proven, d));
  else
    e.disproven = std::int8_t(std::max<int>(e.disproven, d));
  return win;
}

bool Search::futileAfter(Position& p, Move e, int r) {
  if (futileDepth_ >= kMaxFutileNesting) return false;
  PieceType kind = e.dropped();
  Frame frame(*this);
  MoveList& caps = frame.a();
  checks(p, caps);
  bool futile = false;
  for (Move c : caps) {
    if (c.toIndex() != e.toIndex()) continue;
    p.apply(c);
    // Mate without the taken piece: it goes back to the defender.
    p.transferHand(kind, shogi::Black);
    ++futileDepth_;
    bool ok = defend(p, r, false);
    --futileDepth_;
    p.transferHand(kind, shogi::White);
    p.undo();
    if (aborted_) return false;
    if (ok) {
      futile = true;
      break;
    }
  }
  return futile;
}

bool Search::defend(Position& p, int r, bool empty) {
  if (r < 0) return false;
  if (!tick()) return false;
  std::uint64_t key = p.key() ^ kSaltDefend ^ (empty ? kSaltEmpty : 0);
  {
    Entry& e = slot(key);
    if (e.proven <= r) return true;
    if (e.disproven >= r) return false;
  }
  Frame frame(*this);
  MoveList& ev = frame.a();
  evasions(p, ev);  // board replies first (king moves and captures refute most often), drops last
  bool lose = ev.empty() ? (!empty || handTotal(p, shogi::Black) == 0) : true;
  for (Move m : ev) {
    p.apply(m);
    // A futile drop ends the line here, so under `empty` the hand must already be empty.
    // Futility is tried first: the position after taking the piece back out of the
    // attacker's hand is the same for every kind dropped on that square.
    bool mated = m.isDrop() && (!empty || handTotal(p, shogi::Black) == 0) && futileAfter(p, m, r);
    if (!mated && !aborted_) mated = r >= 2 && attack(p, r - 1, empty);
    p.undo();
    if (aborted_) return false;
    if (!mated) {
      lose = false;
      break;
    }
  }
  Entry& e = slot(key);
  if (lose)
    e.proven = std::uint8_t(std::min<int>(e.proven, r));
  else
    e.disproven = std::int8_t(std::max<int>(e.disproven, r));
  return lose;
}

int Search::exactLength(Position& p, int maxD) {
  for (int d = 1; d <= maxD; d += 2) {
    if (mateWithin(p, d)) return d;
    if (aborted_) return -2;
  }
  return -1;
}

int Search::exactLengthNear(Position& p, int guess, int maxD) {
  if (guess < 3 || guess > maxD) return exactLength(p, maxD);
  guess |= 1;
  if (mateWithin(p, guess)) {
    int d = guess - 2;
    while (d >= 1 && mateWithin(p, d)) d -= 2;
    return aborted_ ? -2 : d + 2;
  }
  if (aborted_) return -2;
  for (int d = guess + 2; d <= maxD; d += 2) {
    if (mateWithin(p, d)) return d;
    if (aborted_) return -2;
  }
  return -1;
}

}  // namespace velmora::composer
