// Move generation: perft counts of the two-king mode and the tsume rules on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "BoardText.h"
#include "tsume/tsume.h"

using namespace tsume;

namespace {

Position general(const std::string& sfen) {
  std::string err;
  auto p = Position::fromSfenGeneral(sfen, &err);
  EXPECT_TRUE(p) << sfen << ": " << err;
  return p ? *p : Position{};
}

Position tsumePos(const std::string& sfen) {
  std::string err;
  auto p = fromSfen(sfen, &err);
  EXPECT_TRUE(p) << sfen << ": " << err;
  return p ? *p : Position{};
}

// Replies with the drops on one square counted once.
int replySquares(const MoveList& replies) {
  std::vector<int> dropSquares;
  int n = 0;
  for (Move m : replies) {
    if (!m.isDrop()) {
      ++n;
    } else if (std::find(dropSquares.begin(), dropSquares.end(), m.toIndex()) == dropSquares.end()) {
      dropSquares.push_back(m.toIndex());
      ++n;
    }
  }
  return n;
}

bool has(const MoveList& ml, const std::string& usi) {
  return std::any_of(ml.begin(), ml.end(), [&](Move m) { return toUsi(m) == usi; });
}

}  // namespace

TEST(Perft, StartingPosition) {
  // Known counts of the standard starting position.
  Position p = general("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1");
  const uint64_t expected[] = {1, 30, 900, 25470, 719731};
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(perft(p, d), expected[d]) << "depth " << d;
  EXPECT_EQ(p.toSfen(), "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1");
}

TEST(Perft, ApplyUndoRestoresKeys) {
  Position p = general("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1");
  uint64_t key = p.key();
  for (const char* usi : {"7g7f", "3c3d", "8h2b+", "3a2b", "B*4e"}) {
    auto m = fromUsi(p, usi);
    ASSERT_TRUE(m) << usi;
    p.apply(*m);
  }
  EXPECT_EQ(p.handCount(Black, Bishop), 0);
  EXPECT_EQ(p.handCount(White, Bishop), 1);
  for (int i = 0; i < 5; ++i) p.undo();
  EXPECT_EQ(p.key(), key);
}

struct RuleCase {
  const char* name;
  const char* sfen;
  const char* move;  // USI
  bool legal;
};

TEST(Rules, MoveTable) {
  const RuleCase cases[] = {
      // Pawn-drop mate is refused; the same drop without the mate is fine.
      {"uchifuzume refused", "3pkp3/9/4G4/9/9/9/9/9/9 b P 1", "P*5b", false},
      {"pawn-drop check that is no mate", "4k4/9/4G4/9/9/9/9/9/9 b P 1", "P*5b", true},
      {"gold drop mate allowed", "3pkp3/9/4G4/9/9/9/9/9/9 b G 1", "G*5b", true},
      // Two unpromoted pawns of one side on a file.
      {"double pawn refused", "4k4/9/9/9/9/9/4P4/9/9 b P 1", "P*5b", false},
      {"pawn on another file", "4k4/9/9/9/9/9/3P5/9/9 b P 1", "P*5b", true},
      // A knight may not stay unpromoted on rank 2.
      {"knight to rank 2 promoted", "4k4/9/9/5N3/9/9/9/9/9 b - 1", "4d5b+", true},
      {"knight to rank 2 unpromoted refused", "4k4/9/9/5N3/9/9/9/9/9 b - 1", "4d5b", false},
      // Non-promotion of a rook is a legal choice.
      {"rook promotes with check", "9/4k4/9/9/9/9/9/9/R8 b - 1", "9i9b+", true},
      {"rook declines promotion with check", "9/4k4/9/9/9/9/9/9/R8 b - 1", "9i9b", true},
      // Every attacker move must check.
      {"quiet move refused", "4k4/9/9/9/9/9/9/9/5R3 b - 1", "4i3i", false},
      {"board move check", "4k4/9/9/9/9/9/9/9/5R3 b - 1", "4i5i", true},
      {"drop check", "4k4/9/9/9/9/9/9/9/9 b R 1", "R*5e", true},
  };
  for (const RuleCase& c : cases) {
    Position p = tsumePos(c.sfen);
    MoveList checks;
    p.generateChecks(checks);
    auto m = fromUsi(p, c.move);
    bool legal = m && p.isLegal(*m);
    EXPECT_EQ(legal, c.legal) << c.name;
    EXPECT_EQ(has(checks, c.move), c.legal) << c.name << " (check generator)";
  }
}

