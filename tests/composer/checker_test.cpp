#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "composer/Checker.h"
#include "composer/Search.h"
#include "composer/WorkFile.h"
#include "tsume/tsume.h"

using namespace velmora::composer;

namespace {

Position pos(const char* sfen) {
  std::string why;
  std::optional<Position> p = shogi::fromSfen(sfen, &why);
  EXPECT_TRUE(p) << sfen << ": " << why;
  return p ? *p : Position{};
}

bool hasMove(const std::vector<Move>& moves, const char* usi) {
  return std::any_of(moves.begin(), moves.end(), [&](const Move& m) { return shogi::toUsi(m) == usi; });
}

// A move as its USI text says, legal or not ("G*5b", "1i2i", "8b9c+").
Move usiMove(const std::string& t) {
  const Square to{t[2] - '0', t[3] - 'a' + 1};
  if (t[1] == '*') {
    const PieceType kinds[] = {shogi::Pawn, shogi::Lance,  shogi::Knight, shogi::Silver,
                               shogi::Gold, shogi::Bishop, shogi::Rook};
    const std::string letters = "PLNSGBR";
    return Move::drop(kinds[letters.find(t[0])], to);
  }
  return Move::boardMove({t[0] - '0', t[1] - 'a' + 1}, to, t.size() == 5);
}

}  // namespace

TEST(Checker, AcceptsASoundWorkWithEveryFinalAlternative) {
  // Silver drop, chase into the corner; two last moves mate, both with an empty hand.
  Position p = pos("k1+B6/9/9/9/9/9/9/9/9 b S2rb4g3s4n4l18p 1");
  Verdict v = check(p);
  ASSERT_TRUE(v.accepted) << (v.reasons.empty() ? "" : v.reasons[0]);
  EXPECT_EQ(v.length, 5);
  ASSERT_EQ(v.lines.size(), 2u);
  EXPECT_EQ(lineUsi(v.lines[0]), "S*8b 9a9b 8b9c+ 9b9a 7a8b");
  EXPECT_EQ(lineUsi(v.lines[1]), "S*8b 9a9b 8b9c+ 9b9a 9c8b");
  // Lines differ only in the last attacker move.
  EXPECT_TRUE(std::equal(v.lines[0].begin(), v.lines[0].end() - 1, v.lines[1].begin()));
  EXPECT_EQ(answerText(v.lines), "04820_91920_82931_92910_71820_@04820_91920_82931_92910_93820_");
  EXPECT_EQ(v.defender.size(), 2u);
  // The wrong first checks are explained with arrows and a refutation; unless it is said to
  // mate only later, no mate follows the refutation at all.
  ASSERT_FALSE(v.wrong.empty());
  for (const WrongMove& w : v.wrong) {
    EXPECT_FALSE(w.move == v.lines[0][0]);
    ASSERT_FALSE(w.refutation.empty());
    Position after = p;
    after.apply(w.move);
    after.apply(w.refutation[0]);
    const tsume::Status st = tsume::solve(after).status;
    EXPECT_EQ(st == tsume::Status::Mate, w.why == "longer") << shogi::toUsi(w.move) << " " << w.why;
    ASSERT_FALSE(w.arrows.empty());
    for (const auto& a : w.arrows) EXPECT_EQ(a.size(), 5u) << a;
  }
}

TEST(Checker, AMateThatLeavesAPieceInHandIsALineToo) {
  // The last ply of a nine-ply work: the gold drop mates with the hand empty (the main line);
  // the knight and the bishop promoting on 5b mate too, leaving the gold in hand.
  Position p = pos("G3kB3/2P6/9/2GN5/9/9/9/9/9 b G2rbg4s3n4l17p 1");
  CheckOptions o;
  o.superfluous = false;
  o.wrongMoves = false;
  Verdict v = check(p, o);
  ASSERT_TRUE(v.accepted) << (v.reasons.empty() ? "" : v.reasons[0]);
  ASSERT_EQ(v.lines.size(), 3u);
  EXPECT_EQ(lineUsi(v.lines[0]), "G*5b");
  std::vector<std::string> others = {lineUsi(v.lines[1]), lineUsi(v.lines[2])};
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{"4a5b+", "6d5b+"}));
}

