// velmora-compose: composes tsume works, checks them and writes their source.
//
//   velmora-compose --seed N --target-length L --count C --out DIR --threads T [--seconds S]
//                   [--extend DIR]
//   velmora-compose --check "SFEN" [--max-length N]
//   velmora-compose --arrange POOL --out content/works
//   velmora-compose --refresh content/works [--threads T]

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "composer/Checker.h"
#include "composer/Composer.h"
#include "composer/WorkFile.h"
#include "tsume/tsume.h"

using namespace velmora::composer;

namespace {

// Independent confirmation of the length by the df-pn solver.
bool confirmWithSolver(const Position& p, int L, const std::vector<Move>& main) {
  tsume::SolveOptions o;
  // Caps the work at 20 million nodes for each work to be confirmed.
  o.nodeLimit = 20'000'000;
  // The full solve, as velmora-tsume and the content report run it: it must settle our length
  // and find our first move as the only one that keeps it.
  auto sr = tsume::solve(p, o);
  // The tests run left to right, so the two front calls come last, after the list of first moves
  // is known to hold one entry. The caller's main line must not be empty.
  return sr.status == tsume::Status::Mate && sr.lengthExact && sr.length == L && int(sr.mainLine.size()) == L &&
         sr.firstMovesKeepingLength.size() == 1 && sr.firstMovesKeepingLength.front() == main.front();
}

int usage() {
  std::fprintf(stderr,
               "usage: velmora-compose [--seed N] [--target-length L] [--count C] [--out DIR] [--threads T]\n"
               "                       [--seconds S] [--extend DIR] [--verbose]\n"
               "       velmora-compose --check SFEN [--max-length N]\n"
               "       velmora-compose --arrange POOL --out DIR\n"
               "       velmora-compose --refresh DIR [--threads T]\n");
  return 2;
}

bool number(const char* s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  // The whole text must be a number: 12x stops at the x, and an empty string leaves end at the
  // start. Both fail, though out has been written by then.
  return end && *end == 0 && end != s;
}

}  // namespace

// Reads the options, then runs one mode: check, refresh, arrange or, with none of these given,
// compose. If several are given, the first in that order wins. The exit code is 0 for success, 1
// for a rejected or empty result and 2 for unusable input.
int main(int argc, char** argv) {
  ComposeOptions opt;
  std::string checkSfen, arrangePool, refreshDir;
  int maxLength = 25;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i on to the option's value, so the loop does not read that value as an option. Gives
    // null when the option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long long n = 0;
    // Has to come before value(), since this flag takes no argument and would swallow the next
    // one.
    if (a == "--verbose") {
      opt.verbose = true;
      continue;
    }
    const char* v = value();
    if (!v) return usage();
    // A value that fails its number or range test matches no later branch either and ends in
    // usage: --threads 0 is treated like an unknown option.
    if (a == "--seed" && number(v, n))
      opt.seed = std::uint64_t(n);
    else if (a == "--target-length" && number(v, n) && n >= 0 && n <= 25)
      opt.targetLength = int(n);
    else if (a == "--count" && number(v, n) && n > 0)
      opt.count = int(n);
    else if (a == "--threads" && number(v, n) && n > 0 && n <= 256)
      opt.threads = int(n);
    else if (a == "--seconds" && number(v, n) && n >= 0)
      opt.seconds = double(n);
    else if (a == "--max-length" && number(v, n) && n > 0 && n <= 31)
      maxLength = int(n);
    else if (a == "--out")
      opt.outDir = v;
    else if (a == "--extend")
      opt.extendDir = v;
    else if (a == "--check")
      checkSfen = v;
    else if (a == "--arrange")
      arrangePool = v;
    else if (a == "--refresh")
      refreshDir = v;
    else
      return usage();
  }
  if (!checkSfen.empty()) {
    std::string why;
    std::optional<Position> parsed = shogi::fromSfen(checkSfen, &why);
    if (!parsed) {
      std::fprintf(stderr, "bad SFEN: %s\n", why.c_str());
      return 2;
    }
    const Position& p = *parsed;
    CheckOptions o;
    o.maxLength = maxLength;
    Verdict v = check(p, o);
    WorkSource w = fromVerdict(p, v, "check");
    std::printf("verdict: %s\n", v.accepted ? "accepted" : rejectName(v.reject));
    for (auto& r : v.reasons) std::printf("reason: %s\n", r.c_str());
    std::printf("length: %d\n", v.length);
    for (auto& d : v.defender) {
      // Plies are printed one higher than they are stored.
      std::printf("defender ply %d: %d same-length, %d shorter, %d futile\n", d.ply + 1, int(d.sameLength.size()),
                  int(d.shorter.size()), int(d.futile.size()));
    }
    std::cout << formatWork(w);
    return v.accepted ? 0 : 1;
  }
  if (!refreshDir.empty()) {
    int n = refreshWorks(refreshDir, opt.threads);
    // A negative count signals failure; zero refreshed works still counts as success.
    if (n < 0) {
      std::fprintf(stderr, "nothing written\n");
      return 1;
    }
    std::fprintf(stderr, "refreshed %d works\n", n);
    return 0;
  }
  if (!arrangePool.empty()) {
    ArrangeOptions a;
    a.poolDir = arrangePool;
    // The --out directory serves as the works directory here, while composing receives it inside
    // opt.
    a.worksDir = opt.outDir;
    int n = arrange(a);
    std::fprintf(stderr, "arranged %d works\n", n);
    return n > 0 ? 0 : 1;
  }
  // The other modes have returned by now, so this solver check is handed to composing alone.
  opt.confirm = confirmWithSolver;
  int n = compose(opt);
  return n > 0 ? 0 : 1;
}
