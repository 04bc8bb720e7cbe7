#pragma once
// A check the answer lines of a player's problem do not hold, judged by the solver: does it still
// mate within the plies left? The tables keep at most a few alternatives, so the board asks this
// before it refuses a check. The worker runs the question off the window's thread, as the proof does.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "problems/Compile.h"
#include "shogi/shogi.h"
#include "tsume/tsume.h"

namespace velmora::problems {

enum class CheckVerdict { Mate, NoMate, Undecided };

struct CheckJudgement {
  CheckVerdict verdict = CheckVerdict::Undecided;
  // When Mate: the defender's longest reply and the solver's mate after it; empty when the check
  // mates at once.
  std::vector<shogi::Move> line;
};

// `after` is the position just after an attacker check, the defender to move with `left` plies of
// the problem remaining: Mate when it is mate within them, with the reply and the mate to play.
// Undecided when a search ran out of nodes.
CheckJudgement judgeAfterCheck(const shogi::Position& after, int left, const tsume::SolveOptions& so);

// `played`: the attempt's move codes from `start`, an attacker check last; `left` as above. A
// check the rules refuse (a pawn drop that mates, say) is NoMate.
CheckJudgement judgeCheck(const shogi::Position& start, const std::vector<std::string>& played, int left,
                          std::uint64_t nodeLimit);

// One question at a time in a thread of its own; a new one, cancel() or the destructor stops the
// one under way (the solver looks at the stop flag every 1024 nodes). The same question asked
// again after an undecided answer gets twice the nodes, up to 16 times the first limit.
class CheckWorker {
 public:
  CheckWorker(shogi::Position start, std::uint64_t nodeLimit);
  ~CheckWorker();
  CheckWorker(const CheckWorker&) = delete;
  CheckWorker& operator=(const CheckWorker&) = delete;

  void ask(const std::vector<std::string>& played, int left);
  // The answer once it is there (once per question), else nullopt.
  std::optional<CheckJudgement> take();
  void cancel();
  bool busy() const { return query_ != nullptr; }
  // The node limit the last question was given.
  std::uint64_t lastLimit() const { return lastLimit_; }

 private:
  struct Query {
    CompileWatch watch;
    std::atomic<bool> done{false};
    CheckJudgement result;
    std::thread thread;
  };
  void reap(bool wait);

  shogi::Position start_;
  std::uint64_t nodeLimit_;
  std::uint64_t lastLimit_ = 0;
  std::vector<std::string> undecided_;  // the last question left undecided, with its left plies last
  std::vector<std::string> asked_;
  std::unique_ptr<Query> query_;
  std::vector<std::unique_ptr<Query>> stopping_;
};

}  // namespace velmora::problems
