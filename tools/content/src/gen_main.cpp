// velmora-content-gen: writes the WorkData tables from the works source.
//
//   velmora-content-gen WORKS_DIR OUT.cpp   write the tables (only when all fifty works are there)
//   velmora-content-gen --check WORKS_DIR   build them and report problems, write nothing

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

constexpr unsigned long long kNodeLimit = 2'000'000;

int usage() {
  std::cerr << "usage: velmora-content-gen WORKS_DIR OUT.cpp\n"
               "       velmora-content-gen --check WORKS_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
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
  if (check) {
    std::cout << "velmora-content-gen: " << tables.size() << " works build\n";
    return 0;
  }
  std::ostringstream text;
  writeCpp(text, tables);
  const std::filesystem::path out = argv[2];
  {
    std::ifstream old(out, std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text.str()) return 0;  // unchanged: keep the timestamp
  }
  // Write beside the target and rename, so a reader never sees half a file.
  const std::filesystem::path tmp = out.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text.str();
    if (!f.flush()) {
      std::cerr << "velmora-content-gen: cannot write " << tmp << "\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::cerr << "velmora-content-gen: " << out << ": " << ec.message() << "\n";
    return 1;
  }
  std::cout << "velmora-content-gen: wrote " << out.string() << "\n";
  return 0;
}
