// The solver's verdicts, exact lengths and lines on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tsume/tsume.h"

using namespace tsume;

namespace {

Position pos(const std::string& sfen) {
  std::string err;
  auto p = fromSfen(sfen, &err);
  EXPECT_TRUE(p) << sfen << ": " << err;
  return p ? *p : Position{};
}

// Replays a line: every attacker move checks, every move is legal, and the end is a mate
// (no reply, or only drops the solver calls futile).
void expectMatingLine(Position p, const std::vector<Move>& line, const std::string& name) {
  for (size_t i = 0; i < line.size(); ++i) {
    ASSERT_TRUE(p.isLegal(line[i]) || (p.sideToMove() == White &&
                                       [&] {
                                         MoveList ev;
                                         p.generateEvasions(ev);
                                         return std::find(ev.begin(), ev.end(), line[i]) != ev.end();
                                       }()))
        << name << ": ply " << i + 1 << " " << toUsi(line[i]);
    if (p.sideToMove() == Black) {
      EXPECT_TRUE(p.givesCheck(line[i])) << name << ": ply " << i + 1;
    }
    p.apply(line[i]);
  }
  ASSERT_EQ(p.sideToMove(), White) << name;
  EXPECT_TRUE(p.inCheck(White)) << name;
  RepliesResult r = defenderReplies(p);
  EXPECT_EQ(r.status, Status::Mate) << name;
  EXPECT_EQ(r.length, 0) << name;
  EXPECT_TRUE(r.best.empty()) << name;
}

}  // namespace

TEST(Solve, KnownLengthsAndLines) {
  struct Case {
    const char* name;
    const char* sfen;
    Status status;
    int length;
    const char* firstMove;  // one of the moves that keep the length ("" when no mate)
  };
  const Case cases[] = {
      {"head gold", "4k4/9/4P4/9/9/9/9/9/9 b G 1", Status::Mate, 1, "G*5b"},
      {"silver is not enough", "4k4/9/4P4/9/9/9/9/9/9 b S 1", Status::NoMate, 0, ""},
      {"two golds, bare king", "4k4/9/9/9/9/9/9/9/9 b 2G 1", Status::NoMate, 0, ""},
      {"pawn-drop mate is no answer", "3pkp3/9/4G4/9/9/9/9/9/9 b P 1", Status::NoMate, 0, ""},
      {"bishop sacrifice then gold", "9/kP7/2+S6/1+B7/9/9/9/9/9 b - 1", Status::Mate, 5, "8d8c"},
      {"gold and horse", "2G+B5/k8/9/9/9/9/9/9/9 b G 1", Status::Mate, 7, "G*8c"},
      {"silver chase", "9/Sk7/1B7/3N5/9/9/9/9/9 b S 1", Status::Mate, 9, "8c7b+"},
      {"rook, bishop and silvers", "5R1s1/8k/6B1g/5G3/9/9/9/9/9 b S 1", Status::Mate, 13, "4a2a+"},
      // The last interposition is futile: the mate is one ply, not three.
      {"futile interposition not counted", "9/5l1Sk/3S2+N2/3+R5/9/9/9/9/9 b - 1", Status::Mate, 1, "6d1d"},
      {"futile drops on a long line", "6k2/5l3/3S5/3+R1+N3/9/9/9/9/9 b G2S 1", Status::Mate, 11, "S*3b"},
      // After 4c2c every interposition is futile: seven plies, as the main line shows.
      {"futile drops end the line", "5G3/8k/+R8/4R4/9/9/9/9/9 b - 1", Status::Mate, 7, "5d1d"},
      // A drop on 7a is taken by the dragon, guarded by the rook on 7b: futile, so nine plies.
      {"interposition next to the king", "4k4/9/3r1R3/9/9/9/9/9/9 b 2G 1", Status::Mate, 9, "G*6a"},
  };
  for (const Case& c : cases) {
    Position p = pos(c.sfen);
    SolveResult r = solve(p);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status != Status::Mate) continue;
    EXPECT_TRUE(r.lengthExact) << c.name;
    EXPECT_EQ(r.length, c.length) << c.name;
    EXPECT_EQ(int(r.mainLine.size()), c.length) << c.name;
    std::vector<std::string> first;
    for (Move m : r.firstMovesKeepingLength) first.push_back(toUsi(m));
    EXPECT_NE(std::find(first.begin(), first.end(), c.firstMove), first.end()) << c.name;
    ASSERT_FALSE(r.mainLine.empty()) << c.name;
    EXPECT_NE(std::find(first.begin(), first.end(), toUsi(r.mainLine[0])), first.end()) << c.name;
    expectMatingLine(p, r.mainLine, c.name);
    LengthResult len = mateLength(p);
    EXPECT_EQ(len.status, Status::Mate) << c.name;
    EXPECT_EQ(len.length, c.length) << c.name;
    EXPECT_EQ(mateWithin(p, c.length), Status::Mate) << c.name;
    if (c.length > 1) {
      EXPECT_EQ(mateWithin(p, c.length - 2), Status::NoMate) << c.name;
    }
  }
}