TEST(Checker, RejectsFlawedWorksWithTheRightReason) {
  struct Case {
    const char* name;
    const char* sfen;
    Reject reject;
  };
  const Case cases[] = {
      // The accepted work above plus a defender pawn that plays no part.
      {"superfluous defender pawn", "k1+B6/9/9/9/9/9/8p/9/9 b S2rb4g3s4n4l17p 1", Reject::Superfluous},
      // The bishop may be dropped on any square of the diagonal: a dual at the first move.
      {"dual at a non-final move", "8k/9/8S/9/9/9/9/9/9 b B2rb4g3s4n4l18p 1", Reject::Dual},
      // Mate in one with a gold drop, but a second gold stays in hand.
      {"leftover hand piece", "8k/9/8G/9/9/9/9/9/9 b 2G2r2bg4s4n4l18p 1", Reject::LeftoverHand},
      // The defender can choose its reply so that a piece stays in the attacker's hand.
      {"leftover forced by the defender", "9/4kS3/9/9/9/9/9/9/9 b R2Gr2b2g3s4n4l18p 1", Reject::LeftoverHand},
      // Two king moves hold out equally long.
      {"defender alternatives", "9/2k3+B2/9/4R4/4B4/9/9/9/9 b Gr3g4s4n4l18p 1", Reject::DefenderChoice},
      {"no mate", "4k4/9/9/9/9/9/9/9/9 b G2r2b3g4s4n4l18p 1", Reject::NoMate},
  };
  for (const Case& c : cases) {
    CheckOptions o;
    o.maxLength = 9;
    Verdict v = check(pos(c.sfen), o);
    EXPECT_FALSE(v.accepted) << c.name;
    EXPECT_EQ(v.reject, c.reject) << c.name << ": " << (v.reasons.empty() ? "" : v.reasons[0]);
  }
}

// The composer's changes can make diagrams that no SFEN of a problem gives: the checker refuses
// them with the core's reason.
TEST(Checker, RefusesADiagramThatCannotBeAProblem) {
  struct Case {
    const char* name;
    Square square;
    Piece piece;  // put there, taken from the defender's hand
    const char* why;
  };
  const Case cases[] = {
      {"defender already in check", {5, 2}, {shogi::Rook, shogi::Black}, "already in check"},
      {"double pawn", {5, 8}, {shogi::Pawn, shogi::White}, "two white pawns on file 5"},
      {"a pawn that can never move", {1, 1}, {shogi::Pawn, shogi::Black}, "can never move"},
  };
  for (const Case& c : cases) {
    Position p = pos("4k4/9/9/9/9/9/4p4/9/9 b G2r2b3g4s4n4l17p 1");
    p.put(c.square, c.piece);
    p.setHandCount(shogi::White, c.piece.type, p.handCount(shogi::White, c.piece.type) - 1);
    Verdict v = check(p);
    EXPECT_EQ(v.reject, Reject::IllegalPosition) << c.name;
    ASSERT_EQ(v.reasons.size(), 1u) << c.name;
    EXPECT_NE(v.reasons[0].find(c.why), std::string::npos) << c.name << ": " << v.reasons[0];
  }
  // A piece too many: the defender's hand no longer holds what the board leaves over.
  Position extra = pos("4k4/9/9/9/9/9/4p4/9/9 b G2r2b3g4s4n4l17p 1");
  extra.put({9, 9}, {shogi::Gold, shogi::White});
  EXPECT_EQ(check(extra).reject, Reject::IllegalPosition);
}

TEST(Checker, TimeoutCountsAsFailure) {
  CheckOptions o;
  o.nodeLimit = 3;
  Verdict v = check(pos("k1+B6/9/9/9/9/9/9/9/9 b S2rb4g3s4n4l18p 1"), o);
  EXPECT_FALSE(v.accepted);
  EXPECT_EQ(v.reject, Reject::Timeout);
}

