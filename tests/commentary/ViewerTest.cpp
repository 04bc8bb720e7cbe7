// The commentary viewer inside the real main screen on a headless stage:
// paging, the board and hands it lays out, the marker, the ways in and out,
// and, over the built-in works, that every page shows the position the main
// line reaches there when it is played on the board.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/PositionCsv.h"
#include "Player.h"
#include "commentary/DescriptionMc.h"
#include "model/Codes.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"
#include "progress/SavedProgress.h"
#include "progress/WorklistMc.h"
#include "rt/testing/Doubles.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "solving/Controls.h"
#include "solving/ShogibanMc.h"
#include "solving/WorkSource.h"

using namespace velmora;
using C = VelmoraConst;

namespace {

const std::string kCountStore = "trevallo_velmora4_answer_count";

struct Viewer : ::testing::Test {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<Velmora> v;
  std::unique_ptr<rt::Stage> stage;

  void TearDown() override {
    stage.reset();
    v.reset();
  }

  void launch(int solvedCount, const WorkSource* works = nullptr) {
    t.stores.preload(kCountStore, "answer_count", std::to_string(solvedCount));
    v = std::make_unique<Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
    if (works) v->setWorkSource(works);
  }

  DescriptionMc& des() const { return *v->descriptionMc(); }
  void tap(const rt::Clip& c) { rt::testing::tapClip(*stage, c); }
};

using velmora::testing::positionCsv;

// Six pages. Page 1: two pawns (km1, km2), a rook (km35) and a bishop (km37)
// in the attacker's hand written "0001", no marker. Page 2: one pawn left,
// the rook on 3-5, marker on 3-5. Page 3: the marker on "05", the hand row.
WorkContent sixPages() {
  WorkContent w;
  const std::string p1 =
      positionCsv({{1, "0001"}, {2, "0001"}, {35, "0001"}, {37, "0001"}, {39, "5111"}, {31, "4211"}});
  const std::string p2 =
      positionCsv({{1, "0001"}, {2, "3401"}, {35, "3501"}, {37, "0701"}, {39, "5111"}, {31, "0511"}});
  w.record = WorkRecord{"六頁", p1, "05520_51620_", 1, 1, {}};
  w.descriptionCsv = {p1, p2, p2, p1, p1, p1};
  w.descriptionData = {"一頁", "二頁", "三頁", "四頁", "五頁", "六頁"};
  w.descriptionSelection = {"00", "35", "05", "11", "99", "52", "00"};
  return w;
}

std::vector<WorkContent> fiftySixPageWorks() { return std::vector<WorkContent>(50, sixPages()); }

// Where the viewer puts a piece of this number and code.
rt::Point desPlace(int komaNumber, const std::string& xybn) {
  if (code::isInHand(xybn)) {
    const int slot = code::komadaiSlot(VelmoraUtil::getKomaKindFromKomaNumber(komaNumber));
    return {C::KOMAX_START_FORDES - (slot - 1) * C::KOMADX_FORDES - 25,
            code::isSente(xybn) ? C::KOMADAI_SENTE_FORDES : C::KOMADAI_GOTE_FORDES};
  }
  return {C::KOMAX_START_FORDES - (code::fileOf(xybn) - 1) * C::KOMADX_FORDES,
          C::KOMAY_START_FORDES + (code::rankOf(xybn) - 1) * C::KOMADY_FORDES};
}

TEST_F(Viewer, PagesFromTheListOfWorkTwelveAndTheirEdgeCases) {
  TableWorkSource works(fiftySixPageWorks());
  launch(12, &works);
  v->onBtnWorkList();
  WorklistMc& list = *v->worklistMc();
  tap(*list.btnListNextMc());
  const int adsBefore = v->adCalls().displayAd;
  tap(*list.unit(2)->ansflgMc()->child("btn_deswork_mc"));  // work 12
  ASSERT_EQ(des().currentFrame(), 2);
  EXPECT_EQ(v->adCalls().displayAd, adsBefore + 1) << "the banner reloads on opening";
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 12);
  EXPECT_EQ(v->shogibanMc()->currentFrame(), 1) << "the board stays hidden";
  EXPECT_EQ(des().pageCount(), 6);

