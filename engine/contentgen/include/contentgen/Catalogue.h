#pragma once
// How the fifty works stand beside one another: what each one's solution and final picture are
// (so that no two play the same), and how hard each is (so that the order climbs).

#include <string>
#include <vector>

#include "contentgen/Analyzer.h"
#include "contentgen/Source.h"

namespace velmora::contentgen {

// The squares every ply of the main line goes to, in order, with the board seen from the side
// that puts the final king on files 1 to 5 (a mirror image reads the same). Two works that
// differ only in where a piece comes from, or in the mirror, have one signature.
std::string solutionSignature(const Position& start, const std::vector<std::string>& line);

// The picture the main line ends in: the final king's square (folded as above), the mating
// piece as it stands and where it stands from the king.
std::string matingPicture(const Position& start, const std::vector<std::string>& line);

// The figures of a work's difficulty, from two signals apart: the solver's proof effort on the
// starting position, and the choice the main line offers (the checks at each attacker ply, the
// pieces given up).
struct Difficulty {
  long long nodes = 0;   // the solver's nodes to prove the start
  double checks = 0;     // legal checks per attacker ply of the main line, on average
  int sacrifices = 0;    // attacker pieces taken on the square they moved to
  double score() const;  // log10(nodes) + checks / 4 + sacrifices / 2
};

// Nothing when the analyzer gives up (error set).
bool measureDifficulty(const SourceWork& work, Analyzer& analyzer, Difficulty& out, std::string* error);

// The table of content/README.md: a header and one row per work, "| wNN | L | nodes | checks |
// sacrifices | score |".
std::string difficultyTable(const std::vector<SourceWork>& works, const std::vector<Difficulty>& figures);

}  // namespace velmora::contentgen
