/*
 * Decides whether the last of a list of played moves is a check that still mates within the plies
 * left, and can run that search on a background thread. judgeCheck replays the moves and passes
 * the position to judgeAfterCheck, which asks the solver and builds the defence and mate that
 * follow. CheckWorker holds one current query plus a list of stopped ones: a caller uses ask, then
 * polls take until it returns a judgement.
 */
#include "problems/CheckJudgement.h"

#include <algorithm>

namespace velmora::problems {

using shogi::Move;
using shogi::Position;

CheckJudgement judgeAfterCheck(const Position& after, int left, const tsume::SolveOptions& so) {
  CheckJudgement j;
  if (left < 0) {
    j.verdict = CheckVerdict::NoMate;
    return j;
  }
  const tsume::Status within = tsume::mateWithin(after, left, so);
  if (within != tsume::Status::Mate) {
    j.verdict = within == tsume::Status::NoMate ? CheckVerdict::NoMate : CheckVerdict::Undecided;
    return j;
  }
  // With no plies left, or no evasion, the check itself is the mate and the line stays empty.
  if (left > 0 && after.hasEvasion()) {
    const tsume::RepliesResult r = tsume::defenderReplies(after, so);
    if (r.status != tsume::Status::Mate || r.best.empty()) return j;
    Position next = after;
    next.apply(r.best.front().move);
    const tsume::SolveResult s = tsume::solve(next, so);
    // The reply costs one ply: with left 4, a main line of 3 fits and one of 5 does not.
    if (s.status != tsume::Status::Mate || static_cast<int>(s.mainLine.size()) + 1 > left) return j;
    j.line.push_back(r.best.front().move);
    j.line.insert(j.line.end(), s.mainLine.begin(), s.mainLine.end());
  }
  j.verdict = CheckVerdict::Mate;
  return j;
}

CheckJudgement judgeCheck(const Position& start, const std::vector<std::string>& played, int left,
                          std::uint64_t nodeLimit) {
  CheckJudgement j;
  Position pos = start;
  for (std::size_t i = 0; i < played.size(); ++i) {
    const std::optional<Move> m = shogi::fromMoveCode(played[i]);
    if (!m || !pos.isLegal(*m)) {
      // Only the check itself is the player's to get wrong; a bad earlier move is ours.
      j.verdict = i + 1 == played.size() ? CheckVerdict::NoMate : CheckVerdict::Undecided;
      return j;
    }
    pos.apply(*m);
  }
  // The attacker moves first, so only an odd count ends on a check.
  if (played.empty() || played.size() % 2 == 0) return j;
  tsume::SolveOptions so;
  so.nodeLimit = nodeLimit;
  return judgeAfterCheck(pos, left, so);
}

CheckWorker::CheckWorker(Position start, std::uint64_t nodeLimit) : start_(std::move(start)), nodeLimit_(nodeLimit) {}

CheckWorker::~CheckWorker() {
  cancel();
  reap(true);
}

void CheckWorker::ask(const std::vector<std::string>& played, int left) {
  cancel();
  reap(false);
  asked_ = played;
  asked_.push_back(std::to_string(left));
  // Repeating an undecided question doubles the limit: 1000 becomes 2000, then 4000, up to 16000.
  lastLimit_ = asked_ == undecided_ ? std::min(lastLimit_ * 2, nodeLimit_ * 16) : nodeLimit_;
  query_ = std::make_unique<Query>();
  Query* q = query_.get();
  const Position start = start_;
  const std::uint64_t limit = lastLimit_;
  // The thread keeps a bare pointer, so the Query must live until the join; cancel moves only its
  // owner.
  q->thread = std::thread([q, start, played, left, limit] {
    tsume::setThreadWatch(&q->watch.stop, &q->watch.nodes);
    q->result = judgeCheck(start, played, left, limit);
    tsume::setThreadWatch(nullptr, nullptr);
    // Set last, because take and reap join on it.
    q->done = true;
  });
}

std::optional<CheckJudgement> CheckWorker::take() {
  reap(false);
  if (!query_ || !query_->done) return std::nullopt;
  query_->thread.join();
  CheckJudgement r = std::move(query_->result);
  query_.reset();
  undecided_ = r.verdict == CheckVerdict::Undecided ? asked_ : std::vector<std::string>{};
  return r;
}

void CheckWorker::cancel() {
  if (!query_) return;
  query_->watch.stop = true;
  stopping_.push_back(std::move(query_));
}

// A stopped query ends within a few microseconds; it is joined once it has, or at the end.
void CheckWorker::reap(bool wait) {
  for (auto it = stopping_.begin(); it != stopping_.end();) {
    if (wait || (*it)->done) {
      (*it)->thread.join();
      it = stopping_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace velmora::problems
