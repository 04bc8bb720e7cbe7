#pragma once
// Exact-length mate search under tsume conventions: every attacker move
// checks, the defender resists longest, and a drop interposition that the
// attacker can simply take (and then mate without the taken piece, within the
// same number of moves) is futile and does not count. The rules (checks, replies,
// making moves) are the shared core's; the search itself is the composer's own, an
// independent second opinion on the solver's df-pn.

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "composer/Diagram.h"

namespace velmora::composer {

class Search {
 public:
  explicit Search(std::uint64_t nodeLimit, int ttBits = 20);

  // Attacker to move: can the attacker mate within d plies (d odd)?
  bool mateWithin(Position& p, int d);
  // Defender to move, in check: is every resistance mated within r more plies?
  bool defenderLoses(Position& p, int r);
  // As above, but the mate must leave the attacker's hand empty.
  bool mateWithinEmpty(Position& p, int d);
  bool defenderLosesEmpty(Position& p, int r);
  // Is the drop interposition `e` (already played on p) futile at budget r?
  bool futileAfter(Position& p, Move e, int r);

  // Smallest odd d <= maxD with a mate; -1 when none, -2 on running out of nodes.
  int exactLength(Position& p, int maxD);
  // The same, searching outward from a guess (few searches when the guess is close).
  int exactLengthNear(Position& p, int guess, int maxD);

  void reset(std::uint64_t nodeLimit);  // new budget; the table is invalidated
  std::uint64_t nodes() const { return nodes_; }
  bool aborted() const { return aborted_; }

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::uint32_t gen = 0;
    std::uint8_t proven = 0xff;  // smallest budget known to mate
    std::int8_t disproven = -1;  // largest budget known not to mate
    std::uint16_t pad = 0;
  };
  Entry& slot(std::uint64_t key);
  bool tick();
  bool attack(Position& p, int d, bool empty);
  bool defend(Position& p, int r, bool empty);

  // Move lists per recursion level, kept to avoid allocating at every node.
  struct Buffers {
    MoveList a, b;
    std::vector<std::pair<int, Move>> order;
  };
  std::deque<Buffers> buffers_;  // deque: growing it keeps outer levels' references valid
  int level_ = 0;
  struct Frame {
    Search& s;
    explicit Frame(Search& self) : s(self) {
      if (int(s.buffers_.size()) <= s.level_) s.buffers_.emplace_back();
      ++s.level_;
    }
    ~Frame() { --s.level_; }
    Buffers& buf() { return s.buffers_[std::size_t(s.level_ - 1)]; }
    MoveList& a() { return buf().a; }
    MoveList& b() { return buf().b; }
    std::vector<std::pair<int, Move>>& order() { return buf().order; }
  };
  std::vector<Entry> table_;
  std::uint64_t mask_;
  std::uint32_t gen_ = 1;
  std::uint64_t nodes_ = 0;
  std::uint64_t limit_;
  bool aborted_ = false;
  int futileDepth_ = 0;
};

}  // namespace velmora::composer
