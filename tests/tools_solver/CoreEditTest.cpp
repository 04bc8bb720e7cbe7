// The core's diagram edits and the app's codes: a position built square by square is the position
// its SFEN gives, the problem checks refuse what fromSfen refuses, and move codes carry every
// legal move both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shogi/shogi.h"

using namespace shogi;

namespace {

// Problem diagrams with no attacker king and no defender hand written out. Each needs at least one
// legal check and an empty square 9-9, because the test below plays a check and then moves the
// king there.
const char* const kSfens[] = {
    "k8/1PRB5/9/9/9/9/9/9/9 b - 1",
    "8k/5+S3/6Ns1/5R1N1/8+B/9/9/9/9 b - 1",
    "1s3+B3/3p5/9/k2+S5/1N7/9/9/9/9 b GSN 1",
};

// Sorting makes the comparison independent of generation order, which may differ between two
// positions that hold the same pieces.
std::vector<std::string> sortedCodes(const Position& p) {
  MoveList moves;
  p.generateLegal(moves);
  std::vector<std::string> codes;
  for (Move m : moves) codes.push_back(moveCode(m));
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace

TEST(CoreEdit, APositionBuiltSquareBySquareIsTheOneItsSfenGives) {
  for (const char* sfen : kSfens) {
    std::string err;
    const auto parsed = Position::fromSfen(sfen, &err);
    ASSERT_TRUE(parsed) << sfen << ": " << err;
    Position built;
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r)
        if (!parsed->pieceAt({f, r}).empty()) built.put({f, r}, parsed->pieceAt({f, r}));
    // Black's hand is copied but White's is left out on purpose, so that fillDefenderHand has to
    // work out the rest from what the board and Black's hand leave over.
    for (int t = Pawn; t <= Rook; ++t) built.setHandCount(Black, PieceType(t), parsed->handCount(Black, PieceType(t)));
    EXPECT_NE(built.problemError(), "") << sfen << ": the defender's hand is still empty";
    ASSERT_TRUE(built.fillDefenderHand());
    EXPECT_EQ(built.problemError(), "") << sfen;
    EXPECT_EQ(built.toSfen(), parsed->toSfen());
    // The built position reached its key through single edits in file order, so equality here
    // shows that the key depends on the diagram and not on how it was put together.
    EXPECT_EQ(built.key(), parsed->key()) << sfen;
    EXPECT_EQ(built.kingSquare(White), parsed->kingSquare(White));
    EXPECT_EQ(sortedCodes(built), sortedCodes(*parsed)) << sfen;

    // Edited after a move: the keys are those of the edited diagram read afresh, and no undo
    // reaches back across the edit.
    Position moved = *parsed;
    MoveList checks;
    moved.generateChecks(checks);
    ASSERT_FALSE(checks.empty()) << sfen;
    moved.apply(checks.front());
    // The check passed the turn to White, and a problem must have the attacker to move, or
    // fromSfen would refuse the text below.
    moved.setSideToMove(Black);
    // The old king goes first, since a second white king is itself a problem error.
    moved.remove(moved.kingSquare(White));
    moved.put({9, 9}, {King, White});
    EXPECT_EQ(moved.ply(), 0);
    // This leaves pawns missing for the fill to restore: 17, 18 and 17 in the three diagrams, as
    // the first and third have one pawn outside the defender's hand.
    moved.setHandCount(White, Pawn, 0);
    ASSERT_TRUE(moved.fillDefenderHand());
    const auto again = Position::fromSfen(moved.toSfen(), &err);
    ASSERT_TRUE(again) << moved.toSfen() << ": " << err;
    EXPECT_EQ(moved.key(), again->key()) << moved.toSfen();
    EXPECT_EQ(sortedCodes(moved), sortedCodes(*again)) << moved.toSfen();
  }
}

TEST(CoreEdit, ProblemChecksNameTheFault) {
  struct Case {
    const char* name;
    void (*edit)(Position&);
    const char* message;  // a part of the expected message
  };
  // Each edit is applied to a fresh copy of one valid diagram: king 5-1, pawn 5-3, a gold in
  // Black's hand and the rest in White's. White therefore holds three golds, and setting four
  // makes five in all.
  const Case cases[] = {
      {"attacker king",
       [](Position& p) {
         p.put({9, 9}, {King, Black});
       },
       "no king"},
      {"no defender king",
       [](Position& p) {
         p.remove({5, 1});
       },
       "no defender king"},
      {"second defender king",
       [](Position& p) {
         p.put({9, 9}, {King, White});
       },
       "more than one king"},
      {"a piece too many", [](Position& p) { p.setHandCount(White, Gold, 4); }, "add up"},
      {"dead pawn",
       [](Position& p) {
         // A second pawn on the board leaves the defender's hand one too high, so it is filled
         // again to let the dead pawn be the fault reported, not the count.
         p.put({1, 1}, {Pawn, Black}), (void)p.fillDefenderHand();
       },
       "never move"},
      {"two pawns",
       [](Position& p) {
         // File 5 already has the unpromoted pawn on 5-3.
         p.put({5, 7}, {Pawn, Black}), (void)p.fillDefenderHand();
       },
       "two black pawns"},
      {"already in check",
       [](Position& p) {
         // The gold stands directly in front of the king on 5-1, so White is in check although it
         // is Black's turn.
         p.put({5, 2}, {Gold, Black}), (void)p.fillDefenderHand();
       },
       "check"},
      {"defender to move", [](Position& p) { p.setSideToMove(White); }, "attacker (b)"},
  };
  for (const Case& c : cases) {
    auto p = Position::fromSfen("4k4/9/4P4/9/9/9/9/9/9 b G 1", nullptr);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->problemError(), "");
    // The base is asserted to be free of errors first, so the message can only come from this
    // edit.
    c.edit(*p);
    EXPECT_NE(p->problemError().find(c.message), std::string::npos) << c.name << ": " << p->problemError();
  }
  // More pawns than the forty hold: refused, and the hands left as they were.
  auto p = Position::fromSfen("4k4/9/4P4/9/9/9/9/9/9 b 17P 1", nullptr);
  ASSERT_TRUE(p);
  // Black's 17 in hand and the pawn on 5-3 already make 18, the full set; these two bring it to
  // 20.
  p->put({1, 5}, {Pawn, White});
  p->put({2, 5}, {Pawn, White});
  EXPECT_FALSE(p->fillDefenderHand());
  EXPECT_EQ(p->handCount(White, Pawn), 0);
  EXPECT_EQ(p->handCount(Black, Pawn), 17);
}

