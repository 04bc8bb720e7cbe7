// tsume: a tsume-shogi (mating problem) solver used by the content tools. The board, the rules and
// the notations are the shared core's (shogi/shogi.h); this is the search.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shogi/shogi.h"

namespace tsume {

// The core's names are the solver's too (tsume::Position, tsume::perft...).
using namespace shogi;

struct SolveOptions {
  uint64_t nodeLimit = 50'000'000;
  bool exact = true;                      // shortest length under best defence, defender conventions, all first moves
  size_t tableEntries = size_t(1) << 20;  // transposition table size (entries of ~40 bytes)
};

enum class Status { Mate, NoMate, Unknown };  // Unknown: the node limit stopped the search

struct SolveResult {
  Status status = Status::Unknown;
  int length = 0;  // plies; exact when lengthExact
  bool lengthExact = false;
  std::vector<Move> mainLine;
  std::vector<Move> firstMovesKeepingLength;  // every first move that mates in `length`
  uint64_t nodes = 0;
  double seconds = 0;
};

// Each thread keeps one transposition table (tableEntries entries, reused between calls), so calls
// from several threads at once are safe.
SolveResult solve(const Position& pos, const SolveOptions& opts = {});

// Every later search on the calling thread adds its nodes to *nodes (in steps of 1024) and stops,
// as if out of nodes, once *stop is true; nodes null turns both off. For a worker that shows
// progress and can be cancelled.
void setThreadWatch(const std::atomic<bool>* stop, std::atomic<uint64_t>* nodes);

struct LengthResult {
  Status status = Status::Unknown;
  int length = 0;  // valid when status == Mate
  uint64_t nodes = 0;
};

// Attacker to move: the shortest mate under best defence (futile interpositions not counted).
LengthResult mateLength(const Position& pos, const SolveOptions& opts = {});

// Is the side-to-move position mate within `plies` (attacker to move: odd plies; defender to move:
// even plies, 0 meaning "is it mate now")? Futile interpositions are excluded and not counted.
// Unknown when the node limit stops the search, or in the rare case where a futility judgement
// nested too deep had to be left out.
Status mateWithin(const Position& pos, int plies, const SolveOptions& opts = {});

struct Reply {
  Move move;
  int length = 0;  // plies from the position after the reply until mate
};

struct RepliesResult {
  Status status = Status::Unknown;  // Mate: the position is mate under best defence
  int length = 0;                   // plies from the defender-to-move position until mate
  std::vector<Reply> best;          // the defender's best replies, preferred first
  std::vector<Move> futile;         // interpositions excluded as futile
  uint64_t nodes = 0;
};

// Defender to move (after an attacker check): the replies tsume conventions allow as the main line:
// the longest resistance, futile interpositions excluded; among equal lengths those after which the
// attacker can end with an empty hand come first.
RepliesResult defenderReplies(const Position& pos, const SolveOptions& opts = {});

}  // namespace tsume
