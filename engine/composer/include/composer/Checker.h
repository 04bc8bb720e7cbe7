#pragma once
// The checker: a full verdict on a candidate work.

#include <cstdint>
#include <string>
#include <vector>

#include "composer/Diagram.h"

namespace velmora::composer {

enum class Reject {
  None,
  IllegalPosition,
  NoMate,          // no mate within the length limit
  Timeout,         // the search ran out of nodes: counts as failure
  Dual,            // two attacker moves keep the length before the last move
  DefenderChoice,  // two defender replies of equal length, neither leaving pieces in hand
  LeftoverHand,    // the attacker cannot finish with an empty hand
  Superfluous,     // a piece can be taken away and the work still stands
  Ambiguous,       // a reply whose length depends on the futility rule
  TooShort,
};

const char* rejectName(Reject r);

struct DefenderPly {
  int ply = 0;  // index of the reply in the main line
  Move reply;
  std::vector<Move> sameLength;  // other replies as long as the reply (each leaves a piece in hand)
  std::vector<Move> shorter;     // replies mated sooner
  std::vector<Move> futile;      // futile interpositions, not counted
};

struct WrongMove {
  Move move;
  std::string why;                  // escape, capture, longer, interpose
  std::vector<Move> refutation;     // the defender's refuting reply first
  std::vector<std::string> arrows;  // arrow codes xyxyk
  int replies = 0;                  // legal replies after the move
};

struct Verdict {
  bool accepted = false;
  Reject reject = Reject::None;
  std::vector<std::string> reasons;
  int length = -1;
  std::vector<std::vector<Move>> lines;  // main line first, longest first
  std::vector<DefenderPly> defender;     // along the main line
  std::vector<WrongMove> wrong;          // the two most tempting wrong first checks
  std::vector<std::string> themes;
  std::uint64_t nodes = 0;
  double ms = 0;
};

struct CheckOptions {
  int maxLength = 25;
  int minLength = 1;
  // The budget a work is accepted under, whoever asks: the composer when it keeps a work, the
  // proof of the built-in works, --check. A search that runs out counts as a failure.
  std::uint64_t nodeLimit = 40'000'000;
  bool superfluous = true;  // try taking every piece away
  bool wrongMoves = true;   // pick and explain the wrong first checks
  int lengthHint = 0;       // a guess of the length, to search outward from
};

class Search;

// The two most tempting wrong first checks of a position whose answer lines (of `length` plies) are
// known: what check() puts in a verdict's `wrong`, for a problem proven elsewhere.
std::vector<WrongMove> wrongFirstChecks(const Position& p, const std::vector<std::vector<Move>>& lines, int length,
                                        std::uint64_t nodeLimit);

// Full verdict on a position with the attacker to move.
Verdict check(const Position& p, const CheckOptions& opt = {});
// Same, using the caller's search (its table is invalidated first).
Verdict check(const Position& p, const CheckOptions& opt, Search& s);

// Text forms of lines: USI moves joined by spaces (read back by parseLine, which takes only
// legal moves and fails on anything else or an empty line), and the app's answer text.
std::string lineUsi(const std::vector<Move>& line);
bool parseLine(const Position& start, const std::string& usiLine, std::vector<Move>& out);
std::string answerText(const std::vector<std::vector<Move>>& lines);

// Plays the attacker's `check` on p and lists the defender's replies; false when `check` is not
// a legal checking move there.
bool repliesTo(const Position& p, Move check, std::vector<Move>& replies);

// Normalised main-line key for near-duplicate tests: every move relative to the
// king's square, files folded so a mirrored work gives the same key.
std::vector<std::string> lineShape(const Position& start, const std::vector<Move>& line);

}  // namespace velmora::composer