  // Page bounds: taps on the buttons, whatever their frame.
  struct Step {
    const char* press;  // "next", "back" or "" (as opened)
    int page, backFrame, nextFrame;
  };
  const Step steps[] = {
      {"", 1, 2, 1},     {"back", 1, 2, 1}, {"next", 2, 1, 1}, {"next", 3, 1, 1}, {"next", 4, 1, 1},
      {"next", 5, 1, 1}, {"next", 6, 1, 2}, {"next", 6, 1, 2}, {"back", 5, 1, 1},
  };
  for (const Step& st : steps) {
    if (std::string(st.press) == "next") tap(*des().pageNextMc());
    if (std::string(st.press) == "back") tap(*des().pageBackMc());
    const std::string where = std::string(st.press) + " to page " + std::to_string(st.page);
    EXPECT_EQ(des().page, st.page) << where;
    EXPECT_EQ(des().pageBackMc()->currentFrame(), st.backFrame) << where;
    EXPECT_EQ(des().pageNextMc()->currentFrame(), st.nextFrame) << where;
    EXPECT_EQ(des().descriptionTxt()->text(), sixPages().descriptionData.at(static_cast<std::size_t>(st.page - 1)))
        << where;
  }

  // Markers: "00" hides it, a square puts it on that square, "05" on the hand row.
  struct Mark {
    int page;
    double x, y;
  };
  for (const Mark& m :
       {Mark{1, 600, -1}, Mark{2, 301.74, 205.86}, Mark{3, 360.3, 431}, Mark{4, 385.3, 32.7}, Mark{5, 51.06, 379.02}}) {
    while (des().page > m.page) des().onPageBack();
    while (des().page < m.page) des().onPageNext();
    EXPECT_NEAR(des().selectionMc()->x(), m.x, 1e-9) << "page " << m.page;
    if (m.y >= 0) {
      EXPECT_NEAR(des().selectionMc()->y(), m.y, 1e-9) << "page " << m.page;
    }
  }

  // Page 1's hands: rook in slot 7 counted by pair 6, bishop in slot 6 by
  // pair 7, two pawns in pair 1; the defender's hand out of view.
  while (des().page > 1) des().onPageBack();
  EXPECT_NEAR(des().koma(35)->x(), 109.62, 1e-9);
  EXPECT_NEAR(des().koma(35)->y(), 431, 1e-9);
  EXPECT_NEAR(des().koma(37)->x(), 151.4, 1e-9);
  EXPECT_NEAR(des().koma(1)->x(), 360.3, 1e-9);
  const char* counts[8] = {"", "2", "", "", "", "", "1", "1"};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(des().kcTxt(k)->text(), counts[k]) << "pair " << k;
    EXPECT_EQ(des().koTxt(k)->text(), counts[k][0] ? "x" : "") << "pair " << k;
  }
  for (int n : {3, 19, 23, 27, 33, 36, 38}) {
    EXPECT_EQ(des().koma(n)->xybn, "0011") << n;
    EXPECT_EQ(des().koma(n)->y(), -100) << n;
  }
  EXPECT_EQ(des().sentePos[6], 1);
  EXPECT_EQ(des().gotePos[1], 16);  // km3..km18
  // The second king: no code, the empty code's frame, never in view.
  EXPECT_EQ(des().koma(40)->xybn, "");
  EXPECT_EQ(des().koma(40)->currentFrame(), 9);
  EXPECT_GE(des().koma(40)->x(), rt::kStageWidth);
  // A defender's piece on the board shows a defender's frame where it stands.
  EXPECT_EQ(des().koma(31)->currentFrame(), 25);
  EXPECT_NEAR(des().koma(31)->x(), 259.96, 1e-9);
  EXPECT_NEAR(des().koma(31)->y(), 75.99, 1e-9);

  // Page 2: every piece placed anew, the counts too (a captured gold taken
  // into the attacker's hand is no piece of page 1's).
  des().onPageNext();
  EXPECT_EQ(des().kcTxt(1)->text(), "1");
  EXPECT_EQ(des().kcTxt(6)->text(), "");
  EXPECT_EQ(des().koTxt(6)->text(), "");
  EXPECT_EQ(des().kcTxt(7)->text(), "1");
  EXPECT_NEAR(des().koma(35)->x(), 301.74, 1e-9);
  EXPECT_NEAR(des().koma(35)->y(), 205.86, 1e-9);
  EXPECT_EQ(des().koma(31)->y(), -100);
  EXPECT_EQ(des().koma(37)->currentFrame(), 7);

  // Closing uncovers the list on the same page; the next opening starts on page 1.
  const int draws = v->adCalls().displayAneAd3;
  tap(*des().closeMc());
  EXPECT_EQ(des().currentFrame(), 1);
  EXPECT_EQ(v->adCalls().displayAneAd3, draws + 1);
  EXPECT_EQ(list.currentFrame(), 2);
  EXPECT_EQ(list.page, 2);
  EXPECT_EQ(stage->keyListenerCount(), 1u) << "the list listens, the viewer no longer";
  tap(*list.unit(3)->ansflgMc()->child("btn_deswork_mc"));  // work 13, locked: nothing
  EXPECT_EQ(des().currentFrame(), 1);
  tap(*list.unit(2)->ansflgMc()->child("btn_deswork_mc"));
  EXPECT_EQ(des().page, 1);
  EXPECT_EQ(des().descriptionTxt()->text(), "一頁");
}

