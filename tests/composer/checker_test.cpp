#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "composer/Checker.h"
#include "composer/Rules.h"
#include "composer/Search.h"
#include "composer/WorkFile.h"

using namespace velmora::composer;

namespace {

Position pos(const char* sfen) {
  Position p;
  EXPECT_TRUE(p.fromSfen(sfen)) << sfen;
  return p;
}

bool hasMove(const Position& p, const std::vector<Move>& moves, const char* usi) {
  return std::any_of(moves.begin(), moves.end(), [&](const Move& m) { return p.usi(m) == usi; });
}

}  // namespace

TEST(Checker, AcceptsASoundWorkWithEveryFinalAlternative) {
  // Silver drop, chase into the corner; two last moves mate, both with an empty hand.
  Position p = pos("k1+B6/9/9/9/9/9/9/9/9 b S2rb4g3s4n4l18p 1");
  Verdict v = check(p);
  ASSERT_TRUE(v.accepted) << (v.reasons.empty() ? "" : v.reasons[0]);
  EXPECT_EQ(v.length, 5);
  ASSERT_EQ(v.lines.size(), 2u);
  EXPECT_EQ(lineUsi(p, v.lines[0]), "S*8b 9a9b 8b9c+ 9b9a 7a8b");
  EXPECT_EQ(lineUsi(p, v.lines[1]), "S*8b 9a9b 8b9c+ 9b9a 9c8b");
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
    auto after = rulesPosition(p);
    ASSERT_TRUE(after.has_value());
    after->apply(toRules(w.move));
    after->apply(toRules(w.refutation[0]));
    const tsume::Status st = tsume::solve(*after).status;
    EXPECT_EQ(st == tsume::Status::Mate, w.why == "longer") << p.usi(w.move) << " " << w.why;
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
  EXPECT_EQ(lineUsi(p, v.lines[0]), "G*5b");
  std::vector<std::string> others = {lineUsi(p, v.lines[1]), lineUsi(p, v.lines[2])};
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
      {"defender already in check", "4k4/4R4/9/9/9/9/9/9/9 b G2rb3g4s4n4l18p 1", Reject::IllegalPosition},
      {"double pawn", "4k4/9/9/9/9/9/4p4/4p4/9 b G2r2b3g4s4n4l16p 1", Reject::IllegalPosition},
  };
  for (const Case& c : cases) {
    CheckOptions o;
    o.maxLength = 9;
    Verdict v = check(pos(c.sfen), o);
    EXPECT_FALSE(v.accepted) << c.name;
    EXPECT_EQ(v.reject, c.reject) << c.name << ": " << (v.reasons.empty() ? "" : v.reasons[0]);
  }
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
  std::optional<tsume::Position> p = rulesPosition(pos("8k/6+R2/9/9/9/9/9/9/9 b R2b4g4s4n4l18p 1"));
  ASSERT_TRUE(p);
  Search s(1'000'000);
  tsume::MoveList moves;
  checks(*p, moves);
  std::optional<tsume::Move> far = tsume::fromUsi(*p, "R*1i");
  ASSERT_TRUE(far);
  ASSERT_NE(std::find(moves.begin(), moves.end(), *far), moves.end());
  p->apply(*far);
  evasions(*p, moves);
  EXPECT_FALSE(moves.empty());          // interpositions are legal replies...
  EXPECT_TRUE(s.defenderLoses(*p, 0));  // ...but it is mate all the same
  p->undo();
  EXPECT_EQ(s.exactLength(*p, 5), 1);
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
    Move m{};
    ASSERT_TRUE(p.parseUsi(c.check, m)) << c.name;
    std::vector<Move> replies;
    EXPECT_EQ(repliesTo(p, m, replies), c.legal) << c.name;
    if (c.legal) {
      EXPECT_TRUE(hasMove(p, replies, c.reply)) << c.name;
    }
  }
}

TEST(Rules, SfenMoveCodesAndWorkTextRoundTrip) {
  const char* sfen = "k1+B6/9/9/9/9/9/9/9/9 b S2rb4g3s4n4l18p 1";
  Position p = pos(sfen);
  EXPECT_EQ(p.sfen(), sfen);
  std::string why;
  EXPECT_TRUE(p.legalProblem(&why)) << why;
  Move m{};
  ASSERT_TRUE(p.parseUsi("S*8b", m));
  EXPECT_EQ(Position::moveCode(m), "04820");
  ASSERT_TRUE(p.parseUsi("8b9c+", m));
  EXPECT_EQ(Position::moveCode(m), "82931");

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
