// Cutting answer texts into answer lines.
#include <gtest/gtest.h>

#include "model/AnswerCut.h"

namespace velmora {
namespace {

// A line of `moves` distinct-looking move codes, each followed by "_".
std::string line(int moves, int seed) {
  std::string s;
  for (int i = 0; i < moves; ++i) {
    // The modulo keeps each number between 1 and 9, so it takes one digit, and a move is five
    // characters plus "_", six in all. line(2, 1) gives "21521_32520_". The slice lengths in the
    // tests below rest on this width.
    s += std::to_string(1 + (seed + i) % 9) + std::to_string(1 + i % 9) + "5" + std::to_string(1 + seed % 9) +
         (i % 2 ? "0" : "1") + "_";
  }
  return s;
}

struct CutCase {
  const char* name;
  std::string answerCsv;
  int progressCnt;
  // The cut by length takes progressCnt * 6 characters per line: 264 characters at progressCnt 11
  // make four slices of 66, and 78 at progressCnt 5 make 30, 30 and 18.
  std::vector<int> movesPerLine;  // moves of each line, in order
};

TEST(AnswerCut, LinesAndMoves) {
  const CutCase cases[] = {
      {"30 characters, progressCnt 5", line(5, 1), 5, {5}},
      {"264 characters without @, progressCnt 11",
       line(11, 1) + line(11, 2) + line(11, 3) + line(11, 4),
       11,
       {11, 11, 11, 11}},
      {"66 characters, progressCnt 13: one short slice", line(11, 1), 13, {11}},
      {"last slice shorter", line(5, 1) + line(5, 2) + line(3, 3), 5, {5, 5, 3}},
      {"two @ give three lines whatever progressCnt says",
       line(7, 1) + "@" + line(5, 2) + "@" + line(5, 3),
       1,
       {7, 5, 5}},
      {"a single @ splits regardless of length", line(9, 1) + "@" + line(9, 2), 9, {9, 9}},
      {"an empty text has no lines", "", 5, {}},
  };
  for (const auto& c : cases) {
    AnswerCut cut;
    cut.answerCsv = c.answerCsv;
    cut.progressCnt = c.progressCnt;
    cut.devideAnswerCsv();
    // These size checks are fatal because the loop below indexes both vectors by the expected line
    // number.
    ASSERT_EQ(cut.answerKindCnt, static_cast<int>(c.movesPerLine.size())) << c.name;
    ASSERT_EQ(cut.answerUnitCsv.size(), c.movesPerLine.size()) << c.name;
    ASSERT_EQ(cut.answerHand.size(), c.movesPerLine.size()) << c.name;
    std::string joined;
    for (std::size_t i = 0; i < c.movesPerLine.size(); ++i) {
      const auto& moves = cut.answerHand[i];
      // One element more than the moves: the "_" that closes the last move leaves an empty string
      // behind it.
      ASSERT_EQ(moves.size(), static_cast<std::size_t>(c.movesPerLine[i]) + 1) << c.name << " line " << i;
      EXPECT_EQ(moves.back(), "") << c.name << " line " << i;
      for (std::size_t m = 0; m + 1 < moves.size(); ++m)
        EXPECT_EQ(moves[m].size(), 5u) << c.name << " line " << i << " move " << m;
      joined += (i ? "@" : "") + cut.answerUnitCsv[i];
    }
    // The lines are the text itself, in order, without loss.
    const bool atSplit = c.answerCsv.find('@') != std::string::npos;
    // A cut at "@" drops the separator from the lines, so it has to be put back before comparing;
    // a cut by length drops nothing, so plain concatenation must give the text.
    if (!atSplit) {
      std::string concat;
      for (const auto& u : cut.answerUnitCsv) concat += u;
      EXPECT_EQ(concat, c.answerCsv) << c.name;
    } else {
      EXPECT_EQ(joined, c.answerCsv) << c.name;
    }
  }
}

TEST(AnswerCut, LeadingAtIsCutByLength) {
  // "@" at index 0 does not count: the text is sliced by progressCnt, even
  // when a later "@" follows.
  const struct {
    std::string text;
    int progressCnt;
    // At progressCnt 5 a slice is 30 characters. The first text has 31, so its final "_" becomes a
    // line of its own; the second has only 26 and stays whole, with both "@" inside.
    std::vector<std::string> units;
  } cases[] = {
      {"@" + line(5, 1), 5, {("@" + line(5, 1)).substr(0, 30), line(5, 1).substr(29)}},
      {"@" + line(2, 1) + "@" + line(2, 2), 5, {"@" + line(2, 1) + "@" + line(2, 2)}},
  };
  for (const auto& c : cases) {
    AnswerCut cut;
    cut.answerCsv = c.text;
    cut.progressCnt = c.progressCnt;
    cut.devideAnswerCsv();
    EXPECT_EQ(cut.answerUnitCsv, c.units) << c.text;
    EXPECT_EQ(cut.answerKindCnt, static_cast<int>(c.units.size())) << c.text;
  }
}

TEST(AnswerCut, MovesOfALine) {
  AnswerCut cut;
  cut.answerCsv = "12211_05530_";
  cut.progressCnt = 2;
  cut.devideAnswerCsv();
  ASSERT_EQ(cut.answerHand.size(), 1u);
  EXPECT_EQ(cut.answerHand[0], (std::vector<std::string>{"12211", "05530", ""}));
}

TEST(AnswerCut, CuttingAgainReplacesTheLines) {
  AnswerCut cut;
  cut.answerCsv = line(3, 1) + "@" + line(3, 2);
  // progressCnt can stay at its default here, since an "@" past index 0 decides the cut.
  cut.devideAnswerCsv();
  cut.answerCsv = line(5, 4);
  cut.progressCnt = 5;
  cut.devideAnswerCsv();
  // The first cut made two lines; had the second one appended, there would be three.
  EXPECT_EQ(cut.answerKindCnt, 1);
  EXPECT_EQ(cut.answerUnitCsv, std::vector<std::string>{line(5, 4)});
  EXPECT_EQ(cut.answerHand.size(), 1u);
}

TEST(AnswerCut, NoLengthMeansOneLine) {
  // A record without a usable progressCnt must not hang the cut.
  for (int pc : {0, -3}) {
    AnswerCut cut;
    cut.answerCsv = line(5, 1) + line(5, 2);
    cut.progressCnt = pc;
    cut.devideAnswerCsv();
    EXPECT_EQ(cut.answerKindCnt, 1) << pc;
    // Ten moves and the empty string after the last "_".
    EXPECT_EQ(cut.answerHand[0].size(), 11u) << pc;
  }
}

}  // namespace
}  // namespace velmora
