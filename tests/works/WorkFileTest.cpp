// The one reader and writer of .work files: every built-in work reads strictly and is written
// back byte for byte; a pool file without id, title and level reads leniently only; a malformed
// file is refused with its line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "works/WorkFile.h"

using namespace velmora::works;

namespace {

// Binary mode keeps line endings untranslated, which the byte-for-byte comparison with formatWork
// depends on.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Has no id, title or level. The answer holds one code per move of the line, each closed by an
// underscore: 8d8c gives 84830 (from 84, to 83, no promotion) and 8b8a+ gives 82811, its last
// digit marking the promotion.
const char* const kPool =
    "sfen: 9/kP7/2+S6/1+B7/9/9/9/9/9 b 2rb4g3s4n4l17p 1\n"
    "progressCnt: 5\n"
    "line: 8d8c 9b9a 8b8a+ 9a8a 7c8b\n"
    "answer: 84830_92910_82811_91810_73820_\n"
    "themes: sacrifice, promotion\n"
    "nodes: 173\n"
    "time_ms: 140\n";

}  // namespace

TEST(WorkFile, EveryBuiltInWorkReadsStrictlyAndWritesBackByteForByte) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(VELMORA_WORKS_DIR)) {
    if (e.path().extension() != ".work") continue;
    ++files;
    const std::string text = slurp(e.path());
    Work w;
    std::string error;
    // ASSERT rather than EXPECT, because the checks below would read a Work that failed to parse.
    ASSERT_TRUE(parseWork(text, w, &error, Check::Strict, e.path().filename().string())) << error;
    EXPECT_EQ(formatWork(w), text) << e.path();
    EXPECT_GE(w.id, 1);
    EXPECT_FALSE(w.seed.empty());
    // An empty entry is an unfilled slot, so only the filled ones have to parse.
    for (const std::string& v : w.wrong) {
      WrongMove m;
      EXPECT_TRUE(v.empty() || parseWrongMove(v, m, &error)) << error;
    }
  }
  // Without this count a directory holding no .work files would pass, since the loop body would
  // not run.
  EXPECT_EQ(files, 50);
}

TEST(WorkFile, PoolFilesReadLenientlyAndKeepTheirForm) {
  Work w;
  std::string error;
  ASSERT_TRUE(parseWork(kPool, w, &error)) << error;
  // 0 stands for an absent id; the built-in works start at 1.
  EXPECT_EQ(w.id, 0);
  EXPECT_EQ(w.lines.size(), 1u);
  EXPECT_EQ(themeList(w.themes), (std::vector<std::string>{"sacrifice", "promotion"}));
  EXPECT_EQ(formatWork(w), kPool);
  // The built-in check wants what the app needs.
  EXPECT_FALSE(parseWork(kPool, w, &error, Check::Strict));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;

  // A lone wrong2 stays in its slot.
  Work two;
  two.sfen = "8k/9/9/9/9/9/9/9/9 b G 1";
  two.lines = {"G*1b"};
  // The index is the slot: element 0 is wrong1 and element 1 is wrong2, so the empty string holds
  // the first place.
  two.wrong = {"", "move=G*2a ; why=escape"};
  ASSERT_TRUE(parseWork(formatWork(two), w, &error)) << error;
  EXPECT_EQ(w.wrong, two.wrong);
  // The writer leaves out the key of an empty slot and does not renumber the next one.
  EXPECT_EQ(formatWork(w).find("wrong1"), std::string::npos);
}

TEST(WorkFile, MalformedFilesAreRefusedWithTheLine) {
  const std::string head = "id: 1\ntitle: 三文字題\nlevel: 1\nsfen: 8k/9/9/9/9/9/9/9/9 b G 1\nprogressCnt: 1\n";
  struct Case {
    const char* name;
    std::string text;
    Check check;
    const char* needle;
  } cases[] = {
      {"no key", "id 1\n", Check::Lenient, "x.work:1: "},
      {"bad number", "sfen: 9/9 b - 1\nnodes: many\n", Check::Lenient, "x.work:2: nodes"},
      {"no line", "sfen: 8k/9/9/9/9/9/9/9/9 b G 1\n", Check::Lenient, "x.work:0: missing"},
      {"id with letters", "id: 1a\n", Check::Strict, "x.work:1: id"},
      {"defender to move", "id: 1\nsfen: 8k/9/9/9/9/9/9/9/9 w G 1\n", Check::Strict, "x.work:2: side to move"},
      {"illegal move", head + "line: G*0a\n", Check::Strict, "x.work:6: bad USI move G*0a"},
      {"answer differs", head + "line: G*1b\nanswer: 05120\n", Check::Strict, "x.work:0: answer text"},
      {"wrong code", head + "line: G*1b\nwrong1: move=G*2a ; code=05120 ; arrows=11211\n", Check::Strict,
       "x.work:7: wrong move code"},
      {"wrong without move", head + "line: G*1b\nwrong2: why=escape\n", Check::Strict, "x.work:7: wrong move without"},
      {"bad arrows", head + "line: G*1b\nwrong1: move=G*2a ; arrows=1121\n", Check::Strict, "x.work:7: arrows"},
  };
  for (const auto& c : cases) {
    Work w;
    std::string error;
    EXPECT_FALSE(parseWork(c.text, w, &error, c.check, "x.work")) << c.name;
    EXPECT_NE(error.find(c.needle), std::string::npos) << c.name << ": " << error;
  }
  // Each is accepted once mended.
  Work w;
  std::string error;
  // Differs from the refused rows in small points: the answer ends in an underscore, the code is
  // 05210 for G*2a (05120 belongs to G*1b), and the arrow has five digits, not four.
  EXPECT_TRUE(parseWork(head + "line: G*1b\nanswer: 05120_\nwrong1: move=G*2a ; code=05210 ; arrows=11211\n", w, &error,
                        Check::Strict))
      << error;
  EXPECT_EQ(lineCodes(*shogi::fromSfen(w.sfen, nullptr), "G*1b"), (std::vector<std::string>{"05120"}));
}
