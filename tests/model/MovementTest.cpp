// Which squares a piece may go to, on the board and by a drop.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "model/KomaMc.h"

namespace velmora {
namespace {

using testing::allSquaresOnRanks;
using testing::BoardFixture;
using testing::showSquares;
using testing::Squares;

// All squares of the board that `k` may go to, leaving out its own square,
// where the answer does not matter.
Squares reach(const KomaMc& k) {
  // Asks isMovable about the whole 9x9 board and collects the squares it accepts. A piece in hand
  // has a code starting with file 0, and km40 has an empty code; neither can equal a square's
  // text, so for them no square is left out.
  Squares out;
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) {
      const std::string sq = std::to_string(x) + std::to_string(y);
      if (sq != k.xybn.substr(0, 2) && k.isMovable(x, y)) out.insert(sq);
    }
  return out;
}

// The four diagonals from 5-5 to the board's edges, four squares each: the reach of a bishop with
// nothing in its way.
Squares diagonalsOf55() {
  return {"44", "33", "22", "11", "66", "77", "88", "99", "46", "37", "28", "19", "64", "73", "82", "91"};
}

// Works on a copy of the left set, so a promoted piece's reach can be written as its base move
// plus the added steps.
Squares operator+(Squares a, const Squares& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// One row: a position, the piece to ask about and the squares it must reach. A code holds file,
// rank, side (0 attacker, 1 defender) and state (1 plain, 2 promoted), so "5512" is a promoted
// defender's piece on 5-5. File 0 means the piece is in hand.
struct MoveCase {
  const char* name;
  std::map<int, std::string> position;  // km39 defaults to 5-1
  int mover;
  Squares expected;
};

// Kinds: pawn 1-18, lance 19-22, knight 23-26, silver 27-30, gold 31-34,
// rook 35-36, bishop 37-38, king 39.
const Squares kGoldFrom55Attacker = {"44", "54", "64", "45", "65", "56"};
// The attacker moves towards rank 1 and the defender towards rank 9, so this is the attacker's set
// with each rank y turned into 10 - y: "44" becomes "46", and the single step back "56" becomes
// "54".
const Squares kGoldFrom55Defender = {"46", "56", "66", "45", "65", "54"};

// A sliding piece may enter the first occupied square on its line but nothing beyond it: a lance
// on 1-9 with a piece on 1-5 reaches 1-8 to 1-5, whichever side owns the blocker. The king that
// layout puts on 5-1 is an obstacle too, so rows that use file 5 must allow for it.
TEST(Movement, OnTheBoard) {
  const MoveCase cases[] = {
      {"attacker pawn", {{1, "5501"}}, 1, {"54"}},
      {"defender pawn", {{1, "5511"}}, 1, {"56"}},
      {"attacker promoted pawn moves as a gold", {{1, "5502"}}, 1, kGoldFrom55Attacker},
      {"defender promoted pawn moves as a gold", {{1, "5512"}}, 1, kGoldFrom55Defender},
      {"attacker pawn on rank 1 reaches nothing", {{1, "3101"}}, 1, {}},
      {"knight jumps over 1-2, 2-2, 3-2", {{23, "2301"}, {1, "1211"}, {2, "2201"}, {3, "3211"}}, 23, {"11", "31"}},
      {"defender knight", {{23, "5511"}}, 23, {"47", "67"}},
      {"knight on file 9 has one target", {{23, "9501"}}, 23, {"83"}},
      {"promoted knight moves as a gold", {{23, "5502"}}, 23, kGoldFrom55Attacker},
      {"lance stops on the blocking piece", {{19, "1901"}, {1, "1511"}}, 19, {"18", "17", "16", "15"}},
      {"lance blocked by its own side too", {{19, "1901"}, {1, "1501"}}, 19, {"18", "17", "16", "15"}},
      {"lance never goes back", {{19, "1501"}}, 19, {"14", "13", "12", "11"}},
      {"defender lance", {{19, "1111"}, {1, "1411"}}, 19, {"12", "13", "14"}},
      {"promoted lance moves as a gold", {{19, "5502"}}, 19, kGoldFrom55Attacker},
      {"attacker silver", {{27, "5501"}}, 27, {"44", "54", "64", "46", "66"}},
      {"defender silver", {{27, "5511"}}, 27, {"46", "56", "66", "44", "64"}},
      {"promoted silver moves as a gold", {{27, "5512"}}, 27, kGoldFrom55Defender},
      {"attacker gold", {{31, "5501"}}, 31, kGoldFrom55Attacker},
      {"defender gold", {{31, "5511"}}, 31, kGoldFrom55Defender},
      {"gold with digit 2 still moves as a gold", {{31, "5502"}}, 31, kGoldFrom55Attacker},
      {"rook blocked in one direction only",
       {{35, "5501"}, {1, "5411"}},
       35,
       {"54", "56", "57", "58", "59", "15", "25", "35", "45", "65", "75", "85", "95"}},
      {"rook may land on its own side's piece (callers refuse it)",
       {{35, "5501"}, {1, "5401"}, {2, "5711"}},
       35,
       {"54", "56", "57", "15", "25", "35", "45", "65", "75", "85", "95"}},
      {"promoted rook adds the diagonal steps",
       {{35, "5502"}, {1, "5411"}},
       35,
       Squares{"54", "56", "57", "58", "59", "15", "25", "35", "45", "65", "75", "85", "95"} +
           Squares{"44", "64", "46", "66"}},
      {"bishop diagonals only", {{37, "5501"}}, 37, diagonalsOf55()},
      {"promoted bishop adds the orthogonal steps",
       {{37, "5502"}},
       37,
       diagonalsOf55() + Squares{"54", "45", "65", "56"}},
      {"bishop blocked beyond 3-3",
       {{37, "5501"}, {1, "3311"}},
       37,
       Squares{"44", "33", "66", "77", "88", "99", "46", "37", "28", "19", "64", "73", "82", "91"}},
      {"hand pieces never block", {{37, "5501"}, {1, "0311"}, {2, "0001"}}, 37, diagonalsOf55()},
      {"defender king", {{39, "5511"}}, 39, {"44", "54", "64", "45", "65", "46", "56", "66"}},
      {"king in a corner", {{39, "1111"}}, 39, {"21", "12", "22"}},
  };
  for (const auto& c : cases) {
    // A new board for each row keeps pieces of an earlier position from blocking lines in this
    // one.
    BoardFixture f;
    f.layout(c.position);
    const Squares got = reach(*f.board.koma(c.mover));
    EXPECT_EQ(got, c.expected) << c.name << ": got " << showSquares(got);
  }
}

// A drop is limited by rank alone: a piece may not land where it could never move again. That
// closes two ranks to a knight and one to a pawn or lance, at the far end for its side, so the
// attacker's knight gets ranks 3-9 and the defender's 1-7. The rank digit of a hand code may be 0
// or the kind, as in "0001" and "0701"; both count as in hand.
TEST(Movement, Drops) {
  const MoveCase cases[] = {
      {"attacker knight: ranks 3-9", {{23, "0001"}}, 23, allSquaresOnRanks(3, 9)},
      {"attacker pawn: ranks 2-9", {{1, "0001"}}, 1, allSquaresOnRanks(2, 9)},
      {"attacker lance: ranks 2-9", {{19, "0001"}}, 19, allSquaresOnRanks(2, 9)},
      {"attacker silver: any rank", {{27, "0001"}}, 27, allSquaresOnRanks(1, 9)},
      {"attacker gold: any rank", {{31, "0001"}}, 31, allSquaresOnRanks(1, 9)},
      {"attacker rook: any rank", {{35, "0001"}}, 35, allSquaresOnRanks(1, 9)},
      {"attacker bishop: any rank", {{37, "0701"}}, 37, allSquaresOnRanks(1, 9)},
      {"defender knight: ranks 1-7", {{23, "0311"}}, 23, allSquaresOnRanks(1, 7)},
      {"defender pawn: ranks 1-8", {{1, "0011"}}, 1, allSquaresOnRanks(1, 8)},
      {"defender lance: ranks 1-8", {{19, "0211"}}, 19, allSquaresOnRanks(1, 8)},
      // Occupied squares pass the rule (the callers refuse them), and so do a
      // second pawn on a file and a pawn drop in front of the king.
      {"drop ignores what stands on the square and double pawns",
       {{1, "0001"}, {2, "5501"}, {3, "5311"}, {31, "4201"}, {32, "6201"}},
       1,
       allSquaresOnRanks(2, 9)},
  };
  for (const auto& c : cases) {
    BoardFixture f;
    f.layout(c.position);
    Squares got;
    // A piece in hand has no square of its own to leave out, so the answers for all 81 squares are
    // compared.
    for (int x = 1; x <= 9; ++x)
      for (int y = 1; y <= 9; ++y)
        if (f.board.koma(c.mover)->isMovable(x, y)) got.insert(std::to_string(x) + std::to_string(y));
    EXPECT_EQ(got, c.expected) << c.name << ": got " << showSquares(got);
  }
}

// isNotProgress is true when the piece would have no further move from the target's rank. An
// attacker's knight needs two ranks ahead, so rank 3 is fine and ranks 2 and 1 are dead ends; a
// pawn or lance needs one. Kinds that can step or slide backwards have no dead end.
TEST(Movement, DeadEndRanks) {
  const struct {
    int number;
    const char* own;
    const char* target;
    bool deadEnd;
  } cases[] = {
      {23, "2501", "1301", false},
      {23, "2501", "1201", true},
      {23, "2501", "1101", true},
      {23, "2511", "1711", false},
      {23, "2511", "1811", true},
      {23, "2511", "1911", true},
      {1, "5501", "5201", false},
      {1, "5501", "5101", true},
      {1, "5511", "5811", false},
      {1, "5511", "5911", true},
      {19, "0001", "1101", true},
      {19, "0211", "1911", true},
      {27, "5501", "5101", false},
      {31, "5511", "5911", false},
      {35, "5501", "5101", false},
      {37, "5501", "5101", false},
      {39, "5111", "5911", false},
      // Only the rank digit of the argument is read; the side is the piece's own.
      {23, "2501", "9219", true},
      {1, "5511", "0910", true},
  };
  for (const auto& c : cases) {
    BoardFixture f;
    // The king's row replaces the default king code, as both use key 39.
    f.layout({{c.number, c.own}});
    EXPECT_EQ(f.board.koma(c.number)->isNotProgress(c.target), c.deadEnd)
        << "km" << c.number << " " << c.own << " -> " << c.target;
  }
}

// The walk looks strictly between the two squares, so neither end counts as a block. From 5-5 to
// 1-1 it passes 4-4, 3-3 and 2-2, and a piece on 3-3 stops it; from 9-9 the last square that can
// block is 2-2.
TEST(Movement, BlockingWalk) {
  const struct {
    const char* from;
    int toX, toY;
    std::map<int, std::string> others;
    bool blocked;
  } cases[] = {
      {"5501", 5, 4, {{1, "5411"}}, false},  // neighbour: never blocked
      {"5501", 5, 5, {}, false},             // its own square
      {"5501", 5, 3, {{1, "5411"}}, true},
      {"5501", 5, 3, {{1, "5311"}}, false},  // the target itself does not block
      {"5501", 1, 1, {{1, "3311"}}, true},
      {"5501", 1, 1, {{1, "0311"}, {2, "0001"}}, false},
      {"9901", 1, 1, {{1, "2211"}}, true},
      {"9901", 1, 1, {}, false},
      {"5501", 6, 9, {}, false},  // not on a line: the walk misses, no block
  };
  for (const auto& c : cases) {
    BoardFixture f;
    // The row is const, so the moving piece is added to a copy.
    auto pos = c.others;
    // A rook stands on the starting square, which shows that the walk does not take the moving
    // piece itself for an obstacle. Its kind plays no part, since the call gets a code and a
    // target but no piece number.
    pos[35] = c.from;
    f.layout(pos);
    EXPECT_EQ(f.board.isKomaExistBetween(c.from, c.toX, c.toY), c.blocked) << c.from << " -> " << c.toX << c.toY;
  }
}

// The laid-out text has codes for km1 to km39 and then an empty element, so km40 stays without a
// code. A piece in that state must refuse all 81 squares.
TEST(Movement, SecondKingNeverMoves) {
  BoardFixture f;
  f.layout({});
  EXPECT_TRUE(reach(*f.board.koma(40)).empty());
}

}  // namespace
}  // namespace velmora
