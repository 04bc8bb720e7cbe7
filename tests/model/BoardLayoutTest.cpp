// Where pieces stand, the hand counts and labels, queries, and reading a
// position back.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "rt/Stage.h"

namespace velmora {
namespace {

using testing::BoardFixture;

constexpr double kEps = 1e-9;

// Labels of pairs 1..7 as "ko|kc" texts, e.g. "x|3".
std::vector<std::string> labels(const MainBoard& b) {
  std::vector<std::string> out;
  for (int n = 1; n <= 7; ++n) out.push_back(b.koTxt(n)->text() + "|" + b.kcTxt(n)->text());
  return out;
}
std::vector<std::string> labelsWith(std::map<int, std::string> shown) {
  std::vector<std::string> out(7, "|");
  for (auto& [n, count] : shown) out[static_cast<std::size_t>(n - 1)] = "x|" + count;
  return out;
}

TEST(BoardLayout, ChildrenOfTheMainScreen) {
  BoardFixture f;
  for (int i = 1; i <= 40; ++i) {
    auto* k = dynamic_cast<KomaMc*>(f.screen->child("km" + std::to_string(i)));
    ASSERT_NE(k, nullptr) << i;
    EXPECT_EQ(k, f.board.koma(i));
    EXPECT_EQ(k->parent(), f.screen.get());
    EXPECT_EQ(k->komaNumber, i);
    EXPECT_DOUBLE_EQ(k->x(), 800) << "pieces start parked";
  }
  for (int n = 1; n <= 7; ++n) {
    for (const char* prefix : {"koTxt", "kcTxt"}) {
      auto* t = dynamic_cast<rt::TextField*>(f.screen->child(prefix + std::to_string(n)));
      ASSERT_NE(t, nullptr) << prefix << n;
      EXPECT_EQ(t->text(), "");
    }
  }
}

TEST(BoardLayout, PiecePositionsByCode) {
  const struct {
    int number;
    const char* xybn;
    double x, y;
  } cases[] = {
      {1, "1101", 422, 127},
      {1, "2101", 369.74, 127},
      {1, "3101", 317.48, 127},
      {1, "4101", 265.22, 127},
      {1, "5101", 212.96, 127},
      {1, "6101", 160.7, 127},
      {1, "7101", 108.44, 127},
      {1, "8101", 56.18, 127},
      {1, "9101", 3.92, 127},
      {1, "1211", 422, 181.8733},
      {1, "1311", 422, 236.7466},
      {1, "1412", 422, 291.6199},
      {1, "1501", 422, 346.4932},
      {1, "1601", 422, 401.3665},
      {1, "1701", 422, 456.2398},
      {1, "1801", 422, 511.1131},
      {1, "1901", 422, 565.9864},
      // Attacker's hand, left to right: rook, bishop, gold, silver, knight, lance, pawn.
      {35, "0001", 108.44, 631},
      {37, "0001", 160.7, 631},
      {31, "0001", 212.96, 631},
      {27, "0001", 265.22, 631},
      {23, "0001", 317.48, 631},
      {19, "0001", 369.74, 631},
      {1, "0001", 422, 631},
      // The rank digit of a hand code does not move the piece.
      {36, "0601", 108.44, 631},
      {38, "0301", 160.7, 631},
      // Defender's hand: out of view above the board.
      {35, "0011", 108.44, -100},
      {23, "0311", 317.48, -100},
      {1, "0011", 422, -100},
  };
  for (const auto& c : cases) {
    BoardFixture f;
    KomaMc& k = *f.board.koma(c.number);
    k.setLocationFromXybn(c.number, c.xybn);
    EXPECT_NEAR(k.x(), c.x, kEps) << "km" << c.number << " " << c.xybn;
    EXPECT_NEAR(k.y(), c.y, kEps) << "km" << c.number << " " << c.xybn;
  }
}

TEST(BoardLayout, PieceBoxLiesInsideItsTapSquare) {
  BoardFixture f;
  KomaMc& k = *f.board.koma(1);
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) {
      k.setLocationFromXybn(1, std::to_string(x) + std::to_string(y) + "01");
      const double left = 425 - (x - 1) * 52.26, top = 124 + (y - 1) * 54.8733;
      const rt::Rect& b = k.box();
      EXPECT_GE(k.x() + b.x, left) << x << y;
      EXPECT_LE(k.x() + b.x + b.w, left + 52.26) << x << y;
      EXPECT_GE(k.y() + b.y, top) << x << y;
      EXPECT_LE(k.y() + b.y + b.h, top + 54.8733) << x << y;
      EXPECT_GT(b.w, 45);
      EXPECT_GT(b.h, 48);
    }
}

TEST(BoardLayout, HandCountsAndLabelsAfterLayout) {
  const struct {
    const char* name;
    std::map<int, std::string> position;
    std::vector<std::string> labels;
    int sentePawns, gotePawns;
  } cases[] = {
      {"three pawns in the attacker's hand", {{1, "0001"}, {2, "0001"}, {3, "0001"}}, labelsWith({{1, "3"}}), 3, 15},
      {"a rook and no bishop", {{35, "0001"}}, labelsWith({{6, "1"}}), 0, 18},
      {"kind digits in the rank place count the same",
       {{1, "0101"}, {35, "0601"}, {37, "0001"}},
       labelsWith({{1, "1"}, {6, "1"}, {7, "1"}}),
       1,
       17},
      {"defender's hand shows nothing", {{23, "0311"}}, labelsWith({}), 0, 18},
      {"ten pawns show 10",
       {{1, "0001"},
        {2, "0001"},
        {3, "0001"},
        {4, "0001"},
        {5, "0001"},
        {6, "0001"},
        {7, "0001"},
        {8, "0001"},
        {9, "0001"},
        {10, "0001"},
        {31, "0001"}},
       labelsWith({{1, "10"}, {5, "1"}}),
       10,
       8},
  };
  for (const auto& c : cases) {
    BoardFixture f;
    f.layout(c.position);
    EXPECT_EQ(labels(f.board), c.labels) << c.name;
    EXPECT_EQ(f.board.sentePos[1], c.sentePawns) << c.name;
    EXPECT_EQ(f.board.gotePos[1], c.gotePawns) << c.name;
    // A second layout starts the counts from zero.
    f.layout(c.position);
    EXPECT_EQ(f.board.sentePos[1], c.sentePawns) << c.name << " (again)";
    EXPECT_EQ(labels(f.board), c.labels) << c.name << " (again)";
  }
}

TEST(BoardLayout, ThreePawnsStandOnOnePoint) {
  BoardFixture f;
  f.layout({{1, "0001"}, {2, "0001"}, {3, "0001"}});
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(f.board.koma(i)->x(), 422, kEps);
    EXPECT_NEAR(f.board.koma(i)->y(), 631, kEps);
  }
}

