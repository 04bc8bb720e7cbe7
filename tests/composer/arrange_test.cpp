#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "composer/Checker.h"
#include "composer/Composer.h"

using namespace velmora::composer;

namespace {

struct Story {
  Position start;
  std::vector<Move> line;
};

Story story(const char* sfen, const char* usiLine) {
  Story s;
  std::string why;
  std::optional<Position> start = shogi::fromSfen(sfen, &why);
  EXPECT_TRUE(start) << sfen << ": " << why;
  if (!start) return s;
  s.start = *start;
  EXPECT_TRUE(parseLine(s.start, usiLine, s.line)) << usiLine;
  return s;
}

int characters(const std::string& s) {
  return int(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Each line shows one idea; the title ideas must name it, and name no idea the line lacks.
TEST(Titles, NameTheIdeaTheMainLinePlays) {
  struct Case {
    const char* sfen;
    const char* line;
    const char* theme;
    const char* text;  // one of the ideas, or empty
  };
  const Case cases[] = {
      // The knight on 5c is given away so that the rook can pass through 5c.
      {"9/5k1+p1/4NB3/4R4/6N2/9/9/9/9 b Srb4g3s2n4l17p 1", "5c4a+ 4b4a 5d5b+ 4a3a S*4b", "clear", "成桂の邪魔駒消去"},
      // The last move drops the bishop from the far corner.
      {"9/k8/2B6/9/9/3s5/9/9/9 b RBr4g3s4n4l18p 1", "R*8b 9b9c 8b8d+ 9c9b B*2i", "distant", "角の遠打ち"},
      {"8g/6k2/9/6+S+B1/7N1/9/9/9/9 b P2rb3g3s3n4l17p 1", "3d3c 3b3a P*3b 3a2a 2e1c 2a1b 2d2c", "nonpromo",
       "桂不成の妙"},
      // The silver taken on 9c by the silver from 8d now stands where the king would flee.
      {"9/kS7/9/1s7/2+RG5/9/9/9/9 b 2Sr2b3g4n4l18p 1", "S*9c 8d9c S*8a 9b8c 7e7d 8c8b 7d7b 8b9a 7b9b", "block",
       "銀捨てで退路封鎖"},
      // The lance promotes with check and opens the bishop's line.
      {"9/9/8k/7L1/9/5B3/9/9/9 b 3G2rbg4s4n3l18p 1", "2d2c+ 1c1d 2c2d 1d1e G*2e 1e1f G*2f 1f1g G*2h", "double",
       "両王手の妙"},
      // The dragon on 7d pins the silver on 8d, which cannot take the silver dropped on 8e.
      {"4R4/1Sk6/9/1s7/3G5/9/9/9/9 b 2Sr2b3g4n4l18p 1", "5a7a+ 7b8c 7a7d 8c9d S*8e 9d9e S*9f 9e8f 7d7f 8f9g 7f8g",
       "pin", "銀を釘付けにして"},
      // The pawn on 1b can be taken by the gold and by the promoted silver.
      {"+R6+sk/7g1/5G3/9/8+B/9/9/9/9 b GPrbg3s4n4l17p 1",
       "P*1b 1a1b 9a2a 1b2a S*3b 2a1a G*2a 2b2a 1e3c 2a2b 3c2b 1a2b G*2c 2b1a 3b2a+ 1a2a 4c3b 2a1a 2c2b", "focal",
       "焦点の歩"},
      {"1+R3+B3/9/k8/9/9/9/9/9/9 b Prb4g4s4n4l17p 1", "P*9d 9c9d 4a8e 9d9c 8e8d", "head", "玉頭への歩捨て"},
  };
  for (const auto& c : cases) {
    Story s = story(c.sfen, c.line);
    auto ideas = titleIdeas(s.start, s.line);
    ASSERT_FALSE(ideas.empty()) << c.sfen;
    EXPECT_TRUE(std::any_of(ideas.begin(), ideas.end(), [&](const TitleIdea& t) { return t.theme == c.theme; }))
        << c.sfen << " lacks " << c.theme;
    EXPECT_TRUE(std::any_of(ideas.begin(), ideas.end(), [&](const TitleIdea& t) { return t.text == c.text; }))
        << c.sfen << " lacks " << c.text;
    for (const auto& t : ideas) {
      EXPECT_GE(characters(t.text), 3) << t.text;
      EXPECT_LE(characters(t.text), 15) << t.text;
    }
  }
  // A plain mate: the pawn leaves 8b and the silver lands there, but nothing passes through.
  Story plain = story("9/kP7/2+S6/1+B7/9/9/9/9/9 b 2rb4g3s4n4l17p 1", "8d8c 9b9a 8b8a+ 9a8a 7c8b");
  for (const auto& t : titleIdeas(plain.start, plain.line))
    for (const char* absent : {"clear", "distant", "nonpromo", "double", "pin", "focal", "block", "discovered"})
      EXPECT_NE(t.theme, absent) << t.text;
}

TEST(Titles, NameOnlyWhatTheStartShows) {
  // The first move drops a silver that the king takes; the dragon on 7e chases the king.
  Story s = story("9/kS7/9/1s7/2+RG5/9/9/9/9 b 2Sr2b3g4n4l18p 1", "S*9c 8d9c S*8a 9b8c 7e7d 8c8b 7d7b 8b9a 7b9b");
  struct Case {
    const char* title;
    bool givesAway;
  };
  const Case cases[] = {
      // a square, the first move, its piece or its kind
      {"９三銀の捨て駒", true},
      {"初手が肝心", true},
      {"銀の捨て駒", true},
      {"打ち捨ての妙", true},
      // a move of the solution
      {"玉を引きずり出す", true},
      {"玉を隅へ追い込む", true},
      {"金を引く好手", true},
      {"五手の寄せ", true},
      // a tactic
      {"桂不成の妙", true},
      {"両王手の妙", true},
      {"開き王手の筋", true},
      {"金の捨て駒", true},
      {"金を釘付けにして", true},
      {"邪魔駒消去", true},
      {"中合いを読む", true},
      {"焦点の金", true},
      // the mating picture
      {"頭金で詰み", true},
      {"最後は腹金", true},
      {"一間龍の形", true},
      {"玉を隅で捕らえる", true},
      {"大駒の活躍", true},
      // a piece's role, or a piece the start does not show
      {"龍で玉を追う", true},
      {"龍を活かす", true},
      {"馬の活躍", true},
      {"と金の活躍", true},
      // only the length
      {"十一手の中編", true},
      {"九手の小品", true},
      // what the start shows
      {"端の玉", false},
      {"守り駒一枚", false},
      {"盤上に龍・金", false},
      {"攻め駒四枚", false},
      {"端の玉、盤上に龍・金", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!titleGivesAway(s.start, s.line, c.title).empty(), c.givesAway) << c.title;
  // "持駒は銀二" names the first move's piece; "持駒三枚" does not.
  EXPECT_NE(titleGivesAway(s.start, s.line, "持駒は銀二"), "");
  EXPECT_EQ(titleGivesAway(s.start, s.line, "持駒二枚"), "");
  const auto fair = fairTitleIdeas(s.start, s.line);
  EXPECT_GE(fair.size(), 5u);
  for (const auto& t : fair) EXPECT_EQ(titleGivesAway(s.start, s.line, t.text), "") << t.text;
  // The block idea names the silver given up on the first move: a true idea, but not a fair title.
  auto all = titleIdeas(s.start, s.line);
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const TitleIdea& t) { return t.theme == "block"; }));
  EXPECT_FALSE(std::any_of(fair.begin(), fair.end(), [](const TitleIdea& t) { return t.theme == "block"; }));
}

TEST(Titles, RepeatedStepsCountsAWalkPlayedOverAndOver) {
  Story walk =
      story("9/7R1/7G1/8k/9/9/9/9/9 b r2b3g4s4n4l18p 1", "2c2d 1d1e 2d2e 1e1f 2e2f 1f1g 2f2g 1g1h 2g2h 1h1i 2h2i");
  EXPECT_GE(repeatedSteps(lineShape(walk.start, walk.line)), 3);
  // Two steps alike and a mate played the same way is a walk of three.
  Story edge = story("5+B3/9/9/7N1/7Nk/9/9/7R1/9 b Grb3g4s2n4l18p 1",
                     "4a1d 1e1d 2e1c+ 1d1c 2d1b+ 1c1d G*2d 1d1e 2d2e 1e1f 2e2f 1f1g 2f2g");
  EXPECT_EQ(repeatedSteps(lineShape(edge.start, edge.line)), 3);
  Story plain = story("9/kP7/2+S6/1+B7/9/9/9/9/9 b 2rb4g3s4n4l17p 1", "8d8c 9b9a 8b8a+ 9a8a 7c8b");
  EXPECT_EQ(repeatedSteps(lineShape(plain.start, plain.line)), 1);
}

// Two works that close alike, one mating with a promoted silver after giving up the gold, the
// other the other way round: one idea.
TEST(Arrange, SamePlayTakesGoldLikePiecesAndBothFoldingsAsOne) {
  Story longer = story("1s3+B3/3p5/9/k2+S5/1N7/9/9/9/9 b GSN2rb3gs2n4l17p 1",
                       "8e9c+ 9d9c S*8d 9c8d 4a7d 8d9e G*9f 9e9d 9f8e 9d9c 8e8d 9c8b 8d7c 8b7a N*8c 7a6a 7c6b "
                       "6a6b 6d6c 6b6a P*6b 6a5a 6c5b");
  Story shorter = story("1s3+B3/S2p5/k8/3G5/9/2+P6/9/9/9 b SN2rb3gs3n4l16p 1",
                        "9b8c+ 9c8c 4a7d 8c9c S*8d 9c8b 8d7c+ 8b7a N*8c 7a6a 7c6b 6a6b 6d6c 6b6a P*6b 6a5a 6c5b");
  auto a = lineShape(longer.start, longer.line), b = lineShape(shorter.start, shorter.line);
  EXPECT_TRUE(samePlay(a, b));
  EXPECT_TRUE(samePlay(b, a));
  Story other =
      story("+R6+sk/7g1/5G3/9/8+B/9/9/9/9 b GPrbg3s4n4l17p 1",
            "P*1b 1a1b 9a2a 1b2a S*3b 2a1a G*2a 2b2a 1e3c 2a2b 3c2b 1a2b G*2c 2b1a 3b2a+ 1a2a 4c3b 2a1a 2c2b");
  EXPECT_FALSE(samePlay(a, lineShape(other.start, other.line)));
  // lineShape folds a whole line one way; a shared run must be found folded the other way too.
  std::vector<std::string> left = {"0:5*>1,1", "1:80,0>-1,0", "0:51,2>0,1", "1:80,0>0,-1", "0:1*>0,1", "1:80,0>1,0"};
  std::vector<std::string> right = {"0:4*>0,1",    "1:80,0>0,-1", "0:5*>-1,1", "1:80,0>1,0",
                                    "0:5-1,2>0,1", "1:80,0>0,-1", "0:1*>0,1"};
  EXPECT_TRUE(samePlay(left, right));
}