// A table far too small for the search pushes entries out all the time; one that starts small
// grows while the search runs. Neither may change a verdict or an exact length.
TEST(Solve, TheTableSizeChangesNoAnswer) {
  struct Case {
    const char* sfen;
    Status status;
    int length;
  };
  const Case cases[] = {
      {"5R1s1/8k/6B1g/5G3/9/9/9/9/9 b S 1", Status::Mate, 13},
      {"6k2/5l3/3S5/3+R1+N3/9/9/9/9/9 b G2S 1", Status::Mate, 11},
      {"2G2+B3/1+N7/kN7/g2S5/9/9/9/9/9 b GS2rbg2s2n4l18p 1", Status::Mate, 17},
      {"1k7/9/9/9/3R2+p2/n8/9/9/9 b P 1", Status::NoMate, 0},
      {"4k4/9/9/9/9/9/9/9/9 b R 1", Status::NoMate, 0},
  };
  for (const Case& c : cases) {
    for (size_t entries : {size_t(16), size_t(1) << 13, size_t(1) << 20}) {
      SolveOptions o;
      o.tableEntries = entries;
      o.nodeLimit = 5'000'000;
      SolveResult r = solve(pos(c.sfen), o);
      EXPECT_EQ(r.status, c.status) << c.sfen << " with " << entries << " entries";
      if (c.status == Status::Mate) {
        EXPECT_TRUE(r.lengthExact) << c.sfen << " with " << entries << " entries";
        EXPECT_EQ(r.length, c.length) << c.sfen << " with " << entries << " entries";
      }
    }
  }
}

TEST(Solve, EveryFirstMoveKeepingTheLength) {
  // Promoting or not, the silver mates in the same number of plies; so do rook drops on rank 1,
  // from afar too, since interposing against them is futile.
  Position p = pos("k8/9/2S6/+L8/9/2R2L3/9/9/9 b R 1");
  SolveResult r = solve(p);
  ASSERT_EQ(r.status, Status::Mate);
  EXPECT_EQ(r.length, 7);
  std::vector<std::string> first;
  for (Move m : r.firstMovesKeepingLength) first.push_back(toUsi(m));
  for (const char* m : {"7c8b", "7c8b+", "R*6a", "R*1a"})
    EXPECT_NE(std::find(first.begin(), first.end(), m), first.end()) << m;
  for (Move m : r.firstMovesKeepingLength) {
    p.apply(m);
    EXPECT_EQ(mateWithin(p, 6), Status::Mate) << toUsi(m);
    p.undo();
  }
}

TEST(Solve, DefenderChoosesTheLongestReply) {
  Position p = pos("9/kP7/2+S6/1+B7/9/9/9/9/9 b - 1");
  p.apply(*fromUsi(p, "8d8c"));
  RepliesResult r = defenderReplies(p);
  ASSERT_EQ(r.status, Status::Mate);
  EXPECT_EQ(r.length, 4);
  ASSERT_FALSE(r.best.empty());
  for (const Reply& rep : r.best) {
    EXPECT_EQ(rep.length, 3);
    p.apply(rep.move);
    EXPECT_EQ(mateWithin(p, 1), Status::NoMate) << toUsi(rep.move);
    EXPECT_EQ(mateWithin(p, 3), Status::Mate) << toUsi(rep.move);
    p.undo();
  }
}

TEST(Solve, NodeLimitGivesUnknownNeverNoMate) {
  Position p = pos("6k2/5l3/3S5/3+R1+N3/9/9/9/9/9 b G2S 1");
  SolveOptions o;
  o.nodeLimit = 50;
  SolveResult r = solve(p, o);
  EXPECT_NE(r.status, Status::NoMate);
  if (r.status == Status::Mate) {
    EXPECT_FALSE(r.lengthExact);
  }
  EXPECT_EQ(mateWithin(p, 11, o), Status::Unknown);
  EXPECT_NE(mateLength(p, o).status, Status::NoMate);
}

TEST(Solve, AtTheNodeLimitTheLineStillMates) {
  // A long mate whose exact length is out of reach of these limits: the bound reported must come
  // with a whole mating line within it, not the part of a proof the table still holds.
  Position p = pos("k8/9/9/1l1G4S/9/+L1sg4L/9/9/9 b 2BR 1");
  for (uint64_t limit : {150'000, 300'000}) {
    SolveOptions o;
    o.nodeLimit = limit;
    SolveResult r = solve(p, o);
    ASSERT_EQ(r.status, Status::Mate) << limit;
    EXPECT_LE(int(r.mainLine.size()), r.length) << limit;
    expectMatingLine(p, r.mainLine, "at the node limit " + std::to_string(limit));
  }
}

TEST(Solve, RepetitionIsNoMate) {
  // The rook can check for ever (and the defender can interpose for ever); no mate exists.
  const char* sfens[] = {
      "1k7/9/9/9/3R2+p2/n8/9/9/9 b P 1",
      "k8/9/9/9/9/9/9/9/1R7 b - 1",
      "4k4/9/9/9/9/9/9/9/9 b R 1",
  };
  for (const char* s : sfens) {
    SolveOptions o;
    o.nodeLimit = 2'000'000;
    SolveResult r = solve(pos(s), o);
    EXPECT_EQ(r.status, Status::NoMate) << s;
  }
}
