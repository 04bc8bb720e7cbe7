// velmora-tsume FILE...: each file read by the app's readers and reported as an SFEN line is, an
// unreadable one named with its line and reason, and the exit status telling whether all were read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "problems/ProblemFile.h"

namespace {

// Standard error is merged into the output so that refusals can be searched for too. If popen
// fails, status keeps the caller's value: -1 before the first run and 0 before the second, neither
// of which is what that run expects.
std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // pclose gives a wait status, from which the exit code has to be extracted before comparing it
  // with 0 or 1.
  status = WEXITSTATUS(::pclose(p));
  return out;
}

}  // namespace

TEST(TsumeFiles, EachFileIsSolvedOrRefusedWithItsLine) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velmora-tsume-files-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream is destroyed at the end of its statement, so the file is flushed and
  // closed before its path reaches the program.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  shogi::Position start = *shogi::Position::fromSfen("8k/9/8P/9/9/9/9/9/9 b G 1", nullptr);
  // Written without moves, so the G*1b in the output has to come from solving.
  const std::string kif = write("one.kif", *velmora::problems::toShiftJis(velmora::problems::writeKif(start, {}, "")));
  const std::string csa = write("one.csa", velmora::problems::writeCsa(start, {}, ""));
  const std::string bad = write("bad.csa", "P1 *  *  *  *  *  *  *  * -XX\n");

  int status = -1;
  std::string out = run(std::string(TSUME_EXE) + " " + kif + " " + csa, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(kif + ": 8k/9/8P/9/9/9/9/9/9 b G 1\n  mate in 1\n  line: G*1b\n  first moves: G*1b\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(csa + ": 8k/9/8P/9/9/9/9/9/9 b G 1\n  mate in 1\n"), std::string::npos) << out;

  // The readable file comes first, and its report must still appear although the second makes the
  // exit status 1.
  out = run(std::string(TSUME_EXE) + " " + kif + " " + bad, status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find(bad + ": error: line 1: a bad piece '-XX'"), std::string::npos) << out;
  EXPECT_NE(out.find(kif + ": 8k/9/8P/9/9/9/9/9/9 b G 1"), std::string::npos) << out;
  fs::remove_all(dir);
}