TEST(Rules, FutileInterpositionsDoNotCount) {
  // A rook dropped far down the file mates: every interposed piece is simply taken.
  Position p = pos("8k/6+R2/9/9/9/9/9/9/9 b R2b4g4s4n4l18p 1");
  Search s(1'000'000);
  MoveList moves;
  checks(p, moves);
  std::optional<Move> far = shogi::fromUsi(p, "R*1i");
  ASSERT_TRUE(far);
  ASSERT_NE(std::find(moves.begin(), moves.end(), *far), moves.end());
  p.apply(*far);
  evasions(p, moves);
  EXPECT_FALSE(moves.empty());         // interpositions are legal replies...
  EXPECT_TRUE(s.defenderLoses(p, 0));  // ...but it is mate all the same
  p.undo();
  EXPECT_EQ(s.exactLength(p, 5), 1);
}

// The fixed orders the search takes moves in: board moves by origin square (file 1 first, rank 1
// first), direction, distance, a promotion first; drops last; among replies the king's steps
// first and the drops nearest the king first.
TEST(Rules, ChecksAndRepliesComeInTheFixedOrder) {
  auto usi = [](const MoveList& moves) {
    std::string out;
    for (Move m : moves) out += (out.empty() ? "" : " ") + shogi::toUsi(m);
    return out;
  };
  struct Case {
    const char* sfen;
    const char* check;  // played before listing the replies, or empty
    const char* moves;
  };
  const Case cases[] = {
      // By origin square: the bishop on 4a before the knight on 6d; drops by square.
      {"G3kB3/2P6/9/2GN5/9/9/9/9/9 b G2rbg4s3n4l17p 1", "", "4a5b+ 6d5b+ G*4b G*5b G*6a G*6b"},
      // One origin: toward rank 1 before the diagonal; a promotion first.
      {"4k4/9/3S5/9/9/9/9/9/9 b N2r2b4g3s3n4l18p 1", "", "6c6b+ 6c6b 6c5b+ 6c5b N*4c"},
      // The king's steps first, then the drops nearest the king, each square's kinds by digit.
      {"4k4/9/9/9/9/9/9/9/9 b B2rb4g4s4n4l18p 1", "B*1e",
       "5a6a 5a6b 5a5b 5a4a P*4b L*4b N*4b S*4b G*4b R*4b B*4b P*3c L*3c N*3c S*3c G*3c R*3c B*3c "
       "P*2d L*2d N*2d S*2d G*2d R*2d B*2d"},
  };
  for (const Case& c : cases) {
    Position p = pos(c.sfen);
    MoveList moves;
    if (*c.check) {
      p.apply(usiMove(c.check));
      evasions(p, moves);
    } else {
      checks(p, moves);
    }
    EXPECT_EQ(usi(moves), c.moves) << c.sfen;
  }
}

TEST(Rules, RepliesOnlyToALegalCheck) {
  struct Case {
    const char* name;
    const char* sfen;
    const char* check;
    bool legal;
    const char* reply;  // a reply that must be among the listed ones
  };
  const Case cases[] = {
      {"unguarded gold drop, taken", "4k4/9/9/9/9/9/9/9/9 b G2r2b3g4s4n4l18p 1", "G*5b", true, "5a5b"},
      {"a move that does not check", "4k4/9/9/9/9/9/9/9/8R b Gr2b3g4s4n4l18p 1", "1i2i", false, ""},
      {"second pawn on the file", "4k4/9/9/9/9/9/4P4/9/9 b P2r2b4g4s4n4l16p 1", "P*5b", false, ""},
  };
  for (const Case& c : cases) {
    Position p = pos(c.sfen);
    std::vector<Move> replies;
    EXPECT_EQ(repliesTo(p, usiMove(c.check), replies), c.legal) << c.name;
    if (c.legal) {
      EXPECT_TRUE(hasMove(replies, c.reply)) << c.name;
    }
  }
}

