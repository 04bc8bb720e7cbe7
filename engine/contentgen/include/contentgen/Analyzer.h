#pragma once
// What the content tools ask of a shogi solver, as a cursor walking from a
// work's starting position: play and take back moves, list legal moves, ask
// for the shortest mate. TsumeAnalyzer wraps our solver library; the tests add a plain,
// slow one written apart, for a second opinion.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "contentgen/Board.h"

namespace velmora::contentgen {

struct MateResult {
  bool mate = false;
  int plies = 0;           // exact shortest mate when mate
  std::vector<Move> line;  // one shortest mating line
  long long nodes = 0;
  bool aborted = false;  // the search gave up before an answer
};

class Analyzer {
 public:
  virtual ~Analyzer() = default;
  // Starts from a tsume position, attacker to move. The defender holds every
  // piece not on the board and not in the attacker's hand.
  virtual bool reset(const Position& start, std::string* error) = 0;
  // Plays a move of the side to move; false (and no change) when illegal.
  virtual bool play(const Move& m) = 0;
  virtual void undo() = 0;
  virtual int sideToMove() const = 0;
  virtual Piece pieceAt(int file, int rank) const = 0;
  // Text that tells positions apart (board, hands, side to move).
  virtual std::string stateKey() const = 0;
  // Every legal move of the side to move.
  virtual std::vector<Move> legalMoves() = 0;
  // Whether the defender's king is attacked.
  virtual bool defenderInCheck() = 0;
  // Attacker to move: the shortest mate of at most maxPlies plies.
  virtual MateResult solve(int maxPlies) = 0;
  // Either side to move: whether the attacker mates within `plies` more plies (defender to move:
  // an even number, 0 asking whether it is mate now), futile interpositions neither counted nor
  // taken as defences. Unknown when the analyzer cannot tell (or gave up).
  // This default asks solve() of every reply (futile drops count as real replies here).
  enum class Within { Mate, NoMate, Unknown };
  virtual Within mateWithin(int plies);
  // Defender to move, in check: the drop interpositions that are futile (the attacker takes the
  // piece and mates all the same, without it). The default knows of none.
  virtual std::vector<Move> futileDrops() { return {}; }
  // solve() under a small budget, for questions whose answer only adds to a text: an analyzer
  // that can search less may report aborted sooner. By default the full solve.
  virtual MateResult solveBriefly(int maxPlies) { return solve(maxPlies); }
  // Attacker to move: the most plies solve() is asked for when the question is whether the
  // attacker mates at all. A slow analyzer answers less far, and a position it finds no mate in
  // is then not proven to have none.
  virtual int farPlies() const { return 31; }
  // Defender to move: in check and without a legal reply.
  bool isMate() { return sideToMove() == kDefender && defenderInCheck() && legalMoves().empty(); }
  // Defender to move: mate by the tsume convention, where futile
  // interpositions do not count as defences. The plain rule here: in check,
  // and every reply is an interposition that the attacker takes on its square
  // with a position that is again mate by this rule.
  virtual bool isMateByConvention() { return isMateByPlainRule(); }
  // The plain rule above, whatever the analyzer.
  bool isMateByPlainRule() {
    std::unordered_map<std::string, bool> seen;
    return futileOnly(8, seen);
  }
  // Attacker to move: the legal moves that give check.
  std::vector<Move> checks() {
    std::vector<Move> out;
    for (const Move& m : legalMoves()) {
      if (!play(m)) continue;
      if (defenderInCheck()) out.push_back(m);
      undo();
    }
    return out;
  }

 private:
  bool futileOnly(int depth, std::unordered_map<std::string, bool>& seen);
  bool futileReplies(int depth, std::unordered_map<std::string, bool>& seen);
};

// The defender's hand of a tsume position: every piece not on the board and
// not in the attacker's hand (kings excepted).
Position withFullDefenderHand(Position pos);

// nodeLimit bounds each solve; a solve that reaches it reports aborted.
std::unique_ptr<Analyzer> makeTsumeAnalyzer(unsigned long long nodeLimit);

}  // namespace velmora::contentgen
