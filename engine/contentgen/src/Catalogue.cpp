/*
 * Describes solution lines as text and figures. Move codes are decoded and replayed from the
 * start; squares are then written with the final king on files 1 to 5, so a line and its mirror
 * image read alike unless that king ends on file 5. Difficulty comes from solving the start, then
 * walking the main line on the same analyzer.
 */
#include "contentgen/Catalogue.h"

#include <cmath>
#include <cstdio>

namespace velmora::contentgen {

namespace {

std::vector<Move> movesOf(const std::vector<std::string>& line) {
  std::vector<Move> out;
  for (const auto& c : line) out.push_back(moveOf(c));
  return out;
}

// Whether the final king stands on files 6 to 9, so that the line is read in the mirror.
bool mirrorOf(const Position& start, const std::vector<Move>& moves) {
  Position p = start;
  for (const Move& m : moves) p.apply(m);
  return p.kingSquare(shogi::White).file > 5;
}

std::string squareText(Square s, bool mirror) {
  // File 7 becomes 3 in the mirror; ranks stay.
  return std::to_string(mirror ? 10 - s.file : s.file) + std::to_string(s.rank);
}

}  // namespace

std::string solutionSignature(const Position& start, const std::vector<std::string>& line) {
  const auto moves = movesOf(line);
  const bool mirror = mirrorOf(start, moves);
  std::string s;
  for (const Move& m : moves) s += squareText(m.to(), mirror) + " ";
  return s;
}

std::string matingPicture(const Position& start, const std::vector<std::string>& line) {
  const auto moves = movesOf(line);
  // Without a move there is no back() to read below.
  if (moves.empty()) return "";
  Position p = start;
  for (const Move& m : moves) p.apply(m);
  const bool mirror = mirrorOf(start, moves);
  const Square k = p.kingSquare(shogi::White), at = moves.back().to();
  // The offset flips along with the squares: a king on file 8 and a mating piece on 7 read as 2
  // and 3, so df is +1.
  const int df = (at.file - k.file) * (mirror ? -1 : 1), dr = at.rank - k.rank;
  return "king " + squareText(k, mirror) + " " + shogi::japaneseName(p.pieceAt(at).type) + " " + std::to_string(df) +
         "," + std::to_string(dr);
}

// The floor of 1 keeps the logarithm finite at zero nodes; 1000 nodes, 4 checks per move and 2
// sacrifices give 3 + 1 + 1 = 5.
double Difficulty::score() const { return std::log10(double(std::max(1LL, nodes))) + checks / 4 + sacrifices / 2.0; }

bool measureDifficulty(const SourceWork& work, Analyzer& analyzer, Difficulty& out, std::string* error) {
  out = Difficulty{};
  Position pos = withFullDefenderHand(work.start);
  if (!analyzer.reset(pos, error)) return false;
  const MateResult r = analyzer.solve(work.progressCnt);
  if (r.aborted || !r.mate) {
    if (error) *error = "the solver does not prove the start";
    return false;
  }
  out.nodes = r.nodes;
  const auto moves = movesOf(work.lines.front());
  int plies = 0, checks = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (i % 2 == 0) {
      // Counted before play() below, while the analyzer still stands at the attacker's turn.
      checks += int(analyzer.checks().size());
      ++plies;
    } else if (moves[i].to() == moves[i - 1].to()) {
      // Odd plies are replies; one landing where the attacker just moved captures that piece.
      ++out.sacrifices;
    }
    if (!analyzer.play(moves[i])) {
      if (error) *error = "the main line is not legal";
      return false;
    }
  }
  out.checks = plies ? double(checks) / plies : 0;
  return true;
}

std::string difficultyTable(const std::vector<SourceWork>& works, const std::vector<Difficulty>& figures) {
  std::string s =
      "| work | plies | solver nodes | checks per move | sacrifices | difficulty |\n"
      "|---|---|---|---|---|---|\n";
  for (size_t i = 0; i < works.size() && i < figures.size(); ++i) {
    char row[128];
    std::snprintf(row, sizeof row, "| w%02d | %d | %lld | %.2f | %d | %.2f |\n", works[i].id, works[i].progressCnt,
                  figures[i].nodes, figures[i].checks, figures[i].sacrifices, figures[i].score());
    s += row;
  }
  return s;
}

}  // namespace velmora::contentgen