TEST(AppCodes, KindDigitsPutTheRookBeforeTheBishop) {
  // Promoted kinds share the digit of their unpromoted kind, so a digit cannot be turned back into
  // a Dragon. That is why the round trip below starts from the digits.
  const std::pair<PieceType, int> digits[] = {{Pawn, 1},   {Lance, 2}, {Knight, 3},  {Silver, 4},
                                              {Gold, 5},   {Rook, 6},  {Bishop, 7},  {King, 8},
                                              {Dragon, 6}, {Horse, 7}, {ProPawn, 1}, {ProSilver, 4}};
  for (auto [t, d] : digits) EXPECT_EQ(kindDigit(t), d) << t;
  for (int d = 1; d <= 8; ++d) EXPECT_EQ(kindDigit(fromKindDigit(d)), d);
  EXPECT_EQ(fromKindDigit(0), NoPieceType);
  EXPECT_EQ(fromKindDigit(9), NoPieceType);
}

TEST(AppCodes, EveryLegalMoveSurvivesItsMoveCode) {
  // Full games with both kings need fromSfenGeneral, as the problem checks refuse an attacker
  // king. The second has White to move with pieces in hand, so drops and the defender's moves are
  // covered too.
  const char* const general[] = {
      "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1",
      "8l/1l+R2P3/p2pBG1pp/kps1p4/Nn1P2G2/P1P1P2PP/1PS6/1KSG3+r1/LN2+p3L w Sbgn3p 124",
  };
  std::string err;
  for (const char* sfen : general) {
    auto p = Position::fromSfenGeneral(sfen, &err);
    ASSERT_TRUE(p) << err;
    MoveList moves;
    p->generateLegal(moves);
    ASSERT_FALSE(moves.empty());
    for (Move m : moves) {
      const auto back = fromMoveCode(moveCode(m));
      ASSERT_TRUE(back) << moveCode(m);
      EXPECT_EQ(*back, m) << moveCode(m) << " " << toUsi(m);
    }
  }
  // A drop has 0 in place of the file it comes from, then the kind digit: 0, rook 6, square 5-2,
  // no promotion 0.
  EXPECT_EQ(moveCode(Move::drop(Rook, {5, 2})), "06520");
  EXPECT_EQ(moveCode(Move::boardMove({2, 3}, {2, 2}, true)), "23221");
  // In order: empty, too short, too long, a letter, a promotion digit above 1, a target on file 0,
  // a drop of no kind, a drop of a king, a promoted drop, and a drop on file 0.
  for (const char* bad : {"", "2322", "232210", "2a221", "23222", "23021", "00520", "08520", "05521", "06020"})
    EXPECT_FALSE(fromMoveCode(bad)) << '"' << bad << '"';
}

TEST(CoreRules, APieceMayPromoteIntoWithinAndOutOfItsOwnZone) {
  // Black is to move, yet White's moves are asked about as well: the zone must follow the owner of
  // the moving piece, not the side to move.
  auto p = Position::fromSfenGeneral("4k4/2S6/9/4P4/6+R2/9/4p4/9/4K3b b - 1", nullptr);
  ASSERT_TRUE(p);
  struct Case {
    Move m;
    bool may;
  } cases[] = {
      {Move::boardMove({5, 4}, {5, 3}, false), true},   // into the zone
      {Move::boardMove({7, 2}, {6, 1}, false), true},   // within it
      {Move::boardMove({7, 2}, {6, 3}, false), true},   // ...and the silver out of it below
      {Move::boardMove({3, 5}, {3, 1}, false), false},  // a dragon is promoted already
      {Move::boardMove({5, 7}, {5, 8}, false), true},   // the defender's zone is ranks 7 to 9
      {Move::boardMove({1, 9}, {5, 5}, false), true},   // out of the defender's zone
      {Move::boardMove({5, 9}, {5, 8}, false), false},  // a king never promotes
      {Move::drop(Gold, {5, 2}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(p->mayPromote(c.m), c.may) << toUsi(c.m);
  for (PieceType t : {Lance, Bishop, Rook, Horse, Dragon}) EXPECT_TRUE(slides(t)) << t;
  // ProLance belongs here because a promoted lance moves like a gold, while Horse and Dragon keep
  // their long lines.
  for (PieceType t : {Pawn, Knight, Silver, Gold, King, ProLance}) EXPECT_FALSE(slides(t)) << t;
}
