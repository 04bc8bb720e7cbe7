#pragma once
// A player's problem proven by the solver and compiled into the tables a built-in work has, so the
// board screen, the judging, the wrong-answer panel and the commentary play it unchanged. Meant for
// a worker thread: the watch shows the nodes searched and stops the work when asked.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "contentgen/Tables.h"
#include "problems/ProblemFile.h"

namespace velmora::problems {

struct CompileOptions {
  std::uint64_t nodeLimit = 20'000'000;      // for the proof of the length; each later search too
  std::size_t maxLines = 16;                 // answer lines kept (the main line and its alternatives)
  std::uint64_t judgeNodeLimit = 2'000'000;  // the board's question on a check off those lines
};

// Shared with the thread that waits: nodes so far, and the request to stop.
struct CompileWatch {
  std::atomic<std::uint64_t> nodes{0};
  std::atomic<bool> stop{false};
  std::atomic<int> stage{0};  // 0 proving, 1 building the lines, 2 writing the commentary
};

enum class Outcome { Playable, NoMate, NodeLimit, Cancelled, Failed };

struct Compiled {
  Outcome outcome = Outcome::Failed;
  std::string message;  // why it cannot be played, or "" when it can
  int length = 0;       // plies of the shortest mate
  std::vector<shogi::Move> mainLine;
  std::size_t lines = 0;          // answer lines in the tables
  bool linesCut = false;          // more alternatives than maxLines: the rest are not accepted
  std::string solutionNote;       // how the file's own solution compares, "" when it gives none
  bool solutionAgrees = true;     // false: shown as a disagreement
  contentgen::WorkTables tables;  // when Playable
};

// Proves `problem` and builds its tables under `title`. Runs on the calling thread (its searches
// watched by `watch`, which may be null).
Compiled compileProblem(const Problem& problem, const std::string& title, const CompileOptions& options,
                        CompileWatch* watch);

// The text a refusal shows ("詰みません" ...), in the app's language.
std::string outcomeText(const Compiled& c, const CompileOptions& options);

}  // namespace velmora::problems