TEST(BoardLayout, LabelsStandBesideTheirKindsSlot) {
  BoardFixture f;
  // Pair 6 (rook) beside slot 7, pair 7 (bishop) beside slot 6.
  const int slotOfPair[] = {0, 1, 2, 3, 4, 5, 7, 6};
  for (int n = 1; n <= 7; ++n) {
    const double slotLeft = 425 - (slotOfPair[n] - 1) * 52.26;
    for (rt::TextField* t : {f.board.koTxt(n), f.board.kcTxt(n)}) {
      EXPECT_GE(t->x(), slotLeft) << t->name();
      EXPECT_LE(t->x() + t->box().w, slotLeft + 52.26 + 1e-9) << t->name();
      EXPECT_GE(t->y(), 631) << t->name();
      EXPECT_LT(t->y(), 631 + 55) << t->name();
      EXPECT_GT(t->fontSize(), 8) << t->name();
    }
  }
  // "10" fits the count box at its font size (digits about 0.6 em wide).
  EXPECT_GE(f.board.kcTxt(1)->box().w, 2 * 0.6 * f.board.kcTxt(1)->fontSize());
}

// The count is right-aligned in its box; the "x" moves left of a second digit
// and stays in the slot.
TEST(BoardLayout, TheXStandsLeftOfTheCountsDigits) {
  for (int pawns : {1, 9, 10, 18}) {
    BoardFixture f;
    std::map<int, std::string> codes;
    for (int i = 1; i <= pawns; ++i) codes[i] = "0001";
    f.layout(codes);
    const rt::TextField& ko = *f.board.koTxt(1);
    const rt::TextField& kc = *f.board.kcTxt(1);
    ASSERT_EQ(kc.text(), std::to_string(pawns));
    ASSERT_EQ(kc.align(), rt::TextAlign::Right);
    const double gutter = 2;
    const double digitsLeft = kc.x() + kc.box().w - gutter - 0.55 * kc.fontSize() * kc.text().size();
    EXPECT_LE(ko.x() + ko.box().w - gutter, digitsLeft + 1e-9) << pawns;
    EXPECT_GE(ko.x(), 422) << pawns;
  }
}

