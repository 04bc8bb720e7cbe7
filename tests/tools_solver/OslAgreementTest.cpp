// Cross-check against OSL: move counts of random game positions, and mate verdicts of random
// mating positions. OSL's lengths count futile interpositions, so ours may only be shorter.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "BoardText.h"
#include "OslOracle.h"
#include "tsume/tsume.h"

using namespace tsume;

TEST(OslAgreement, LegalMoveCountsAlongRandomGames) {
  std::mt19937 rng(7);
  int positions = 0, withDrops = 0;
  for (int game = 0; game < 6; ++game) {
    std::string err;
    auto start = Position::fromSfenGeneral("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1", &err);
    ASSERT_TRUE(start) << err;
    Position p = *start;
    for (int ply = 0; ply < 80; ++ply) {
      MoveList ml;
      p.generateLegal(ml);
      ASSERT_EQ(int(ml.size()), osl_oracle::legalMoveCount(p)) << p.toSfen();
      ++positions;
      for (Move m : ml)
        if (m.isDrop()) {
          ++withDrops;
          break;
        }
      if (ml.empty()) break;
      // Prefer captures so that hands fill and drops get exercised.
      std::vector<Move> caps;
      for (Move m : ml)
        if (!p.capturedBy(m).empty() && p.capturedBy(m).type != King) caps.push_back(m);
      const std::vector<Move>& pool = caps.empty() || rng() % 3 == 0 ? ml : caps;
      Move m = pool[rng() % pool.size()];
      if (!p.capturedBy(m).empty() && p.capturedBy(m).type == King) break;
      p.apply(m);
    }
  }
  EXPECT_GT(positions, 300);
  EXPECT_GT(withDrops, 100);
}

namespace {

// A random mating-problem position: the defender's king near the top edge and a few pieces.
std::string randomProblem(std::mt19937& rng) {
  char board[10][10] = {};
  bool plus[10][10] = {};
  board[1 + rng() % 9][1 + rng() % 3] = 'k';
  bool pawnB[10] = {}, pawnW[10] = {};
  const char* kinds = "PLNSGBRplnsgbr";
  int n = 2 + rng() % 6;
  for (int i = 0; i < n; ++i) {
    int f = 1 + rng() % 9, r = 1 + rng() % 6;
    if (board[f][r]) continue;
    char c = kinds[rng() % 14];
    if ((c == 'P' || c == 'L') && r == 1) continue;
    if (c == 'N' && r <= 2) continue;
    if ((c == 'P' && pawnB[f]) || (c == 'p' && pawnW[f])) continue;
    if (c == 'P') pawnB[f] = true;
    if (c == 'p') pawnW[f] = true;
    board[f][r] = c;
    plus[f][r] = rng() % 5 == 0 && c != 'G' && c != 'g';
  }
  std::string s = sfenBoard(board, plus);
  std::string hand;
  for (int i = int(rng() % 4); i > 0; --i) hand += "PLNSGGSBR"[rng() % 9];
  return s + " b " + (hand.empty() ? "-" : hand) + " 1";
}

}  // namespace

TEST(OslAgreement, MateVerdictsOfRandomPositions) {
  std::mt19937 rng(11);
  int compared = 0, mates = 0;
  for (int i = 0; i < 120; ++i) {
    std::string sfen = randomProblem(rng);
    std::string err;
    auto p = fromSfen(sfen, &err);
    if (!p) continue;  // e.g. the king already in check
    SolveOptions o;
    o.nodeLimit = 30'000;  // small: the test must stay quick under sanitizers
    o.exact = false;
    SolveResult ours = solve(*p, o);
    osl_oracle::OslResult osl = osl_oracle::solve(*p, 30'000);
    if (ours.status == Status::Unknown || osl.status == Status::Unknown) continue;
    ++compared;
    EXPECT_EQ(ours.status, osl.status) << sfen;
    if (ours.status == Status::Mate && osl.status == Status::Mate) {
      ++mates;
      SolveOptions exact;
      exact.nodeLimit = 100'000;
      LengthResult len = mateLength(*p, exact);
      if (len.status == Status::Mate) {
        EXPECT_LE(len.length, osl.length) << sfen;
      }
    }
  }
  std::printf("compared %d verdicts, %d mates\n", compared, mates);
  EXPECT_GT(compared, 60);
  EXPECT_GT(mates, 3);
}

TEST(OslAgreement, ComposedMates) {
  // Mates composed by our tools, of 5 to 17 plies: OSL agrees, and its lengths are never shorter.
  struct Case {
    const char* sfen;
    int length;
  };
  const Case cases[] = {
      {"9/kP7/2+S6/1+B7/9/9/9/9/9 b - 1", 5},        {"2G+B5/k8/9/9/9/9/9/9/9 b G 1", 7},
      {"9/Sk7/1B7/3N5/9/9/9/9/9 b S 1", 9},          {"2G2+B3/k8/9/9/9/9/9/9/9 b 2GS 1", 11},
      {"6k2/5l3/3S5/3+R1+N3/9/9/9/9/9 b G2S 1", 11}, {"5R1s1/8k/6B1g/5G3/9/9/9/9/9 b S 1", 13},
      {"9/7R1/9/8k/7N1/9/9/9/9 b G 1", 15},          {"2G2B3/k8/1N7/3S5/9/9/9/9/9 b GS 1", 17},
  };
  for (const Case& c : cases) {
    std::string err;
    auto p = fromSfen(c.sfen, &err);
    ASSERT_TRUE(p) << c.sfen << ": " << err;
    osl_oracle::OslResult osl = osl_oracle::solve(*p, 1'000'000);
    EXPECT_EQ(osl.status, Status::Mate) << c.sfen;
    EXPECT_GE(osl.length, c.length) << c.sfen;
    LengthResult ours = mateLength(*p);
    EXPECT_EQ(ours.status, Status::Mate) << c.sfen;
    EXPECT_EQ(ours.length, c.length) << c.sfen;
  }
}
