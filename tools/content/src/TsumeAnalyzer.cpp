/*
 * Adapts the tsume library to the Analyzer interface. One position is shared by all methods: reset
 * loads it, play and undo step through a line, and the queries and searches answer for wherever it
 * stands. Moves and pieces are converted on the way in and out, with the attacker as Black and the
 * defender as White.
 */
#include <tsume/tsume.h>

#include "contentgen/Analyzer.h"

namespace velmora::contentgen {

namespace {

// Kind digits of the piece codes against the solver's piece types (the rook
// and the bishop are numbered the other way round there).
tsume::PieceType toTsume(int kind) {
  switch (kind) {
    case 1:
      return tsume::Pawn;
    case 2:
      return tsume::Lance;
    case 3:
      return tsume::Knight;
    case 4:
      return tsume::Silver;
    case 5:
      return tsume::Gold;
    case 6:
      return tsume::Rook;
    case 7:
      return tsume::Bishop;
    // Kind 8, the king, also ends here; this mapping serves drops only, and a king is never
    // dropped.
    default:
      return tsume::NoPieceType;
  }
}

int fromTsume(tsume::PieceType t) {
  // Promotion is stripped first, so a pawn and a promoted pawn both give 1; pieceAt reports the
  // difference in its own flag.
  switch (tsume::unpromoted(t)) {
    case tsume::Pawn:
      return 1;
    case tsume::Lance:
      return 2;
    case tsume::Knight:
      return 3;
    case tsume::Silver:
      return 4;
    case tsume::Gold:
      return 5;
    case tsume::Rook:
      return 6;
    case tsume::Bishop:
      return 7;
    case tsume::King:
      return 8;
    default:
      return 0;
  }
}

tsume::Move toTsume(const Move& m) {
  const tsume::Square to{m.toFile, m.toRank};
  if (m.isDrop()) return tsume::Move::drop(toTsume(m.dropKind()), to);
  return tsume::Move::boardMove(tsume::Square{m.fromFile, m.fromRank}, to, m.promote);
}

Move fromTsume(const tsume::Move& m) {
  Move out;
  out.toFile = m.to().file;
  out.toRank = m.to().rank;
  if (m.isDrop()) {
    // A drop has no origin square, so file 0 marks it and the rank holds the piece kind: a dropped
    // gold becomes 0, 5.
    out.fromFile = 0;
    out.fromRank = fromTsume(m.dropped());
  } else {
    out.fromFile = m.from().file;
    out.fromRank = m.from().rank;
    out.promote = m.promote();
  }
  return out;
}

class TsumeAnalyzer final : public Analyzer {
 public:
  explicit TsumeAnalyzer(unsigned long long nodeLimit) : nodeLimit_(nodeLimit) {}

  bool reset(const Position& start, std::string* error) override {
    auto p = tsume::Position::fromSfen(start.sfen(kAttacker, false), error);
    // A failed parse leaves the previous position loaded.
    if (!p) return false;
    pos_ = *p;
    return true;
  }

  bool play(const Move& m) override {
    const tsume::Move t = toTsume(m);
    // Legality is tested before anything changes, so a refused move must not be followed by undo;
    // only a play that returned true is paired with one.
    if (!pos_.isLegal(t)) return false;
    pos_.apply(t);
    return true;
  }

  void undo() override { pos_.undo(); }
  Piece pieceAt(int file, int rank) const override {
    const tsume::Piece p = pos_.pieceAt(tsume::Square{file, rank});
    if (p.empty()) return Piece{};
    return Piece{fromTsume(p.type), p.color == tsume::Black ? kAttacker : kDefender,
                 tsume::unpromoted(p.type) != p.type};
  }

  int sideToMove() const override { return pos_.sideToMove() == tsume::Black ? kAttacker : kDefender; }

  std::vector<Move> legalMoves() override {
    tsume::MoveList list;
    pos_.generateLegal(list);
    std::vector<Move> out;
    out.reserve(list.size());
    for (const auto& m : list) out.push_back(fromTsume(m));
    return out;
  }

  bool defenderInCheck() override { return pos_.inCheck(tsume::White); }

  std::string stateKey() const override {
    // The suffix keeps equal placements with different sides to move apart, whatever the numeric
    // key covers.
    return std::to_string(pos_.key()) + (pos_.sideToMove() == tsume::Black ? "b" : "w");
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
        // An undecided search stays Unknown and is not reported as NoMate.
        break;
    }
    return Within::Unknown;
  }

  std::vector<Move> futileDrops() override {
    tsume::SolveOptions opts;
    opts.nodeLimit = nodeLimit_;
    const tsume::RepliesResult r = tsume::defenderReplies(pos_, opts);
    std::vector<Move> out;
    for (const auto& m : r.futile) out.push_back(fromTsume(m));
    return out;
  }

  MateResult solve(int maxPlies) override {
    MateResult r;
    tsume::SolveOptions opts;
    opts.nodeLimit = nodeLimit_;
    const tsume::SolveResult s = tsume::solve(pos_, opts);
    // Set before the early return, so an aborted search still reports its node count.
    r.nodes = (long long)s.nodes;
    if (s.status == tsume::Status::Unknown) {
      r.aborted = true;
      return r;
    }
    // maxPlies filters the result and does not bound the search. A mate in 9 with maxPlies 7
    // leaves both mate and aborted false, just like a proven NoMate.
    if (s.status == tsume::Status::Mate && s.length <= maxPlies) {
      r.mate = true;
      r.plies = s.length;
      for (const auto& m : s.mainLine) r.line.push_back(fromTsume(m));
    }
    return r;
  }

 private:
  // Applied to each search separately, not as a budget for the analyzer's lifetime.
  unsigned long long nodeLimit_;
  tsume::Position pos_;
};

}  // namespace

std::unique_ptr<Analyzer> makeTsumeAnalyzer(unsigned long long nodeLimit) {
  return std::make_unique<TsumeAnalyzer>(nodeLimit);
}

}  // namespace velmora::contentgen
