// SFEN reading: what is accepted, and a clear message for what is not.
#include <gtest/gtest.h>

#include <string>

#include "tsume/tsume.h"

using namespace tsume;

// Checks the text boundary of the solver: positions read by fromSfen, moves read by fromUsi, and
// the writers toSfen and toUsi that must give the same text back. Rejected positions must also
// explain themselves through the error string. The move tests resolve USI text against a parsed
// position, so they depend on its board and hand.
TEST(Sfen, RoundTripAndImpliedDefenderHand) {
  std::string err;
  auto p = fromSfen("4k4/9/4P4/9/9/9/9/9/9 b 2GP 1", &err);
  ASSERT_TRUE(p) << err;
  EXPECT_EQ(toSfen(*p), "4k4/9/4P4/9/9/9/9/9/9 b 2GP 1");
  EXPECT_EQ(p->handCount(Black, Gold), 2);
  // The defender holds whatever the board and the attacker's hand leave of a full set: 4 golds
  // less 2 is 2, and 18 pawns less one on the board and one in hand is 16.
  EXPECT_EQ(p->handCount(White, Gold), 2);
  EXPECT_EQ(p->handCount(White, Pawn), 16);
  EXPECT_EQ(p->handCount(White, Rook), 2);
  EXPECT_EQ(p->pieceAt({5, 1}).type, King);
  EXPECT_EQ(p->pieceAt({5, 1}).color, White);
  // A written defender hand is accepted when it matches the leftovers.
  auto q = fromSfen("4k4/9/4P4/9/9/9/9/9/9 b 2GP2r2b2g4s4n4l16p 1", &err);
  ASSERT_TRUE(q) << err;
  EXPECT_EQ(q->key(), p->key());
  // Promoted pieces and a missing move number.
  auto r = fromSfen("4k4/9/2+P1+B4/9/9/9/9/9/9 b -", &err);
  ASSERT_TRUE(r) << err;
  // Files count down from 9 along a rank, so in "2+P1+B4" two empty squares put +P on file 7 and
  // one more gap puts +B on file 5.
  EXPECT_EQ(r->pieceAt({7, 3}).type, ProPawn);
  EXPECT_EQ(r->pieceAt({5, 3}).type, Horse);
}

TEST(Sfen, ErrorsNameTheFault) {
  struct Case {
    const char* sfen;
    const char* message;  // a part of the expected message
  };
  // Limits count board and hand together: 18P fails because the pawn on 5c makes 19. In "G3g" the
  // golds do add up to 4, but the other leftover kinds are not written.
  const Case cases[] = {
      {"4k4/9/4X4/9/9/9/9/9/9 b - 1", "bad piece letter 'X' in rank 3"},
      {"4k4/9/4P4/9/9/9/9/9 b - 1", "board has 8 ranks"},
      {"4k4/9/4P5/9/9/9/9/9/9 b - 1", "rank 3 has 10 squares"},
      {"4k4/9/4P3/9/9/9/9/9/9 b - 1", "rank 3 has 8 squares"},
      {"4k4/9/4+G4/9/9/9/9/9/9 b - 1", "cannot promote"},
      {"4k4/9/4P4/9/9/9/9/9/9 w - 1", "side to move must be 'b'"},
      {"4k4/9/4P4/9/9/9/9/9/9 b 2 1", "a count without a piece letter"},
      {"4k4/9/4P4/9/9/9/9/9/9 b G2 1", "a count without a piece letter"},
      {"4k4/9/4P4/9/9/9/9/9/9 b 0G 1", "bad hand syntax"},
      {"4k4/9/4P4/9/9/9/9/9/9 b K 1", "king cannot be in hand"},
      {"4k4/9/4P4/9/9/9/9/9/9 b 3B 1", "too many bishops"},
      {"4k4/9/4P4/9/9/9/9/9/9 b 18P 1", "too many pawns"},
      {"4k4/9/9/9/9/9/9/9/9 b GGGGG 1", "too many golds"},
      {"4k4/9/4P4/9/9/9/9/9/9 b G3g 1", "does not match the pieces left over"},
      {"4k4/9/4P4/9/9/9/9/9/4K4 b - 1", "attacker has no king"},
      {"9/9/4P4/9/9/9/9/9/9 b - 1", "no defender king"},
      {"4k4/9/4k4/9/9/9/9/9/9 b - 1", "two white kings"},
      {"4k4/9/4P4/4P4/9/9/9/9/9 b - 1", "two black pawns on file 5"},
      {"P3k4/9/9/9/9/9/9/9/9 b - 1", "black pawn on 91 can never move"},
      {"4k4/N8/9/9/9/9/9/9/9 b - 1", "black knight on 92 can never move"},
      {"4k4/4G4/9/9/9/9/9/9/9 b - 1", "already in check"},
      {"4k4/9/9 b - 1", "board has 3 ranks"},
      {"4k4/9/4P4/9/9/9/9/9/9", "expected 3 or 4 fields"},
      {"4k4/9/4P4/9/9/9/9/9/9 b - x", "move number"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case keeps an earlier message from satisfying the search below.
    std::string err;
    auto p = fromSfen(c.sfen, &err);
    EXPECT_FALSE(p) << c.sfen;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.sfen << " gave: " << err;
  }
}

TEST(Sfen, UsiMoves) {
  std::string err;
  auto p = fromSfen("4k4/9/4P4/9/9/9/9/9/8R b G 1", &err);
  ASSERT_TRUE(p) << err;
  auto drop = fromUsi(*p, "G*5b");
  ASSERT_TRUE(drop);
  EXPECT_TRUE(drop->isDrop());
  EXPECT_EQ(drop->dropped(), Gold);
  EXPECT_EQ(drop->to(), (Square{5, 2}));
  EXPECT_EQ(toUsi(*drop), "G*5b");
  auto mv = fromUsi(*p, "1i1a+");
  ASSERT_TRUE(mv);
  EXPECT_EQ(mv->from(), (Square{1, 9}));
  EXPECT_TRUE(mv->promote());
  EXPECT_EQ(toUsi(*mv), "1i1a+");
  // Some of these are well formed and fail only against the position: no silver is in hand for
  // S*5b, and the pawn on 5c cannot step two squares.
  for (const char* bad : {"", "G*5", "S*5b", "1i1j", "5c5a", "x*5b", "1i1a++"}) EXPECT_FALSE(fromUsi(*p, bad)) << bad;
}