// Captures and recaptures during play, recounted as the answer state does.
TEST(BoardLayout, CaptureAndRecapture) {
  BoardFixture f;
  MainBoard& b = f.board;
  // Attacker: two golds in hand. Defender: a horse on 2-4, a silver on 6-2,
  // the king on 5-1; golds km33 and km34 are out of play in its hand.
  f.layout({{31, "0001"}, {32, "0001"}, {37, "2412"}, {27, "6211"}});
  ASSERT_EQ(labels(b), labelsWith({{5, "2"}}));

  // The attacker takes the horse: it goes unpromoted to the bishop slot.
  KomaMc& horse = *b.getKoma(2, 4);
  horse.moveSenteKomadai();
  b.recountMochigoma();
  EXPECT_EQ(horse.xybn, "0701");
  EXPECT_EQ(horse.currentFrame(), 7);
  EXPECT_NEAR(horse.x(), 160.7, kEps);
  EXPECT_NEAR(horse.y(), 631, kEps);
  EXPECT_EQ(labels(b), labelsWith({{5, "2"}, {7, "1"}}));

  // A gold dropped on 5-2 is taken by the silver: one gold less, out of view.
  b.koma(31)->place(5, 2);
  b.recountMochigoma();
  EXPECT_EQ(labels(b), labelsWith({{5, "1"}, {7, "1"}}));
  b.getKoma(5, 2)->moveKomadai(false);
  b.getKomaGyokukata(6, 2)->move("62520", false);
  b.recountMochigoma();
  EXPECT_EQ(b.koma(31)->xybn, "0511");
  EXPECT_NEAR(b.koma(31)->y(), -100, kEps);
  EXPECT_EQ(b.sentePos[5], 1);
  EXPECT_EQ(b.gotePos[5], 3);
  EXPECT_EQ(labels(b), labelsWith({{5, "1"}, {7, "1"}}));

  // The bishop is dropped on 4-1 and recaptures on 5-2: the silver joins the
  // attacker's hand and the bishop's label empties.
  b.koma(37)->place(4, 1);
  b.recountMochigoma();
  EXPECT_EQ(labels(b), labelsWith({{5, "1"}}));
  ASSERT_TRUE(b.koma(37)->isMovable(5, 2));
  ASSERT_TRUE(b.isExistGoteKoma(5, 2));
  b.getKoma(5, 2)->moveSenteKomadai();
  b.koma(37)->place(5, 2);
  b.recountMochigoma();
  EXPECT_EQ(b.koma(27)->xybn, "0401");
  EXPECT_NEAR(b.koma(27)->x(), 265.22, kEps);
  EXPECT_EQ(b.getKoma(5, 2), b.koma(37));
  EXPECT_EQ(labels(b), labelsWith({{4, "1"}, {5, "1"}}));

  // The last gold is dropped: its label empties at zero.
  b.koma(32)->place(6, 3);
  b.recountMochigoma();
  EXPECT_EQ(labels(b), labelsWith({{4, "1"}}));
}

// Redrawing at a hand code adds to the count; the recount corrects it.
TEST(BoardLayout, RecountStartsFromZero) {
  BoardFixture f;
  f.layout({{1, "0001"}});
  f.board.koma(1)->setLocationFromXybn(1, "0001");
  EXPECT_EQ(f.board.sentePos[1], 2);
  f.board.recountMochigoma();
  EXPECT_EQ(f.board.sentePos[1], 1);
  EXPECT_EQ(f.board.kcTxt(1)->text(), "1");
}

