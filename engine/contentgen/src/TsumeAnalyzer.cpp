/*
 * Implements the Analyzer interface on top of the tsume solver library. One position is held as
 * state: reset sets it, play and undo move it forward and back, and the queries and searches
 * answer for wherever it stands. Searches run under a node limit, so their results have to allow
 * for an undecided outcome.
 */
#include <tsume/tsume.h>

#include <algorithm>

#include "contentgen/Analyzer.h"

namespace velmora::contentgen {

namespace {

class TsumeAnalyzer final : public Analyzer {
 public:
  explicit TsumeAnalyzer(unsigned long long nodeLimit) : nodeLimit_(nodeLimit) {}

  bool reset(const Position& start, std::string* error) override {
    // Through the tsume SFEN, so that a start the solver could not take is refused here.
    auto p = shogi::fromSfen(shogi::toSfen(withFullDefenderHand(start)), error);
    // A refused start leaves the previous position in place.
    if (!p) return false;
    pos_ = *p;
    return true;
  }

  bool play(const Move& m) override {
    // An illegal move changes nothing, so a caller must call undo only for plays that returned
    // true.
    if (!pos_.isLegal(m)) return false;
    pos_.apply(m);
    return true;
  }

  void undo() override { pos_.undo(); }
  Piece pieceAt(int file, int rank) const override { return pos_.pieceAt(Square{file, rank}); }
  int sideToMove() const override { return pos_.sideToMove(); }

  std::vector<Move> legalMoves() override {
    shogi::MoveList list;
    pos_.generateLegal(list);
    return list;
  }

  bool defenderInCheck() override { return pos_.inCheck(shogi::White); }

  std::string stateKey() const override {
    return std::to_string(pos_.key()) + (pos_.sideToMove() == shogi::Black ? "b" : "w");
  }

  Within mateWithin(int plies) override {
    tsume::SolveOptions opts;
    opts.nodeLimit = nodeLimit_;
    switch (tsume::mateWithin(pos_, plies, opts)) {
      case tsume::Status::Mate:
        return Within::Mate;
      case tsume::Status::NoMate:
        return Within::NoMate;
      case tsume::Status::Unknown:
        break;
    }
    // The switch breaks to here when the search could not decide, and callers must not read that
    // as NoMate.
    return Within::Unknown;
  }

  std::vector<Move> futileDrops() override {
    tsume::SolveOptions opts;
    opts.nodeLimit = nodeLimit_;
    return tsume::defenderReplies(pos_, opts).futile;
  }

  MateResult solve(int maxPlies) override { return solveWithin(maxPlies, nodeLimit_); }

  MateResult solveBriefly(int maxPlies) override {
    // Lowers the limit but never raises it: a limit of 5,000 stays, while 1,000,000 becomes
    // 20,000.
    return solveWithin(maxPlies, std::min<unsigned long long>(nodeLimit_, kBriefNodes));
  }

 private:
  // Enough for the disproofs a commentary sentence asks of most positions.
  static constexpr unsigned long long kBriefNodes = 20'000;

  // maxPlies does not bound the search; it only filters the result. A mate of 27 plies with
  // maxPlies 25 returns mate and aborted both false, just like a position without a mate.
  MateResult solveWithin(int maxPlies, unsigned long long nodeLimit) {
    MateResult r;
    tsume::SolveOptions opts;
    opts.nodeLimit = nodeLimit;
    const tsume::SolveResult s = tsume::solve(pos_, opts);
    // Set before the Unknown exit, so an aborted search still reports the nodes it spent.
    r.nodes = (long long)s.nodes;
    if (s.status == tsume::Status::Unknown) {
      r.aborted = true;
      return r;
    }
    if (s.status == tsume::Status::Mate && s.length <= maxPlies) {
      r.mate = true;
      r.plies = s.length;
      r.line = s.mainLine;
    }
    return r;
  }

  unsigned long long nodeLimit_;
  shogi::Position pos_;
};

}  // namespace

std::unique_ptr<Analyzer> makeTsumeAnalyzer(unsigned long long nodeLimit) {
  return std::make_unique<TsumeAnalyzer>(nodeLimit);
}

}  // namespace velmora::contentgen
