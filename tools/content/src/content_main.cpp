// velmora-content: prints the built-in tables.
//
//   velmora-content            JSON: an array of fifty objects, every string as stored
//   velmora-content --report   one line per work: length, lines, pieces, solver effort, themes

#include <tsume/tsume.h>

#include <iostream>
#include <sstream>
#include <string>

#include "contentgen/Analyzer.h"
#include "contentgen/AppBoard.h"
#include "contentgen/BuiltIn.h"
#include "contentgen/Json.h"
#include "contentgen/Themes.h"

using namespace velmora;
using namespace velmora::contentgen;

namespace {

// An empty answer gives an empty list, and report() takes the front element, so it relies on each
// stored answer having a line.
std::vector<std::string> splitLines(const std::string& answer) {
  std::vector<std::string> out;
  std::stringstream ss(answer);
  for (std::string part; std::getline(ss, part, '@');) out.push_back(part);
  return out;
}

// Each code is followed by "_", so "77761_33441_" gives two moves; empty pieces between doubled
// separators are skipped.
std::vector<std::string> moves(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  for (std::string m; std::getline(ss, m, '_');)
    if (!m.empty()) out.push_back(m);
  return out;
}

// Prints one line per work. A position that does not load prints its error instead and makes the
// exit status 1, but the remaining works are still reported. A work the solver does not mate shows
// "-" and leaves the status alone.
int report() {
  int status = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkRecord& r = WorkData::work[i];
    AppBoard codes;
    std::string error;
    if (!codes.load(r.position, &error)) {
      std::cout << "work " << i + 1 << ": " << error << "\n";
      status = 1;
      continue;
    }
    const Position start = codes.position();
    const auto lines = splitLines(r.answer);
    // Only the solver gets the filled-up defender hand; the piece counts and the themes use the
    // position as stored.
    auto pos = shogi::fromSfen(shogi::toSfen(withFullDefenderHand(start)), &error);
    tsume::SolveResult solved;
    if (pos) solved = tsume::solve(*pos);
    std::string themes;
    // Themes come from the first line alone, which is the longest one, as checkForms demands that
    // order.
    for (const auto& t : lineThemes(start, moves(lines.front()))) themes += (themes.empty() ? "" : ",") + t;
    int board = 0;
    for (int f = 1; f <= 9; ++f)
      for (int k = 1; k <= 9; ++k) board += !pieceAt(start, f, k).empty();
    // Adding 0.5 before the cut to int rounds the time: 0.0126 s is 12.6 ms and prints as 13.
    std::cout << "work " << (i + 1) << " length " << r.progressCnt << " lines " << lines.size() << " board " << board
              << " hand " << handTotal(start, kAttacker) << " level " << r.level << " nodes " << solved.nodes << " ms "
              << int(solved.seconds * 1000 + 0.5) << " solved "
              << (solved.status == tsume::Status::Mate ? std::to_string(solved.length) : std::string("-")) << " themes "
              << (themes.empty() ? "-" : themes) << " title " << r.title << "\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--report") return report();
  // Anything but no argument or a lone --report ends with status 2, apart from the 1 that report()
  // uses for a bad position.
  if (argc != 1) {
    std::cerr << "usage: velmora-content [--report]\n";
    return 2;
  }
  std::cout << "[\n";
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    writeWorkJson(std::cout, i + 1, builtInWork(i));
    // JSON allows no comma after the last element, so the final work gets only a newline.
    std::cout << (i + 1 < WorkData::kWorkCnt ? ",\n" : "\n");
  }
  std::cout << "]\n";
  return 0;
}
