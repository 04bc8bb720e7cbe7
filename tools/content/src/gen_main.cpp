// velmora-content-gen: writes the WorkData tables from the works source.
//
//   velmora-content-gen WORKS_DIR OUT.cpp   write the tables (only when all fifty works are there)
//   velmora-content-gen --check WORKS_DIR   build them and report problems, write nothing
//   velmora-content-gen --show WORK_FILE    print one work's table entries as text

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "contentgen/Analyzer.h"
#include "contentgen/Tables.h"

using namespace velmora::contentgen;

namespace {

// Both the single-work view and the full build hand this to their analyzer, so --show runs a work
// under the same limit as the real build.
constexpr unsigned long long kNodeLimit = 2'000'000;

int usage() {
  std::cerr << "usage: velmora-content-gen WORKS_DIR OUT.cpp\n"
               "       velmora-content-gen --check WORKS_DIR\n"
               "       velmora-content-gen --show WORK_FILE\n";
  return 2;
}

}  // namespace

// Nothing reaches stdout until both parsing and building have succeeded, so a failed run leaves
// only an error line on stderr and exit code 1.
int show(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  SourceWork w;
  std::string error;
  // A file that did not open skips parseWork, so error is still empty and the message falls back
  // to the file name. An empty file does open: f stays good and parseWork gets an empty string.
  if (!f || !parseWork(text.str(), file, w, &error)) {
    std::cerr << "velmora-content-gen: " << (error.empty() ? file + ": cannot read" : error) << "\n";
    return 1;
  }
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  WorkTables t;
  if (!buildWork(w, *analyzer, t, &error)) {
    std::cerr << "velmora-content-gen: " << error << "\n";
    return 1;
  }
  std::cout << t.work.title << "  level " << t.work.level << "  progressCnt " << t.work.progressCnt << "\n"
            << t.work.position << "\n"
            << t.work.answer << "\n";
  for (size_t i = 0; i < t.descriptionData.size(); ++i) {
    std::string page = t.descriptionData[i];
    // Carriage returns inside a page would send the terminal's cursor back over the text already
    // printed; as slashes they keep each page on one readable line.
    for (char& c : page)
      if (c == '\r') c = '/';
    std::cout << "page " << i + 1 << " [" << t.descriptionSelection[i] << "] " << page << "\n";
  }
  // The three lists run in parallel by slot, and the answers' size bounds the loop, so the arrows
  // and hints must be at least as long.
  for (size_t i = 0; i < t.missAnswerCsv.size(); ++i)
    std::cout << "slot " << i << ": " << t.missAnswerCsv[i] << " | " << t.missArrowCsv[i] << " | " << t.missHintCsv[i]
              << "\n";
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--show") return show(argv[2]);
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  // Both remaining forms take exactly two arguments, so a lone --check or a --show without its
  // file ends here too.
  if (!check && argc != 3) return usage();
  const std::string dir = check ? argv[2] : argv[1];

  std::vector<SourceWork> works;
  std::string error;
  if (!readWorks(dir, works, &error)) {
    std::cerr << "velmora-content-gen: " << error << "\n";
    return 1;
  }
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  std::vector<WorkTables> tables;
  if (!buildAll(works, *analyzer, tables, &error)) {
    std::cerr << "velmora-content-gen: " << error << "\n";
    return 1;
  }
  // Any problem in the works has already returned 1 above, so reaching this point is the success
  // report, and no output path is touched.
  if (check) {
    std::cout << "velmora-content-gen: " << tables.size() << " works build\n";
    return 0;
  }
  // The whole output is built in memory first, so it can be compared with the old file before
  // anything on disk changes.
  std::ostringstream text;
  writeCpp(text, tables);
  const std::filesystem::path out = argv[2];
  {
    std::ifstream old(out, std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    // A missing target leaves old in a failed state and falls through to the write. The enclosing
    // block closes this stream before the rename replaces the file.
    if (old && oldText.str() == text.str()) return 0;  // unchanged: keep the timestamp
  }
  // Write beside the target and rename, so a reader never sees half a file.
  const std::filesystem::path tmp = out.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text.str();
    // Flushing pushes the buffered bytes out while the target is still untouched, so a write error
    // caught here leaves the previous tables in place.
    if (!f.flush()) {
      std::cerr << "velmora-content-gen: cannot write " << tmp << "\n";
      return 1;
    }
  }
  // With an error_code the rename reports failure through ec instead of throwing, so it ends in a
  // message and exit code 1.
  std::error_code ec;
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::cerr << "velmora-content-gen: " << out << ": " << ec.message() << "\n";
    return 1;
  }
  std::cout << "velmora-content-gen: wrote " << out.string() << "\n";
  return 0;
}
