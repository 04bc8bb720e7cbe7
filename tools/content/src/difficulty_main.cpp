// velmora-difficulty WORKS_DIR: the difficulty table of the works, as content/README.md shows it,
// and a line for every work whose difficulty is below the one before it of the same length.

#include <cstdio>

#include "contentgen/Catalogue.h"

using namespace velmora::contentgen;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-difficulty WORKS_DIR\n");
    return 2;
  }
  std::vector<SourceWork> works;
  std::string error;
  if (!readWorks(argv[1], works, &error)) {
    std::fprintf(stderr, "velmora-difficulty: %s\n", error.c_str());
    return 1;
  }
  auto analyzer = makeTsumeAnalyzer(50'000'000);
  std::vector<Difficulty> figures;
  for (const SourceWork& w : works) {
    Difficulty d;
    if (!measureDifficulty(w, *analyzer, d, &error)) {
      std::fprintf(stderr, "velmora-difficulty: %s: %s\n", w.file.c_str(), error.c_str());
      return 1;
    }
    figures.push_back(d);
  }
  std::fputs(difficultyTable(works, figures).c_str(), stdout);
  int bad = 0;
  for (size_t i = 1; i < works.size(); ++i)
    if (works[i].progressCnt == works[i - 1].progressCnt && figures[i].score() < figures[i - 1].score()) {
      std::fprintf(stderr, "w%02d is easier than w%02d\n", works[i].id, works[i - 1].id);
      ++bad;
    }
  return bad ? 3 : 0;
}