TEST(BoardLayout, Queries) {
  BoardFixture f;
  MainBoard& b = f.board;
  f.layout({{1, "5501"}, {2, "5311"}, {23, "0311"}, {24, "0311"}, {35, "0001"}});
  EXPECT_EQ(b.getKoma(5, 5), b.koma(1));
  EXPECT_EQ(b.getKoma("5", "5"), b.koma(1));
  EXPECT_EQ(b.getKoma(5, 3), b.koma(2));
  EXPECT_EQ(b.getKoma(4, 4), nullptr);
  EXPECT_EQ(b.getKomaGyokukata(5, 5), nullptr);
  EXPECT_EQ(b.getKomaGyokukata("5", "3"), b.koma(2));
  EXPECT_EQ(b.getKomaGyokukata(5, 1), b.koma(39));
  // A defender's drop is found by file 0 and the kind digit, first by number.
  EXPECT_EQ(b.getKomaGyokukata(0, 3), b.koma(23));
  EXPECT_EQ(b.getKomaGyokukata("0", "3"), b.koma(23));
  EXPECT_EQ(b.getKomaGyokukata(0, 6), nullptr);  // the rook is the attacker's
  EXPECT_TRUE(b.isExistSenteKoma(5, 5));
  EXPECT_FALSE(b.isExistSenteKoma(5, 3));
  EXPECT_TRUE(b.isExistGoteKoma("5", "3"));
  EXPECT_FALSE(b.isExistGoteKoma(5, 5));
  EXPECT_TRUE(b.isExistAnyKoma(5, 3));
  EXPECT_FALSE(b.isExistAnyKoma("4", "4"));
  EXPECT_EQ(b.getKomaByKomaNumber(24), b.koma(24));
  EXPECT_EQ(b.getKomaByKomaNumber("24"), b.koma(24));
  EXPECT_EQ(b.getKomaByKomaNumber(41), nullptr);
  // Out-of-board numbers give longer texts that equal no key.
  EXPECT_EQ(b.getKoma(10, 3), nullptr);
  EXPECT_FALSE(b.isExistAnyKoma(5, 10));
  // No square of the board finds a hand piece, and no query finds km40.
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) {
      KomaMc* k = b.getKoma(x, y);
      if (k != nullptr) {
        EXPECT_FALSE(code::isInHand(k->xybn)) << x << y;
        EXPECT_NE(k->komaNumber, 40);
      }
    }
}

TEST(BoardLayout, ReadBackRoundTrip) {
  // A small position written out by hand: attacker rook and gold in hand,
  // dragon on 3-3, knight on 2-5; defender king 1-1, pawns 1-3 and 2-3,
  // a knight with its kind digit in hand; everything else out of play.
  const std::string csv =
      "0001_1311_2311_0011_0011_0011_0011_0011_0011_0011_0011_0011_0011_0011_0011_0011_0011_0011_"
      "0011_0011_0011_0011_2501_0311_0011_0011_0011_0011_0011_0011_0001_0011_0011_0011_3302_0001_"
      "0011_0011_1111_";
  ASSERT_EQ(csv.size(), 195u);
  BoardFixture f;
  MainBoard& b = f.board;
  b.setDefaultKoma(csv);
  EXPECT_EQ(b.getNowCsv(), csv);
  EXPECT_EQ(b.komas.size(), 40u);
  EXPECT_EQ(labels(b), labelsWith({{1, "1"}, {5, "1"}, {6, "1"}}));

  // Take a move back: lay out the text read before it.
  const std::string before = b.getNowCsv();
  b.koma(35)->place(2, 3);  // the dragon takes on 2-3 ...
  b.koma(3)->moveSenteKomadai();
  b.recountMochigoma();
  ASSERT_NE(b.getNowCsv(), before);
  b.setDefaultKoma(before);
  EXPECT_EQ(b.getNowCsv(), csv);
  EXPECT_NEAR(b.koma(35)->x(), 317.48, kEps);
  EXPECT_NEAR(b.koma(35)->y(), 236.7466, kEps);
  EXPECT_EQ(b.koma(35)->currentFrame(), 16);
  EXPECT_EQ(b.koma(3)->currentFrame(), 21);
  EXPECT_EQ(b.sentePos[1], 1);
  EXPECT_EQ(labels(b), labelsWith({{1, "1"}, {5, "1"}, {6, "1"}}));
}

