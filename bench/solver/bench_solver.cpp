// Times our solver and OSL's df-pn on the same positions, side by side.
// Usage: bench_solver [--nodes N] [--works DIR] [--repeat R] [--no-exact] [file-of-sfen-lines]
// The df-pn runs (ours and OSL's) are timed R times each (default 3) and the quickest time is
// kept: single runs of the small positions are mostly noise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OslOracle.h"
#include "tsume/tsume.h"

namespace {

// Harder positions of our own (random searches that OSL and we both prove), mixed with no-mates.
const char* kHard[] = {
    "k8/9/9/1l1G4S/9/+L1sg4L/9/9/9 b 2BR 1", "1B1+R5/B2P3+L1/2k6/9/9/L1P6/9/9/9 b N 1",
    "k8/9/2S6/+L8/9/2R2L3/9/9/9 b R 1",      "6k2/5l3/3S5/3+R1+N3/9/9/9/9/9 b G2S 1",
    "1k7/9/9/9/3R2+p2/n8/9/9/9 b P 1",       "4k4/9/9/9/9/9/9/9/9 b RB 1",
};

// One position to time. The first letter of the name matters: main adds items starting with "w" to
// the separate totals for the works, while its own "line" and "hard" names stay out of them.
struct Item {
  std::string name, sfen;
};

// Takes the first "sfen:" line of each .work file and names the item after the file without its
// extension. A file with no such line adds nothing, and a missing folder gives an empty list.
std::vector<Item> worksFrom(const std::filesystem::path& dir) {
  std::vector<Item> out;
  if (!std::filesystem::is_directory(dir)) return out;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".work") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the rows in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("sfen:", 0) == 0) {
        out.push_back({f.stem().string(), line.substr(line.find_first_not_of(' ', 5))});
        break;
      }
  }
  return out;
}

const char* statusName(tsume::Status s) {
  return s == tsume::Status::Mate ? "mate" : s == tsume::Status::NoMate ? "nomate" : "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t nodes = 10'000'000;
  std::filesystem::path works = std::filesystem::path(VELMORA_SOURCE_DIR) / "content" / "works";
  std::vector<Item> items;
  int repeat = 3;
  bool runExact = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--nodes") && i + 1 < argc) {
      nodes = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--no-exact")) {
      runExact = false;
    } else if (!std::strcmp(argv[i], "--works") && i + 1 < argc) {
      works = argv[++i];
    } else {
      // Any other argument is read as a file of positions. Empty lines and lines starting with '#'
      // are skipped and not numbered, and the numbering starts again at line1 for each file.
      std::ifstream in(argv[i]);
      std::string line;
      int n = 0;
      while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') items.push_back({"line" + std::to_string(++n), line});
    }
  }
  for (auto& w : worksFrom(works)) items.push_back(w);
  int h = 0;
  for (const char* s : kHard) items.push_back({"hard" + std::to_string(++h), s});

  std::printf("%-8s %-8s %4s %4s %11s %9s %11s %9s | %-8s %4s %11s %9s | %7s\n", "name", "ours", "len", "fast", "nodes",
              "exact s", "fast nodes", "fast s", "osl", "len", "nodes", "osl s", "ratio");
  double tExact = 0, tFast = 0, tOsl = 0;
  uint64_t nFast = 0, nOsl = 0, nExact = 0;
  int slower = 0, disagree = 0, workCount = 0;
  double worksExact = 0, worksFast = 0, worksOsl = 0;
  for (const Item& it : items) {
    std::string err;
    auto p = tsume::fromSfen(it.sfen, &err);
    // A position that cannot be parsed gets an error row and stays out of the totals and the exit
    // status.
    if (!p) {
      std::printf("%-8s error: %s\n", it.name.c_str(), err.c_str());
      continue;
    }
    tsume::SolveOptions exact;
    exact.nodeLimit = nodes;
    // Copied after the node limit is set, so both of our modes work under the same limit, which
    // OSL is given too.
    tsume::SolveOptions fastOpt = exact;
    fastOpt.exact = false;
    tsume::SolveResult f = tsume::solve(*p, fastOpt);
    tsume::osl_oracle::OslResult o = tsume::osl_oracle::solve(*p, nodes);
    // The first runs above count as round one, so a repeat of 3 adds two more. Only the time is
    // lowered; status, length and node count stay those of the first run.
    for (int r = 1; r < repeat; ++r) {
      f.seconds = std::min(f.seconds, tsume::solve(*p, fastOpt).seconds);
      o.seconds = std::min(o.seconds, tsume::osl_oracle::solve(*p, nodes).seconds);
    }
    // With --no-exact the exact columns and totals simply repeat the df-pn figures, and the
    // verdict compared with OSL's is the df-pn one. The exact solve runs once, without repeats.
    tsume::SolveResult e = f;
    if (runExact) e = tsume::solve(*p, exact);
    // Below 1 means ours was quicker: 0.02 s against 0.05 s gives 0.40. An OSL time of zero prints
    // 0 rather than dividing by it.
    double ratio = o.seconds > 0 ? f.seconds / o.seconds : 0;
    if (f.seconds > o.seconds) ++slower;
    // Unknown on either side is no verdict, so only a mate against a no-mate counts as a
    // disagreement.
    if (e.status != o.status && e.status != tsume::Status::Unknown && o.status != tsume::Status::Unknown) ++disagree;
    std::printf("%-8s %-8s %4d %4d %11llu %9.4f %11llu %9.4f | %-8s %4d %11llu %9.4f | %7.2f\n", it.name.c_str(),
                statusName(e.status), e.length, f.length, (unsigned long long)e.nodes, e.seconds,
                (unsigned long long)f.nodes, f.seconds, statusName(o.status), o.length, (unsigned long long)o.nodes,
                o.seconds, ratio);
    if (it.name[0] == 'w') {
      ++workCount;
      worksExact += e.seconds;
      worksFast += f.seconds;
      worksOsl += o.seconds;
    }
    tExact += e.seconds;
    tFast += f.seconds;
    tOsl += o.seconds;
    nExact += e.nodes;
    nFast += f.nodes;
    nOsl += o.nodes;
  }
  std::printf(
      "\ntotal: ours exact %.3f s (%llu nodes, %.0f nodes/s), ours df-pn only %.3f s (%llu nodes, "
      "%.0f nodes/s), osl %.3f s (%llu nodes, %.0f nodes/s)\n",
      tExact, (unsigned long long)nExact, nExact / std::max(tExact, 1e-9), tFast, (unsigned long long)nFast,
      nFast / std::max(tFast, 1e-9), tOsl, (unsigned long long)nOsl, nOsl / std::max(tOsl, 1e-9));
  // This is the ratio of the summed times, not the mean of the row ratios, so slow positions weigh
  // most. The tiny floor avoids dividing by zero when no position was timed.
  std::printf("df-pn time ratio ours/osl: %.2f; positions where ours is slower: %d; verdicts differing: %d\n",
              tFast / std::max(tOsl, 1e-9), slower, disagree);
  if (workCount)
    std::printf(
        "the %d works: ours exact (proof, shortest length, lines, all first moves) %.3f s; "
        "ours df-pn only %.3f s; osl df-pn %.3f s\n",
        workCount, worksExact, worksFast, worksOsl);
  // Only differing verdicts fail the run; being slower than OSL does not.
  return disagree ? 1 : 0;
}