TEST(Rules, PromotionChoicesAreBothGenerated) {
  // A bishop and a pawn entering the zone may promote or not; a knight to rank 2 may not stay.
  Position p = general("4k4/9/9/4P4/9/2N6/9/1B7/4K4 b - 1");
  MoveList ml;
  p.generateLegal(ml);
  for (const char* usi : {"5d5c", "5d5c+", "8h4d", "8h3c", "8h3c+"}) EXPECT_TRUE(has(ml, usi)) << usi;
  Position q = general("4k4/9/9/2N6/9/9/9/9/4K4 b - 1");
  q.generateLegal(ml);
  EXPECT_TRUE(has(ml, "7d6b+"));
  EXPECT_FALSE(has(ml, "7d6b"));
}

TEST(Rules, NoDeadEndPieces) {
  // Drops and unpromoted moves never leave a pawn or lance on rank 1 or a knight on ranks 1-2.
  Position p = tsumePos("4k4/9/9/2N6/9/9/9/9/9 b PLN 1");
  MoveList ml;
  p.generateLegal(ml);
  ASSERT_FALSE(ml.empty());
  for (Move m : ml) {
    PieceType t = m.isDrop() ? m.dropped() : p.pieceAt(m.from()).type;
    if (!m.isDrop() && m.promote()) continue;
    int r = m.to().rank;
    if (t == Pawn || t == Lance) {
      EXPECT_GT(r, 1) << toUsi(m);
    }
    if (t == Knight) {
      EXPECT_GT(r, 2) << toUsi(m);
    }
  }
  EXPECT_TRUE(has(ml, "N*4c"));
  EXPECT_TRUE(has(ml, "L*4b"));
  EXPECT_TRUE(has(ml, "7d6b+"));
}

