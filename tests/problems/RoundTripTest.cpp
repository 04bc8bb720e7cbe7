// Every one of the fifty works written by our own writers as KIF (Shift_JIS), KIFU and CSA, read
// back, proven and compiled: the same position, length and main line as the built-in work.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/WorkData.h"
#include "contentgen/Analyzer.h"
#include "contentgen/AppBoard.h"
#include "contentgen/Proof.h"
#include "problems/Compile.h"
#include "problems/ProblemFile.h"
#include "works/WorkFile.h"

using namespace velmora::problems;
namespace works = velmora::works;
using velmora::WorkData;

namespace {

struct Built {
  int id;
  works::Work work;
  Problem problem;
  std::vector<shogi::Move> main;
};

// Work 50, the longest, read as a problem: what the node limit and the stop are tried on.
void readLongestWork(std::optional<Problem>& out) {
  std::string text;
  ASSERT_TRUE(works::readFile(std::string(WORKS_DIR) + "/w50.work", text));
  works::Work w;
  ASSERT_TRUE(works::parseWork(text, w));
  ReadError err;
  out = readProblem(w.sfen, "", &err);
  ASSERT_TRUE(out);
}

std::vector<Built> fiftyWorks() {
  std::vector<Built> out;
  for (int id = 1; id <= 50; ++id) {
    char name[16];
    std::snprintf(name, sizeof name, "/w%02d.work", id);
    std::string text;
    EXPECT_TRUE(works::readFile(std::string(WORKS_DIR) + name, text)) << name;
    Built b{id, {}, {}, {}};
    std::string err;
    EXPECT_TRUE(works::parseWork(text, b.work, &err)) << err;
    ReadError rerr;
    auto p = readProblem(b.work.sfen, "", &rerr);
    EXPECT_TRUE(p) << name << ": " << rerr.text();
    if (!p) continue;
    b.problem = *p;
    shogi::Position pos = p->start;
    std::istringstream in(b.work.lines.at(0));
    for (std::string usi; in >> usi;) {
      auto m = shogi::fromUsi(pos, usi);
      EXPECT_TRUE(m) << name << " " << usi;
      if (!m) break;
      b.main.push_back(*m);
      pos.apply(*m);
    }
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace

TEST(ProblemRoundTrip, FiftyWorksThroughKifKifuAndCsa) {
  for (const Built& b : fiftyWorks()) {
    const std::string kifText = writeKif(b.problem.start, b.main, b.work.title);
    auto sjis = toShiftJis(kifText);
    ASSERT_TRUE(sjis) << b.id;
    struct Form {
      const char* name;
      std::string bytes;
      Format format;
    };
    const std::vector<Form> forms = {{"w.kif", *sjis, Format::Kif},
                                     {"w.kifu", kifText, Format::Kif},
                                     {"w.csa", writeCsa(b.problem.start, b.main, b.work.title), Format::Csa}};
    for (const Form& f : forms) {
      ReadError err;
      auto back = readProblem(f.bytes, f.name, &err);
      ASSERT_TRUE(back) << b.id << " " << f.name << ": " << err.text() << "\n" << kifText;
      EXPECT_EQ(back->format, f.format);
      EXPECT_EQ(back->start.toSfen(), b.problem.start.toSfen()) << b.id << " " << f.name;
      EXPECT_EQ(back->solution, b.main) << b.id << " " << f.name;
      EXPECT_FALSE(back->defenderHandWidened) << b.id << " " << f.name;
    }
    // The KIF's title is the work's own.
    ReadError err;
    EXPECT_EQ(readProblem(*sjis, "w.kif", &err)->title, b.work.title);
  }
}

TEST(ProblemRoundTrip, FiftyWorksCompileToTheirLengthAndMainLine) {
  const CompileOptions options;
  for (const Built& b : fiftyWorks()) {
    ReadError err;
    auto p = readProblem(*toShiftJis(writeKif(b.problem.start, b.main, b.work.title)), "w.kif", &err);
    ASSERT_TRUE(p) << b.id;
    CompileWatch watch;
    const Compiled c = compileProblem(*p, b.work.title, options, &watch);
    ASSERT_EQ(c.outcome, Outcome::Playable) << b.id << ": " << outcomeText(c, options);
    EXPECT_EQ(c.length, b.work.progressCnt) << b.id;
    EXPECT_EQ(c.tables.work.progressCnt, b.work.progressCnt) << b.id;
    EXPECT_GT(watch.nodes.load(), 0u) << b.id;
    // The file's own line is a main line by the conventions: it is the one played, and said to agree.
    EXPECT_EQ(c.mainLine, b.main) << b.id;
    EXPECT_TRUE(c.solutionAgrees) << b.id << " " << c.solutionNote;
    const auto lines = velmora::contentgen::appAnswerLines(c.tables.work.answer, c.tables.work.progressCnt);
    std::vector<std::string> main;
    for (auto m : b.main) main.push_back(shogi::moveCode(m));
    main.push_back("");
    EXPECT_EQ(lines.front(), main) << b.id;
    // The two wrong first checks are the built-in work's, with their marks.
    EXPECT_EQ(c.tables.missAnswerCsv, WorkData::missAnswerCsv[static_cast<std::size_t>(b.id - 1)]) << b.id;
    EXPECT_EQ(c.tables.missArrowCsv, WorkData::missArrowCsv[static_cast<std::size_t>(b.id - 1)]) << b.id;
    // The commentary has a page per ply and the starting position.
    EXPECT_EQ(c.tables.descriptionCsv.size(), static_cast<std::size_t>(c.length) + 1) << b.id;
    EXPECT_EQ(c.tables.descriptionCsv.front(), c.tables.work.position) << b.id;
  }
}

// What is accepted is right and what is right is accepted: the app's roads through compiled
// tables are sound, and every mate in time is accepted, on works with alternatives.
TEST(ProblemRoundTrip, CompiledLinesAcceptEveryMateAndOnlyMates) {
  const CompileOptions options;
  int withAlternatives = 0;
  for (const Built& b : fiftyWorks()) {
    if (b.id % 5 != 1 && b.work.lines.size() < 2) continue;
    const Compiled c = compileProblem(b.problem, b.work.title, options, nullptr);
    ASSERT_EQ(c.outcome, Outcome::Playable) << b.id;
    if (c.lines > 1) ++withAlternatives;
    auto analyzer = velmora::contentgen::makeTsumeAnalyzer(options.nodeLimit);
    velmora::contentgen::ProofStats stats;
    EXPECT_EQ(velmora::contentgen::proveAppRoads(c.tables, *analyzer, stats), std::vector<std::string>{}) << b.id;
    if (!c.linesCut) {
      EXPECT_EQ(velmora::contentgen::proveEveryMateAccepted(c.tables, *analyzer, stats), std::vector<std::string>{})
          << b.id;
    }
  }
  EXPECT_GT(withAlternatives, 0);
}

TEST(ProblemCompile, RefusalsSayWhy) {
  const CompileOptions options{2000, 16};
  struct Case {
    const char* sfen;
    Outcome outcome;
  };
  // No check mates: a lone gold far from the king.
  const std::vector<Case> cases = {{"8k/9/9/9/9/9/9/9/9 b G 1", Outcome::NoMate}};
  for (const auto& c : cases) {
    ReadError err;
    auto p = readProblem(c.sfen, "", &err);
    ASSERT_TRUE(p) << err.text();
    const Compiled r = compileProblem(*p, "x", options, nullptr);
    EXPECT_EQ(r.outcome, c.outcome) << c.sfen;
    EXPECT_FALSE(outcomeText(r, options).empty());
  }
  // The longest work under a small node limit: not proven within it, and the message says so.
  std::optional<Problem> p;
  ASSERT_NO_FATAL_FAILURE(readLongestWork(p));
  const Compiled r = compileProblem(*p, "x", options, nullptr);
  EXPECT_EQ(r.outcome, Outcome::NodeLimit);
  EXPECT_EQ(outcomeText(r, options), "not proven within 2000 nodes");
}

TEST(ProblemCompile, AStopMidProofCancels) {
  std::optional<Problem> p;
  ASSERT_NO_FATAL_FAILURE(readLongestWork(p));
  CompileWatch watch;
  watch.stop = true;
  const Compiled r = compileProblem(*p, "x", CompileOptions{}, &watch);
  EXPECT_EQ(r.outcome, Outcome::Cancelled);
  EXPECT_LT(watch.nodes.load(), 5000u);
}

TEST(ProblemCompile, AFileLineThatIsNoMainLineIsShownAsADisagreement) {
  const std::vector<Built> all = fiftyWorks();
  const Built& b = all.at(20);
  Problem p = b.problem;
  p.solution.assign(b.main.begin(), b.main.end() - 2);
  const Compiled c = compileProblem(p, "x", CompileOptions{}, nullptr);
  ASSERT_EQ(c.outcome, Outcome::Playable);
  EXPECT_FALSE(c.solutionAgrees);
  EXPECT_EQ(c.solutionNote, "ファイルの手順は" + std::to_string(b.main.size() - 2) + "手、最短の詰みは" +
                                std::to_string(b.main.size()) + "手。");
  EXPECT_EQ(c.length, b.work.progressCnt);
}