TEST_F(Viewer, TheBackKeyEndsOnTheTopMenuOverTheListAndOverTheBoard) {
  TableWorkSource works(fiftySixPageWorks());
  for (bool overBoard : {false, true}) {
    SCOPED_TRACE(overBoard ? "over the board" : "over the list");
    launch(12, &works);
    if (overBoard) {
      v->onBtnAnswer();
      v->onBtnDescription();
    } else {
      v->onBtnWorkList();
      v->onDeswork(3);
    }
    ASSERT_EQ(des().currentFrame(), 2);
    des().onPageNext();
    const int draws3 = v->adCalls().displayAneAd3;
    stage->keyDown(rt::Key::Back);
    EXPECT_EQ(des().currentFrame(), 1);
    EXPECT_EQ(v->adCalls().displayAneAd3, draws3 + 1);
    EXPECT_EQ(v->shogibanMc()->currentFrame(), 1);
    EXPECT_EQ(v->worklistMc()->currentFrame(), 1);
    EXPECT_EQ(v->btnAnswerMc()->x(), C::TOP_BTN_X) << "the top menu is shown";
    EXPECT_EQ(stage->keyListenerCount(), 0u);
    TearDown();
  }
}

// Every page of every built-in work against the board: the main line is
// played by taps on the real board and the position after each ply kept as a
// player sees it (which piece stands on each square, with its side and
// promotion; the counts in both hands). Which of two like pieces in hand a
// drop takes is not visible and may differ: a tap takes the topmost. After the
// solve the board's commentary button opens the viewer on the work just solved
// (the board already names the next one), and each page must show that ply's
// position, its hand labels and its moved-to square.
TEST_F(Viewer, EveryPageShowsThePositionTheMainLineReachesOnTheBoard) {
  for (int id = 1; id <= C::WORK_CNT; ++id) {
    SCOPED_TRACE("work " + std::to_string(id));
    launch(id - 1);
    apptest::StageDriver d(*stage);
    tap(*v->btnAnswerMc());
    ASSERT_EQ(v->shogibanMc()->nowWorkId, id);
    const std::vector<std::string> line = apptest::lineMoves(*v, 0);
    ASSERT_FALSE(line.empty());
    AnswerMgr& a = v->shogibanMc()->answerMgr;
    MainBoard& b = v->mainBoard();

    struct Ply {
      std::map<std::string, int> squares;  // square key -> picture frame
      std::array<int, 8> sente{}, gote{};
      std::vector<std::string> counts;  // kcTxt1..7
    };
    auto snap = [&] {
      Ply p;
      // Hands counted from the codes: the board recounts only when it shows
      // a change, and the defender's hand is never shown.
      for (int i = 1; i <= 40; ++i) {
        const KomaMc* k = b.koma(i);
        if (k->xybn.empty()) continue;
        if (!code::isInHand(k->xybn))
          p.squares[code::squareKey(k->xybn)] = VelmoraUtil::getKomaFrameFromXybn(i, k->xybn);
        else
          ++(code::isSente(k->xybn) ? p.sente : p.gote)[static_cast<std::size_t>(k->komaKindNumber)];
      }
      for (int k = 1; k <= 7; ++k) p.counts.push_back(b.kcTxt(k)->text());
      return p;
    };
    std::vector<Ply> plies{snap()};
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i % 2 == 0) {
        ASSERT_EQ(apptest::tapMove(*v, d, line[i]), "") << "ply " << i + 1;
        ASSERT_EQ(a.nowAnsKind, 1) << "ply " << i + 1 << ": the main line is the first";
      } else {
        ASSERT_TRUE(d.runUntil([&] { return a.tebanFlg; }, 22)) << "no reply at ply " << i + 1;
      }
      plies.push_back(snap());
    }
    ASSERT_TRUE(d.runUntil([&] { return v->workBtnMc()->currentFrame() >= 3; }, 22)) << "not solved";
    ASSERT_EQ(v->shogibanMc()->nowWorkId, id + 1);

    tap(*v->workBtnMc()->btnDescription());
    ASSERT_EQ(des().currentFrame(), 2);
    ASSERT_EQ(des().pageCount(), static_cast<int>(plies.size()));
    for (int page = 1; page <= des().pageCount(); ++page) {
      if (page > 1) tap(*des().pageNextMc());
      ASSERT_EQ(des().page, page);
      const Ply& want = plies[static_cast<std::size_t>(page - 1)];
      std::map<std::string, int> shown;
      for (int i = 1; i <= 40; ++i) {
        const KomaForDesMc& k = *des().koma(i);
        EXPECT_EQ(k.currentFrame(), VelmoraUtil::getKomaFrameFromXybn(i, k.xybn)) << "page " << page << " km" << i;
        if (k.xybn.empty()) {
          EXPECT_GE(k.x(), rt::kStageWidth) << "page " << page << " km" << i;
          continue;
        }
        const rt::Point at = desPlace(i, k.xybn);
        EXPECT_NEAR(k.x(), at.x, 1e-9) << "page " << page << " km" << i;
        EXPECT_NEAR(k.y(), at.y, 1e-9) << "page " << page << " km" << i;
        if (!code::isInHand(k.xybn)) {
          EXPECT_EQ(shown.count(code::squareKey(k.xybn)), 0u) << "page " << page << ": two pieces on " << k.xybn;
          shown[code::squareKey(k.xybn)] = k.currentFrame();
        }
      }
      EXPECT_EQ(shown, want.squares) << "page " << page;
      for (int k = 1; k <= 7; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        EXPECT_EQ(des().sentePos[kk], want.sente[kk]) << "page " << page << " kind " << k;
        EXPECT_EQ(des().gotePos[kk], want.gote[kk]) << "page " << page << " kind " << k;
        EXPECT_EQ(des().kcTxt(k)->text(), want.counts[kk - 1]) << "page " << page << " pair " << k;
        EXPECT_EQ(des().koTxt(k)->text(), want.counts[kk - 1].empty() ? "" : "x") << "page " << page << " pair " << k;
      }
      if (page == 1) {
        EXPECT_EQ(des().selectionMc()->x(), Velmora::kHiddenX);
      } else {
        const std::string& move = line[static_cast<std::size_t>(page - 2)];
        const rt::Point sq = desPlace(1, move.substr(2, 2) + "01");
        EXPECT_NEAR(des().selectionMc()->x(), sq.x, 1e-9) << "page " << page;
        EXPECT_NEAR(des().selectionMc()->y(), sq.y, 1e-9) << "page " << page;
      }
      EXPECT_FALSE(des().descriptionTxt()->text().empty()) << "page " << page;
    }
    EXPECT_EQ(des().pageNextMc()->currentFrame(), 2);
    tap(*des().closeMc());
    EXPECT_EQ(v->shogibanMc()->currentFrame(), 2) << "closing uncovers the board";
    TearDown();
  }
}

}  // namespace
