#pragma once
// The proof of one work of the tables: its lines are real mates of the right
// length, and every road the app lets a player take through it is sound.

#include <string>
#include <vector>

#include "contentgen/Analyzer.h"
#include "contentgen/Tables.h"

namespace velmora::contentgen {

struct ProofStats {
  long long sequences = 0;  // accepted attacker-move sequences walked to their end
  long long refused = 0;    // checks the app refuses, each proven not to mate in time
  long long nodes = 0;      // solver nodes for the exact length
  int mateLength = 0;       // exact shortest mate found (0 when none)
};

// Solver part: the exact shortest mate equals progressCnt; every line is
// legal, checks at every attacker move and ends in mate; lines agree on the
// defender's replies; the attacker's hand is empty at the end of the main line.
std::vector<std::string> proveLines(const WorkTables& w, Analyzer& analyzer, ProofStats& stats);

// App part: every sequence of accepted moves (per-ply matching) can be
// entered, is legal and checks, the replies played are legal and found by the
// app, and a move judged solving mates. Every explained wrong sequence is
// reachable, legal, checking and judged wrong.
std::vector<std::string> proveAppRoads(const WorkTables& w, Analyzer& analyzer, ProofStats& stats);

// The converse: wherever the app's judging lets a player stand with the attacker to move, every
// legal check it does not accept is proven by the analyzer not to mate within the plies the
// chosen line has left (a longer mate or none), so that no correct mate is judged wrong. At a
// line's last ply this says that every mating move is accepted.
std::vector<std::string> proveEveryMateAccepted(const WorkTables& w, Analyzer& analyzer, ProofStats& stats);

}  // namespace velmora::contentgen