// The search weighs a check by how many pieces of each side attack its target square.
TEST(Rules, AttackerCounts) {
  // White: king 5a, gold 4a. Black: gold 5c, knight 4e, rook 5i (its file is open up to 5c).
  Position p = tsumePos("4kg3/9/4G4/9/5N3/9/9/9/4R4 b - 1");
  struct Case {
    int file, rank;
    Color by;
    int count;
  } cases[] = {
      {5, 2, Black, 1},  // the gold, forward
      {5, 4, Black, 2},  // the gold backward and the rook along the file
      {5, 3, Black, 2},  // the knight's jump and the rook guarding its own gold
      {3, 3, Black, 1},  // the knight's other jump
      {5, 2, White, 2},  // the king and the gold's diagonal
      {5, 9, White, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.attackerCount(squareIndex(c.file, c.rank), c.by), c.count) << c.file << c.rank;
}

TEST(Rules, EvasionsMatchFilteredLegalMoves) {
  // Evasions are generated directly; they must equal the legal moves of the side in check.
  const char* sfens[] = {
      "4k4/9/9/9/9/9/9/9/9 b R 1",
      "3gkg3/9/9/9/9/9/9/9/9 b L 1",
      "9/4k4/9/9/2B6/9/9/9/9 b G 1",
      "9/9/9/9/4k4/9/9/9/9 b RB 1",
  };
  for (const char* s : sfens) {
    Position p = tsumePos(s);
    MoveList checks;
    p.generateChecks(checks);
    for (Move m : checks) {
      p.apply(m);
      MoveList ev, legal;
      p.generateEvasions(ev);
      p.generateLegal(legal);
      auto key = [](Move x) { return x.raw(); };
      std::vector<uint32_t> a, b;
      for (Move x : ev) a.push_back(key(x));
      for (Move x : legal) b.push_back(key(x));
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << s << " after " << toUsi(m);
      p.undo();
    }
  }
}

TEST(Rules, ChecksAreTheCheckingLegalMoves) {
  // The check generator takes shortcuts (drops only where they attack the king, pieces too far
  // away skipped); it must still give exactly the legal moves that check.
  const char* sfens[] = {
      "4k4/9/9/9/9/9/9/9/9 b RBGSNLP 1",
      "3gkg3/9/9/9/9/9/9/9/9 b L 1",
      "9/4k4/9/9/2B6/9/9/9/9 b G 1",
      "k8/9/2S6/+L8/9/2R2L3/9/9/9 b R 1",
      "1B1+R5/B2P3+L1/2k6/9/9/L1P6/9/9/9 b N 1",
      "6k2/5l3/3S5/3+R1+N3/9/9/9/9/9 b G2S 1",
      "5R1s1/8k/6B1g/5G3/9/9/9/9/9 b S 1",
      "9/5l1Sk/3S2+N2/3+R5/9/9/9/9/9 b - 1",
      "4k4/9/4P4/4L4/9/9/9/9/4R4 b - 1",
      "2k6/9/1PN1S4/9/4B4/6N2/9/9/8L b G 1",
  };
  for (const char* s : sfens) {
    Position p = tsumePos(s);
    MoveList checks, legal;
    p.generateChecks(checks);
    p.generateLegal(legal);
    std::vector<uint32_t> a, b;
    for (Move m : checks) a.push_back(m.raw());
    for (Move m : legal) {
      p.apply(m);
      bool check = p.inCheck(White);
      p.undo();
      if (check) b.push_back(m.raw());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << s;
  }
}

namespace {

std::vector<uint32_t> sortedRaw(const MoveList& ml) {
  std::vector<uint32_t> v;
  for (Move m : ml) v.push_back(m.raw());
  std::sort(v.begin(), v.end());
  return v;
}

// The legal moves of the side to move that check the other king, by apply and test.
std::vector<uint32_t> checkingLegalMoves(Position& p) {
  MoveList legal, out;
  p.generateLegal(legal);
  Color them = opposite(p.sideToMove());
  for (Move m : legal) {
    p.apply(m);
    if (p.inCheck(them)) out.push_back(m);
    p.undo();
  }
  return sortedRaw(out);
}

// A mating-problem position built to have lines through the king: each line holds a piece of
// either side near the king and an attacker's slider behind it (pins, discovered checks), among a
// few random pieces, with a random attacker's hand rich in pawns (pawn-drop mates).
std::string randomLinedProblem(std::mt19937& rng) {
  char board[10][10] = {};
  bool plus[10][10] = {};
  bool boxed = rng() % 3 == 0;  // on the edge between two of its own: pawn drops may mate
  int kf = 1 + int(rng() % 9), kr = boxed ? 1 : 1 + int(rng() % 4);
  board[kf][kr] = 'k';
  auto put = [&](int f, int r, char c, bool promoted) {
    if (f < 1 || f > 9 || r < 1 || r > 9 || board[f][r]) return;
    board[f][r] = c;
    plus[f][r] = promoted;
  };
  if (boxed) {
    put(kf - 1, 1, "lpsgn"[rng() % 5], false);
    put(kf + 1, 1, "lpsgn"[rng() % 5], false);
    put(kf, 3, "GSNL"[rng() % 4], false);  // guards the square in front of the king
  }
  const int df[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, dr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  for (int lines = int(rng() % 3); lines >= 0; --lines) {
    int d = int(rng() % 8);
    int near = 1 + int(rng() % 2), far = near + 1 + int(rng() % 3);
    put(kf + near * df[d], kr + near * dr[d], "GSPNglsbrpGS"[rng() % 12], rng() % 4 == 0);
    bool diag = df[d] != 0 && dr[d] != 0;
    char slider = diag ? 'B' : (dr[d] == 1 && rng() % 3 == 0 ? 'L' : 'R');
    put(kf + far * df[d], kr + far * dr[d], slider, slider != 'L' && rng() % 3 == 0);
  }
  const char* kinds = "PLNSGBRplnsgbr";
  for (int i = int(rng() % 6); i > 0; --i) {
    int f = std::clamp(kf - 2 + int(rng() % 5), 1, 9), r = 1 + int(rng() % 6);
    char c = kinds[rng() % 14];
    put(f, r, c, c != 'G' && c != 'g' && rng() % 5 == 0);
  }
  std::string s = sfenBoard(board, plus);
  std::string hand;
  for (int i = int(rng() % 4); i > 0; --i) hand += "PPPLNSGBR"[rng() % 9];
  if (boxed) hand += 'P';
  return s + " b " + (hand.empty() ? "-" : hand) + " 1";
}

// How many pieces of colour c attack square s, by the movement rules written out square by square.
int attackersByRules(const Position& p, Square s, Color c) {
  int n = 0;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece pc = p.pieceAt({f, r});
      if (pc.empty() || pc.color != c || Square{f, r} == s) continue;
      const int fw = c == Black ? -1 : 1;  // the rank step forward
      auto step = [&](int df, int fwd) { return s.file - f == df && s.rank - r == fwd * fw; };
      auto line = [&](int df, int fwd) {  // any distance, the squares between empty
        for (Square q{f + df, r + fwd * fw}; q.valid(); q = {q.file + df, q.rank + fwd * fw}) {
          if (q == s) return true;
          if (!p.pieceAt(q).empty()) return false;
        }
        return false;
      };
      const bool orth = step(0, 1) || step(0, -1) || step(1, 0) || step(-1, 0);
      const bool diag = step(1, 1) || step(-1, 1) || step(1, -1) || step(-1, -1);
      const bool rook = line(0, 1) || line(0, -1) || line(1, 0) || line(-1, 0);
      const bool bishop = line(1, 1) || line(-1, 1) || line(1, -1) || line(-1, -1);
      bool hit = false;
      switch (pc.type) {
        case Pawn:
          hit = step(0, 1);
          break;
        case Lance:
          hit = line(0, 1);
          break;
        case Knight:
          hit = step(1, 2) || step(-1, 2);
          break;
        case Silver:
          hit = diag || step(0, 1);
          break;
        case Bishop:
          hit = bishop;
          break;
        case Rook:
          hit = rook;
          break;
        case King:
          hit = orth || diag;
          break;
        case Horse:
          hit = bishop || orth;
          break;
        case Dragon:
          hit = rook || diag;
          break;
        default:
          hit = orth || step(1, 1) || step(-1, 1);
          break;  // gold and the promoted small pieces
      }
      n += hit;
    }
  return n;
}

}  // namespace

TEST(Generators, AgreeWithFilteredLegalMovesOnRandomProblems) {
  // The direct check and evasion generators (and their counting forms) against apply-and-test
  // filtering of every legal move. A pawn drop in front of the king is judged here on its own:
  // it is refused exactly when the defender then has no legal move at all.
  std::mt19937 rng(2026);
  int positions = 0, discovered = 0, promotions = 0, pawnDropMates = 0, blocks = 0, doubles = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string sfen = randomLinedProblem(rng);
    auto parsed = fromSfen(sfen, nullptr);
    if (!parsed) continue;  // too many of a kind, a dead piece, two pawns on a file, in check
    Position p = *parsed;
    ++positions;
    MoveList checks, again;
    p.generateChecks(checks);
    EXPECT_EQ(p.countChecks(), int(checks.size())) << sfen;
    // The same board with other hands has its own list; asked for again, a list is the same.
    if (p.handCount(White, Pawn)) {
      p.transferHand(Pawn, White);
      p.generateChecks(again);
      std::vector<uint32_t> withPawn = checkingLegalMoves(p);
      p.transferHand(Pawn, Black);
      EXPECT_EQ(sortedRaw(again), withPawn) << sfen << " with a pawn more";
    }
    p.generateChecks(again);
    EXPECT_EQ(again, checks) << sfen;
    std::vector<uint32_t> expected;
    for (uint32_t raw : checkingLegalMoves(p))
      if (!(Move::fromRaw(raw).isDrop() && Move::fromRaw(raw).dropped() == Pawn)) expected.push_back(raw);
    Square k = p.kingSquare(White);
    Square front{k.file, k.rank + 1};
    bool pawnOnFile = false;
    for (int r = 1; r <= 9; ++r) pawnOnFile |= p.pieceAt({k.file, r}) == Piece{Pawn, Black};
    if (p.handCount(Black, Pawn) && front.valid() && p.pieceAt(front).empty() && !pawnOnFile) {
      Move drop = Move::drop(Pawn, front);
      p.apply(drop);
      MoveList replies;
      p.generateLegal(replies);
      p.undo();
      if (replies.empty())
        ++pawnDropMates;
      else
        expected.push_back(drop.raw());
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(sortedRaw(checks), expected) << sfen;

    for (Move m : checks) {
      promotions += m.promote();
      p.apply(m);
      int chk[4];
      int n = p.checkers(chk, 4);
      doubles += n == 2;
      if (n == 1 && !m.isDrop() && chk[0] != squareIndex(m.to().file, m.to().rank)) ++discovered;
      MoveList ev, legal;
      p.generateEvasions(ev);
      p.generateLegal(legal);
      EXPECT_EQ(sortedRaw(ev), sortedRaw(legal)) << sfen << " after " << toUsi(m);
      EXPECT_EQ(p.countEvasions(), int(legal.size())) << sfen << " after " << toUsi(m);
      EXPECT_EQ(p.hasEvasion(), !legal.empty()) << sfen << " after " << toUsi(m);
      EXPECT_EQ(p.countEvasionSquares(), replySquares(legal)) << sfen << " after " << toUsi(m);
      for (Move e : ev) blocks += e.isDrop();
      p.undo();
    }
  }
  std::printf("%d positions: %d discovered, %d double checks, %d promotions, %d pawn-drop mates, %d drops between\n",
              positions, discovered, doubles, promotions, pawnDropMates, blocks);
  // The fixtures must reach the cases the generators treat specially.
  EXPECT_GT(positions, 1000);
  EXPECT_GT(discovered, 100);
  EXPECT_GT(doubles, 20);
  EXPECT_GT(promotions, 100);
  EXPECT_GT(pawnDropMates, 30);
  EXPECT_GT(blocks, 1000);
}

TEST(Generators, AgreeWithFilteredLegalMovesAlongRandomGames) {
  // Two-king mode, either side to move: a check may not expose the checker's own king, and the
  // king in check may have pinned defenders.
  std::mt19937 rng(5);
  int inCheck = 0;
  for (int game = 0; game < 20; ++game) {
    Position p = general("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1");
    for (int ply = 0; ply < 120; ++ply) {
      MoveList legal, checks, ev;
      p.generateLegal(legal);
      p.generateChecks(checks);
      ASSERT_EQ(sortedRaw(checks), checkingLegalMoves(p)) << p.toSfen();
      EXPECT_EQ(p.countChecks(), int(checks.size())) << p.toSfen();
      if (p.inCheck(p.sideToMove())) {
        ++inCheck;
        p.generateEvasions(ev);
        ASSERT_EQ(sortedRaw(ev), sortedRaw(legal)) << p.toSfen();
        EXPECT_EQ(p.countEvasions(), int(legal.size())) << p.toSfen();
        EXPECT_EQ(p.hasEvasion(), !legal.empty()) << p.toSfen();
        EXPECT_EQ(p.countEvasionSquares(), replySquares(legal)) << p.toSfen();
      }
      if (legal.empty()) break;
      // Checks and captures first, so that kings come under fire and hands fill.
      std::vector<Move> pool;
      for (Move m : legal)
        if (!p.capturedBy(m).empty() && p.capturedBy(m).type != King) pool.push_back(m);
      if (!checks.empty() && rng() % 2) pool.assign(checks.begin(), checks.end());
      if (pool.empty() || rng() % 4 == 0) pool.assign(legal.begin(), legal.end());
      Move m = pool[rng() % pool.size()];
      if (!p.capturedBy(m).empty() && p.capturedBy(m).type == King) break;
      p.apply(m);
    }
  }
  EXPECT_GT(inCheck, 200);
}

TEST(Generators, AttackerCountsFollowTheMovementRules) {
  // Every square of random problems and of the positions after their checks, for both sides.
  std::mt19937 rng(77);
  int positions = 0, several = 0;
  auto compare = [&](const Position& p, const std::string& where) {
    ++positions;
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r)
        for (Color c : {Black, White}) {
          const int n = attackersByRules(p, {f, r}, c);
          several += n >= 2;
          ASSERT_EQ(p.attackerCount(squareIndex(f, r), c), n) << where << " square " << f << r << " colour " << c;
        }
  };
  for (int i = 0; i < 300; ++i) {
    std::string sfen = randomLinedProblem(rng);
    auto parsed = fromSfen(sfen, nullptr);
    if (!parsed) continue;
    Position p = *parsed;
    compare(p, sfen);
    MoveList checks;
    p.generateChecks(checks);
    for (Move m : checks) {
      p.apply(m);
      compare(p, sfen + " after " + toUsi(m));
      p.undo();
    }
  }
  EXPECT_GT(positions, 500);
  EXPECT_GT(several, 1000);
}
