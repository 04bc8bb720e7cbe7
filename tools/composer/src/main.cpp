// velmora-compose: composes tsume works, checks them and writes their source.
//
//   velmora-compose --seed N --target-length L --count C --out DIR --threads T [--seconds S]
//                   [--extend DIR]
//   velmora-compose --check "SFEN" [--max-length N]
//   velmora-compose --arrange POOL --out content/works
//   velmora-compose --refresh content/works [--threads T]

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "composer/Checker.h"
#include "composer/Composer.h"
#include "composer/WorkFile.h"
#include "rt/CommandLine.h"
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
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return end && *end == 0 && end != s && errno == 0;
}

// Refuses a value: the message quotes it as given.
int refuse(const std::string& option, std::string_view value, const char* wanted) {
  std::fprintf(stderr, "velmora-compose: %s takes %s, not '%s'\n", option.c_str(), wanted,
               rt::cli::printable(value).c_str());
  return 2;
}

// Refuses a path: "--out 'x' is a file, not a folder".
int refusePath(const std::string& option, const std::string& path, const char* why) {
  std::fprintf(stderr, "velmora-compose: %s '%s' %s\n", option.c_str(), rt::cli::printable(path).c_str(), why);
  return 2;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// A folder that must already be there: nullopt when it is, else the refusal.
std::optional<int> refuseMissingFolder(const std::string& option, const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return std::nullopt;
  return refusePath(option, dir, exists(dir) ? "is not a folder" : "is not there");
}

// Each folder of a "DIR[:DIR...]" list, as above.
std::optional<int> refuseMissingFolders(const std::string& option, const std::string& list) {
  for (std::size_t a = 0; a < list.size();) {
    const std::size_t b = std::min(list.find(':', a), list.size());
    if (b > a)
      if (auto refused = refuseMissingFolder(option, list.substr(a, b - a))) return refused;
    a = b + 1;
  }
  return std::nullopt;
}

// How many .work files the folders of a "DIR[:DIR...]" list hold.
int countWorkFiles(const std::string& list) {
  int n = 0;
  for (std::size_t a = 0; a < list.size();) {
    const std::size_t b = std::min(list.find(':', a), list.size());
    std::error_code ec;
    if (b > a)
      for (std::filesystem::directory_iterator it(list.substr(a, b - a), ec), end; !ec && it != end; it.increment(ec))
        n += it->path().extension() == ".work";
    a = b + 1;
  }
  return n;
}

// The folder works are written into: made when missing, and writable.
std::optional<int> refuseOutFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  if (dir.empty()) return refuse("--out", dir, "a folder");
  std::error_code ec;
  if (exists(dir) && !fs::is_directory(dir, ec)) return refusePath("--out", dir, "is not a folder");
  if (!fs::is_directory(dir, ec) && !fs::create_directories(dir, ec)) {
    std::fprintf(stderr, "velmora-compose: cannot make the --out folder '%s': %s\n", rt::cli::printable(dir).c_str(),
                 ec.message().c_str());
    return 1;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    std::fprintf(stderr, "velmora-compose: cannot write into the --out folder '%s': %s\n",
                 rt::cli::printable(dir).c_str(), std::strerror(errno));
    return 1;
  }
  return std::nullopt;
}

int run(int argc, char** argv) {
  ComposeOptions opt;
  std::optional<std::string> checkSfen, arrangePool, refreshDir;
  int maxLength = 25;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long long n = 0;
    if (a == "--verbose") {
      opt.verbose = true;
      continue;
    }
    static const char* const withValue[] = {"--seed",    "--target-length", "--count",  "--threads",
                                            "--seconds", "--max-length",    "--out",    "--extend",
                                            "--check",   "--arrange",       "--refresh"};
    if (std::find(std::begin(withValue), std::end(withValue), a) == std::end(withValue)) {
      std::fprintf(stderr, "velmora-compose: unknown option '%s'\n", rt::cli::printable(a).c_str());
      return usage();
    }
    const char* v = value();
    if (!v) {
      std::fprintf(stderr, "velmora-compose: %s needs a value\n", a.c_str());
      return usage();
    }
    if (a == "--seed") {
      if (!number(v, n)) return refuse(a, v, "a whole number");
      opt.seed = std::uint64_t(n);
    } else if (a == "--target-length") {
      if (!number(v, n) || n < 0 || n > 25) return refuse(a, v, "a whole number from 0 to 25");
      opt.targetLength = int(n);
    } else if (a == "--count") {
      if (!number(v, n) || n <= 0 || n > 1'000'000) return refuse(a, v, "a whole number from 1 to 1000000");
      opt.count = int(n);
    } else if (a == "--threads") {
      if (!number(v, n) || n <= 0 || n > 256) return refuse(a, v, "a whole number from 1 to 256");
      opt.threads = int(n);
    } else if (a == "--seconds") {
      if (!number(v, n) || n < 0) return refuse(a, v, "a whole number of seconds, 0 or more");
      opt.seconds = double(n);
    } else if (a == "--max-length") {
      if (!number(v, n) || n <= 0 || n > 31) return refuse(a, v, "a whole number from 1 to 31");
      maxLength = int(n);
    } else if (a == "--out") {
      opt.outDir = v;
    } else if (a == "--extend") {
      opt.extendDir = v;
    } else if (a == "--check") {
      if (!*v) return refuse(a, v, "an SFEN");
      checkSfen = v;
    } else if (a == "--arrange") {
      if (!*v) return refuse(a, v, "folders of .work files");
      arrangePool = v;
    } else {
      if (!*v) return refuse(a, v, "a folder of .work files");
      refreshDir = v;
    }
  }
  if (checkSfen) {
    std::string why;
    std::optional<Position> parsed = shogi::fromSfen(*checkSfen, &why);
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
      std::printf("defender ply %d: %d same-length, %d shorter, %d futile\n", d.ply + 1, int(d.sameLength.size()),
                  int(d.shorter.size()), int(d.futile.size()));
    }
    std::cout << formatWork(w);
    return v.accepted ? 0 : 1;
  }
  if (refreshDir) {
    if (auto refused = refuseMissingFolder("--refresh", *refreshDir)) return *refused;
    int n = refreshWorks(*refreshDir, opt.threads);
    if (n < 0) {
      std::fprintf(stderr, "nothing written\n");
      return 1;
    }
    std::fprintf(stderr, "refreshed %d works\n", n);
    return 0;
  }
  if (arrangePool) {
    // A pool that is not there or holds no works would leave nothing to
    // arrange, and the works folder would be emptied.
    if (auto refused = refuseMissingFolders("--arrange", *arrangePool)) return *refused;
    if (countWorkFiles(*arrangePool) == 0) return refusePath("--arrange", *arrangePool, "holds no .work files");
    if (auto refused = refuseOutFolder(opt.outDir)) return *refused;
    ArrangeOptions a;
    a.poolDir = *arrangePool;
    a.worksDir = opt.outDir;
    int n = arrange(a);
    std::fprintf(stderr, "arranged %d works\n", n);
    return n > 0 ? 0 : 1;
  }
  if (auto refused = refuseMissingFolders("--extend", opt.extendDir)) return *refused;
  if (auto refused = refuseOutFolder(opt.outDir)) return *refused;
  opt.confirm = confirmWithSolver;
  int n = compose(opt);
  return n > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A folder that changes under the tools while they run still ends in a
  // message, not an abort.
  try {
    return run(argc, argv);
  } catch (const std::filesystem::filesystem_error& e) {
    std::fprintf(stderr, "velmora-compose: %s\n", rt::cli::printable(e.what()).c_str());
    return 1;
  }
}
