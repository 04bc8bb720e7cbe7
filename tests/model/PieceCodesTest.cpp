// Kinds and frames by piece number and code, and how a piece's code changes.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"

namespace velmora {
namespace {

using testing::BoardFixture;

// The rows take both ends of each number range, where an off-by-one would show: 18 is the last
// pawn and 19 the first lance. Numbers outside 1 to 40 give kind 0.
TEST(PieceCodes, KindByNumber) {
  const struct {
    int number;
    int kind;
  } cases[] = {{-1, 0}, {0, 0},  {1, 1},  {18, 1}, {19, 2}, {22, 2}, {23, 3}, {26, 3}, {27, 4}, {30, 4},
               {31, 5}, {34, 5}, {35, 6}, {36, 6}, {37, 7}, {38, 7}, {39, 8}, {40, 9}, {41, 0}, {100, 0}};
  for (const auto& c : cases) EXPECT_EQ(VelmoraUtil::getKomaKindFromKomaNumber(c.number), c.kind) << "km" << c.number;
}

// The frame is the kind, plus 10 when the last digit is 2, plus 20 when the side digit is 1. For
// km36 with "5512" that is 6 + 10 + 20 = 36. A hand piece follows the same sum, so km1 with "0011"
// gives 1 + 20 = 21.
TEST(PieceCodes, FrameByNumberAndCode) {
  const struct {
    int number;
    const char* xybn;
    int frame;
  } cases[] = {{36, "5512", 36},  // defender's dragon
               {1, "0011", 21},   // defender's hand pawn
               {23, "0311", 23},  // defender's hand knight, kind digit in the rank place
               {37, "0701", 7},   // bishop captured by the attacker
               {40, "", 9},       // the second king with no state
               {1, "5502", 11},  {22, "1902", 12}, {26, "2302", 13}, {30, "4402", 14},
               {35, "5502", 16}, {38, "5502", 17}, {31, "5501", 5},  {39, "5111", 28},
               {30, "4412", 34}, {19, "1111", 22}, {35, "0001", 6}};
  for (const auto& c : cases)
    EXPECT_EQ(VelmoraUtil::getKomaFrameFromXybn(c.number, c.xybn), c.frame) << "km" << c.number << " " << c.xybn;
}

TEST(PieceCodes, PromotableKinds) {
  // The range goes past the real kinds at both ends, so 0, negative values and numbers above 10
  // must be refused as well. Gold (5) and both kings (8 and 9) do not promote.
  for (int kind = -1; kind <= 12; ++kind) {
    const bool expected = kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7;
    EXPECT_EQ(VelmoraUtil::isNarikomaKind(kind), expected) << "kind " << kind;
  }
}

TEST(PieceCodes, PromotedKindConstantsAreBasePlusTen) {
  EXPECT_EQ(VelmoraConst::KOMA_KIND_TO, VelmoraConst::KOMA_KIND_FU + 10);
  EXPECT_EQ(VelmoraConst::KOMA_KIND_NGIN, VelmoraConst::KOMA_KIND_GIN + 10);
  EXPECT_EQ(VelmoraConst::KOMA_KIND_RYU, VelmoraConst::KOMA_KIND_HISHA + 10);
  EXPECT_EQ(VelmoraConst::KOMA_KIND_UMA, VelmoraConst::KOMA_KIND_KAKU + 10);
  EXPECT_NEAR(VelmoraConst::KOMADY, 54.8733, 1e-12);
  EXPECT_NEAR(VelmoraConst::KOMAX_START_FORDES, 385.3, 1e-12);
}

// A text with n separators gives n + 1 elements, empty ones included: "a__b" has two and gives
// three. Dropping empty elements would shift later codes onto the wrong piece numbers.
TEST(PieceCodes, SplitKeepsEmptyElements) {
  const struct {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {{"", {""}},
               {"a", {"a"}},
               {"a_", {"a", ""}},
               {"_", {"", ""}},
               {"a__b", {"a", "", "b"}},
               {"12211_05530_", {"12211", "05530", ""}}};
  for (const auto& c : cases) EXPECT_EQ(splitKeepEmpty(c.text, '_'), c.parts) << c.text;
  // Each of the 39 codes is followed by a separator, hence a 40th element, which is empty.
  EXPECT_EQ(splitKeepEmpty(testing::positionCsv({}), '_').size(), 40u);
  EXPECT_EQ(splitKeepEmpty(testing::positionCsv({}), '_').back(), "");
}

// The number comes from the digits after "km", and the kind from the number. A name without such
// digits gives 0 for both. A piece built from its name alone has an empty code until it is laid
// out.
TEST(PieceCodes, NameGivesNumberAndKind) {
  const struct {
    const char* name;
    int number;
    int kind;
  } cases[] = {{"km1", 1, 1},   {"km12", 12, 1},   {"km23", 23, 3}, {"km39", 39, 8},
               {"km40", 40, 9}, {"koma_mc", 0, 0}, {"km", 0, 0},    {"kmx", 0, 0}};
  for (const auto& c : cases) {
    KomaMc k(c.name);
    EXPECT_EQ(k.komaNumber, c.number) << c.name;
    EXPECT_EQ(k.komaKindNumber, c.kind) << c.name;
    EXPECT_EQ(k.className(), "KomaMc");
    EXPECT_EQ(k.totalFrames(), 40);
    EXPECT_EQ(k.xybn, "");
  }
}

// Each code change, from a laid-out piece, gives this code and frame.
TEST(PieceCodes, CodeChanges) {
  // The change is a callable, so one loop can run different methods and check the code and frame
  // each leaves behind.
  struct Case {
    const char* name;
    int number;
    const char* before;
    std::function<void(KomaMc&)> change;
    const char* after;
    int frame;
  };
  // A move text is from-square, to-square and promotion flag: "12211" goes from 1-2 to 2-1 and
  // promotes, giving "2112" for the defender. The side digit comes from the second argument, not
  // from the old code. A capture rewrites the whole code: file 0, the kind as rank, the new
  // owner's side and state 1, so the horse "2412" taken by the attacker becomes "0701".
  const Case cases[] = {
      {"place keeps side and promotion", 30, "5502", [](KomaMc& k) { k.place(4, 4); }, "4402", 14},
      {"drop from the attacker's hand", 31, "0001", [](KomaMc& k) { k.place(5, 3); }, "5301", 5},
      {"attacker captures a defender's horse", 37, "2412", [](KomaMc& k) { k.moveSenteKomadai(); }, "0701", 7},
      {"defender captures an attacker's dragon", 35, "5502", [](KomaMc& k) { k.moveKomadai(false); }, "0611", 26},
      {"moveKomadai for the attacker", 23, "3311", [](KomaMc& k) { k.moveKomadai(true); }, "0301", 3},
      {"defender move that promotes", 4, "1211", [](KomaMc& k) { k.move("12211", false); }, "2112", 31},
      {"flag 0 keeps a promoted piece promoted", 28, "3312", [](KomaMc& k) { k.move("33440", false); }, "4412", 34},
      {"flag 0 keeps an unpromoted piece unpromoted", 39, "5111", [](KomaMc& k) { k.move("51420", false); }, "4211",
       28},
      {"defender drop by kind digit", 24, "0311", [](KomaMc& k) { k.move("03450", false); }, "4511", 23},
      {"attacker side from tebanFlg", 2, "5511", [](KomaMc& k) { k.move("55540", true); }, "5401", 1},
      {"naru", 19, "1301", [](KomaMc& k) { k.naru(); }, "1302", 12},
  };
  for (const auto& c : cases) {
    BoardFixture f;
    KomaMc& k = *f.board.koma(c.number);
    k.setLocationFromXybn(c.number, c.before);
    // Taken before the change, since naru must turn the piece over where it stands. The later
    // comparison is exact because the position should not be written at all.
    const double x0 = k.x(), y0 = k.y();
    c.change(k);
    EXPECT_EQ(k.xybn, c.after) << c.name;
    EXPECT_EQ(k.currentFrame(), c.frame) << c.name;
    if (std::string(c.name) == "naru") {
      EXPECT_EQ(k.x(), x0) << c.name;
      EXPECT_EQ(k.y(), y0) << c.name;
    }
  }
}

// An empty code means no state to apply, so the earlier code and the screen position must both
// survive it. Promoting a piece without a code must likewise leave the code empty and not create a
// lone state digit.
TEST(PieceCodes, EmptyCodeLeavesPieceUntouched) {
  BoardFixture f;
  KomaMc& k = *f.board.koma(5);
  k.setLocationFromXybn(5, "5501");
  k.setLocationFromXybn(5, "");
  EXPECT_EQ(k.xybn, "5501");
  EXPECT_NEAR(k.x(), 212.96, 1e-9);
  KomaMc& km40 = *f.board.koma(40);
  km40.naru();
  EXPECT_EQ(km40.xybn, "");
}

}  // namespace
}  // namespace velmora