// Whether a piece placed on a square reaches another: counted over a whole board, it agrees
// with the core's own count of the pieces attacking each square.
TEST(Rules, AFreePieceReachesWhatTheBoardSaysItAttacks) {
  const char* sfens[] = {
      "1s3+B3/3p5/9/k2+S5/1N7/9/9/9/9 b GSN2rb3gs2n4l17p 1",
      "+R6+sk/7g1/5G3/9/8+B/9/9/9/9 b GPrbg3s4n4l17p 1",
      "9/4k1G2/3g5/5G3/1+R7/9/2L1n4/5N3/9 b G 1",
  };
  for (const char* sfen : sfens) {
    Position p = pos(sfen);
    for (Square t : boardSquares())
      for (Color c : {shogi::Black, shogi::White}) {
        int n = 0;
        for (Square s : boardSquares()) {
          const Piece x = p.pieceAt(s);
          n += !x.empty() && x.color == c && p.reaches(s, x, t);
        }
        EXPECT_EQ(n, p.attackerCount(shogi::squareIndex(t.file, t.rank), c)) << sfen << " " << t.file << t.rank;
      }
  }
  // From an empty square: the squares between must be empty, a knight jumps.
  Position p = pos("4k4/9/4p4/9/9/9/9/9/9 b 2r2b4g4s4n4l17p 1");
  EXPECT_TRUE(p.reaches({5, 9}, {shogi::Rook, shogi::Black}, {5, 3}));
  EXPECT_FALSE(p.reaches({5, 9}, {shogi::Rook, shogi::Black}, {5, 1}));
  EXPECT_TRUE(p.reaches({4, 3}, {shogi::Knight, shogi::Black}, {5, 1}));
  EXPECT_FALSE(p.reaches({4, 3}, {shogi::Knight, shogi::White}, {5, 1}));
  EXPECT_TRUE(p.reaches({4, 3}, {shogi::Knight, shogi::White}, {5, 5}));
  EXPECT_FALSE(p.reaches({5, 2}, {shogi::Pawn, shogi::White}, {5, 1}));
  EXPECT_TRUE(p.reaches({5, 2}, {shogi::Silver, shogi::White}, {4, 1}));
  EXPECT_FALSE(p.reaches({5, 2}, {shogi::Silver, shogi::White}, {5, 2}));
}

TEST(Rules, SfenMoveCodesAndWorkTextRoundTrip) {
  const char* sfen = "k1+B6/9/9/9/9/9/9/9/9 b S2rb4g3s4n4l18p 1";
  Position p = pos(sfen);
  EXPECT_EQ(p.toSfenWithHands(), sfen);
  EXPECT_EQ(p.problemError(), "");
  EXPECT_EQ(shogi::moveCode(usiMove("S*8b")), "04820");
  EXPECT_EQ(shogi::moveCode(usiMove("8b9c+")), "82931");
  // A line read back takes only legal moves.
  std::vector<Move> line;
  EXPECT_TRUE(parseLine(p, "S*8b 9a9b 8b9c+ 9b9a 7a8b", line));
  EXPECT_EQ(lineUsi(line), "S*8b 9a9b 8b9c+ 9b9a 7a8b");
  for (const char* bad : {"", "S*8b 9a9b 9c9b", "S*8b 9a8a", "G*8b"}) {
    std::vector<Move> l;
    EXPECT_FALSE(parseLine(p, bad, l)) << bad;
  }

  Verdict v = check(p);
  ASSERT_TRUE(v.accepted);
  WorkSource w = fromVerdict(p, v, "test");
  w.id = 1;
  w.title = "銀打ちから";
  w.level = 1;
  WorkSource back;
  std::string err;
  ASSERT_TRUE(parseWork(formatWork(w), back, &err)) << err;
  EXPECT_EQ(back.id, 1);
  EXPECT_EQ(back.title, w.title);
  EXPECT_EQ(back.sfen, sfen);
  EXPECT_EQ(back.lines, w.lines);
  EXPECT_EQ(back.answer, w.answer);
  EXPECT_EQ(back.wrong, w.wrong);
  EXPECT_EQ(back.progressCnt, 5);
}
