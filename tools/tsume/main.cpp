// velmora-tsume: solves the tsume positions given as SFEN lines on standard input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>

#include "rt/CommandLine.h"
#include "tsume/tsume.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: velmora-tsume [--nodes N] [--fast] < positions\n"
               "  Reads one SFEN per line (attacker to move, 'b'); every piece neither on the board\n"
               "  nor in the attacker's hand is the defender's.\n"
               "  --nodes N  node limit per position (default 50000000)\n"
               "  --fast     prove mate only; the length is an upper bound\n");
}

std::string joinMoves(const std::vector<tsume::Move>& ms) {
  std::string s;
  for (auto m : ms) {
    if (!s.empty()) s += ' ';
    s += tsume::toUsi(m);
  }
  return s;
}

}  // namespace

// Exit status is 2 for a bad command line, 1 if at least one input line failed to parse, otherwise
// 0, even when a position has no mate or stays unknown.
int main(int argc, char** argv) {
  tsume::SolveOptions opts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--nodes") {
      // Checked before the index advances, because argv[argc] is null and cannot be turned into a
      // string_view.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "velmora-tsume: --nodes needs a number\n");
        return 2;
      }
      const std::string_view v = argv[++i];
      // The lower bound of 1 makes a limit of 0 an error.
      auto n = rt::cli::parseWhole<std::uint64_t>(v, 1, std::numeric_limits<std::uint64_t>::max());
      if (!n) {
        std::fprintf(stderr, "velmora-tsume: --nodes takes a whole number from 1 to %llu, not '%s'\n",
                     static_cast<unsigned long long>(std::numeric_limits<std::uint64_t>::max()),
                     rt::cli::printable(v).c_str());
        return 2;
      }
      opts.nodeLimit = *n;
    } else if (a == "--fast") {
      opts.exact = false;
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "velmora-tsume: unknown option '%s'\n", rt::cli::printable(a).c_str());
      usage();
      return 2;
    }
  }
  std::string line;
  int lineNo = 0, errors = 0;
  while (std::getline(std::cin, line)) {
    // Counted before blank lines and comments are skipped, so reported numbers match the input.
    ++lineNo;
    // getline removes only the newline, so input with CRLF endings still carries a carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string err;
    auto pos = tsume::fromSfen(line, &err);
    if (!pos) {
      // The message quotes the line's own characters, already made printable.
      std::printf("line %d: error: %s\n", lineNo, err.c_str());
      std::fflush(stdout);
      // A bad line is remembered for the exit status, but the lines after it are still solved.
      ++errors;
      continue;
    }
    tsume::SolveResult r = tsume::solve(*pos, opts);
    std::printf("line %d: %s\n", lineNo, pos->toSfen().c_str());
    switch (r.status) {
      case tsume::Status::Mate:
        // The order of these cases matters. With --fast an inexact length is expected, so that is
        // reported before the node count is considered. After that, only a count above the limit
        // blames the limit: with a limit of 1000, 1001 nodes does and exactly 1000 falls through
        // to the last message.
        if (r.lengthExact)
          std::printf("  mate in %d\n", r.length);
        else if (!opts.exact)
          std::printf("  mate in at most %d (--fast: the mate is proved, its length not shortened)\n", r.length);
        else if (r.nodes > opts.nodeLimit)
          std::printf("  mate in at most %d (node limit reached before the exact length)\n", r.length);
        else
          std::printf("  mate in at most %d (the search could not settle the exact length)\n", r.length);
        std::printf("  line: %s\n", joinMoves(r.mainLine).c_str());
        // These moves are defined by keeping the mate length, so they are shown only when that
        // length is exact.
        if (r.lengthExact) std::printf("  first moves: %s\n", joinMoves(r.firstMovesKeepingLength).c_str());
        break;
      case tsume::Status::NoMate:
        std::printf("  no mate\n");
        break;
      case tsume::Status::Unknown:
        std::printf("  unknown (node limit %llu reached)\n", (unsigned long long)opts.nodeLimit);
        break;
    }
    std::printf("  nodes %llu, %.3f s\n", (unsigned long long)r.nodes, r.seconds);
    // Output to a pipe or file is buffered, so flushing here lets each result appear before the
    // next, possibly long, search starts.
    std::fflush(stdout);
  }
  return errors ? 1 : 0;
}