TEST(BoardLayout, SecondKingIsNeverTouched) {
  BoardFixture f;
  MainBoard& b = f.board;
  KomaMc& km40 = *b.koma(40);
  for (int round = 0; round < 2; ++round) {
    b.komaFormat();
    f.layout({{1, "0001"}, {35, "5501"}});
    EXPECT_EQ(km40.xybn, "");
    EXPECT_DOUBLE_EQ(km40.x(), 800);
    EXPECT_EQ(km40.currentFrame(), 9);
    EXPECT_EQ(b.getNowCsv().size(), 195u);
    int counted = 0;
    for (int n = 1; n <= 7; ++n)
      counted += b.sentePos[static_cast<std::size_t>(n)] + b.gotePos[static_cast<std::size_t>(n)];
    EXPECT_EQ(counted, 37);  // km1..km38 less the rook on the board
    b.recountMochigoma();
    counted = 0;
    for (int n = 1; n <= 7; ++n)
      counted += b.sentePos[static_cast<std::size_t>(n)] + b.gotePos[static_cast<std::size_t>(n)];
    EXPECT_EQ(counted, 37);
  }
}

TEST(BoardLayout, ParkingClearingAndFormatHook) {
  BoardFixture f;
  MainBoard& b = f.board;
  f.layout({{1, "0001"}, {35, "5501"}});
  const double y35 = b.koma(35)->y();
  b.komaFormat();
  for (KomaMc* k : b.pieces()) EXPECT_DOUBLE_EQ(k->x(), 800) << k->name();
  EXPECT_DOUBLE_EQ(b.koma(35)->y(), y35);
  EXPECT_EQ(b.koma(35)->xybn, "5501");
  b.deleteMochigomaStr();
  EXPECT_EQ(labels(b), labelsWith({}));

  int formats = 0;
  b.formatHook = [&] {
    ++formats;
    b.resetHandCounts();
    b.komaFormat();
  };
  f.layout({{1, "0001"}});
  EXPECT_EQ(formats, 1);
  EXPECT_EQ(b.sentePos[1], 1);
  EXPECT_NEAR(b.koma(1)->x(), 422, kEps);  // every laid-out piece is placed again
  EXPECT_DOUBLE_EQ(b.koma(40)->x(), 800);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Taps reach the piece whose square they fall in, through the real hit test.
TEST(BoardLayout, TapsReachThePieceOnTheTappedSquare) {
  BoardFixture f;
  rt::Stage stage(f.screen.get());
  stage.setInputMode(rt::InputMode::Mouse);
  f.layout({{1, "1101"}, {2, "2101"}, {3, "1211"}, {35, "9901"}, {36, "0001"}});
  std::vector<std::string> tapped;
  for (KomaMc* k : f.board.pieces())
    k->addAnswerListener([&](const std::string& xybn, int number, int kind) {
      tapped.push_back(xybn + "/" + std::to_string(number) + "/" + std::to_string(kind));
    });
  auto cellPoint = [](int file, int rank, double fx, double fy) {
    return rt::Point{425 - (file - 1) * 52.26 + fx * 52.26, 124 + (rank - 1) * 54.8733 + fy * 54.8733};
  };
  const struct {
    rt::Point p;
    const char* expected;
  } cases[] = {
      {cellPoint(1, 1, 0.5, 0.5), "1101/1/1"},
      {cellPoint(2, 1, 0.1, 0.1), "2101/2/1"},
      {cellPoint(2, 1, 0.9, 0.9), "2101/2/1"},
      {cellPoint(1, 2, 0.5, 0.5), "1211/3/1"},
      {cellPoint(9, 9, 0.5, 0.5), "9901/35/6"},
      {cellPoint(3, 1, 0.5, 0.5), ""},         // empty square
      {cellPoint(2, 2, 0.02, 0.5), ""},        // left edge of 2-2: not 1-2's piece
      {{422 + 30, 631 + 25}, ""},              // the pawn slot holds nothing
      {{108.44 + 30, 631 + 25}, "0001/36/6"},  // the rook in hand, slot 7
  };
  for (const auto& c : cases) {
    tapped.clear();
    stage.mouseDown(c.p);
    stage.mouseUp(c.p);
    ASSERT_LE(tapped.size(), 1u);
    EXPECT_EQ(tapped.empty() ? "" : tapped.front(), c.expected) << c.p.x << "," << c.p.y;
  }
  // Detached pieces do not answer.
  for (KomaMc* k : f.board.pieces()) k->removeAnswerListener();
  tapped.clear();
  stage.mouseDown(cellPoint(1, 1, 0.5, 0.5));
  EXPECT_TRUE(tapped.empty());
}

}  // namespace
}  // namespace velmora
