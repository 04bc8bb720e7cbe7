// What the board screen gives a player besides the judging: the hint in two
// stages, 待った, the retry from before a wrong check, the moves in book
// notation and the ply counter, on the real main screen and the built-in works.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Player.h"
#include "content/WorkData.h"
#include "contentgen/AppBoard.h"
#include "contentgen/Notation.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/Notation.h"
#include "model/VelmoraConst.h"
#include "rt/testing/Doubles.h"
#include "shell/Velmora.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ShogibanMc.h"

namespace {

using apptest::playLine;
using apptest::StageDriver;
using apptest::tapMove;
using velmora::AnswerMgr;
using velmora::SquareMarkMc;
using velmora::VelmoraConst;

// Recording services with a banner host, set before the main screen reads it.
struct Doubles {
  rt::testing::TestServices t;
  Doubles() { t.settings.set("banner_host", "ads.example.test"); }
};

struct App : Doubles {
  rt::Services s = t.services();
  velmora::Velmora v{s};
  rt::Stage stage{&v};
  StageDriver d{stage};
  App() { v.start(stage); }
  AnswerMgr& a() { return v.shogibanMc()->answerMgr; }
  void open(int workId) { v.onBtnWorkUnit(workId); }
  void tap(const rt::Clip& c) { d.tap(apptest::centre(c)); }
  SquareMarkMc& mark(const char* name) { return *dynamic_cast<SquareMarkMc*>(v.child(name)); }
  // Waits out the defender's reply (or the solve).
  bool settle() {
    return d.runUntil([&] { return a().gyokukataCounter == 0 && a().collectCounter == 0; }, 30);
  }
  // The whole position as the player sees it: the forty codes and the hand labels.
  std::vector<std::string> seen() {
    std::vector<std::string> out;
    for (int n = 1; n <= 40; ++n) out.push_back(v.mainBoard().koma(n)->xybn);
    for (int k = 1; k <= 7; ++k) out.push_back(v.mainBoard().koTxt(k)->text() + "/" + v.mainBoard().kcTxt(k)->text());
    for (int k = 1; k <= 7; ++k)
      out.push_back(std::to_string(v.mainBoard().sentePos[k]) + ":" + std::to_string(v.mainBoard().gotePos[k]));
    return out;
  }
};

std::vector<std::string> mainLine(App& app) { return apptest::lineMoves(app.v, 0); }

// Where a mark stands, as the cursor would stand on that square or hand slot.
rt::Point squareSpot(int x, int y) {
  return {VelmoraConst::SEL_KOMAX_START - (x - 1) * VelmoraConst::KOMADX,
          VelmoraConst::SEL_KOMAY_START + (y - 1) * VelmoraConst::KOMADY};
}
rt::Point handSpot(int kind) {
  return {VelmoraConst::KOMAX_START - (velmora::code::komadaiSlot(kind) - 1) * VelmoraConst::KOMADX,
          VelmoraConst::KOMADAI_SENTE};
}
void expectAt(const SquareMarkMc& m, rt::Point p, int frame, const std::string& where) {
  EXPECT_EQ(m.currentFrame(), frame) << where;
  EXPECT_DOUBLE_EQ(m.x(), p.x) << where;
  EXPECT_DOUBLE_EQ(m.y(), p.y) << where;
}

// --- The moves in notation --------------------------------------------------------------

// The commentary's notation of a line, written by the content tools from their own board.
std::vector<std::string> toolsNotation(const std::string& csv, const std::vector<std::string>& line) {
  using namespace velmora::contentgen;
  AppBoard board;
  EXPECT_TRUE(board.load(csv));
  std::vector<std::string> out;
  int prevTo = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int side = i % 2 == 0 ? kAttacker : kDefender;
    const Move m = moveOf(line[i]);
    out.push_back(moveNotation(board.position(), m, side, prevTo));
    prevTo = target(m);
    EXPECT_TRUE(board.play(line[i], side));
  }
  return out;
}

TEST(KifuStrip, AfterTheLastPlyEveryMainLineReadsAsTheCommentaryWritesIt) {
  for (int id = 1; id <= velmora::WorkData::kWorkCnt; ++id) {
    App app;
    app.open(id);
    const std::vector<std::string> line = mainLine(app);
    const std::vector<std::string> want = toolsNotation(app.v.shogibanMc()->csv, line);
    ASSERT_EQ(playLine(app.v, app.d, 0), "") << "work " << id;
    EXPECT_EQ(app.a().kifu, want) << "work " << id;
    EXPECT_EQ(app.a().kifuText(), velmora::notation::joinMoves(want)) << "work " << id;
    // The strip ends with the newest move; the counter names the last ply.
    const std::string& strip = app.v.shogibanMc()->kifuTxt()->text();
    EXPECT_EQ(strip.substr(strip.size() - want.back().size()), want.back()) << "work " << id;
    EXPECT_EQ(app.v.shogibanMc()->plyTxt()->text(), velmora::plyCountText(static_cast<int>(line.size())))
        << "work " << id;
  }
}

TEST(KifuStrip, KeepsTheNewestMovesOnTwoLines) {
  const std::vector<std::string> moves = {"▲２二金", "△同玉", "▲３四桂", "△１二玉", "▲２四飛成"};
  EXPECT_EQ(velmora::kifuStripText({}, 18), "");
  EXPECT_EQ(velmora::kifuStripText(moves, 18), "▲２二金 △同玉\n▲３四桂 △１二玉 ▲２四飛成");
  EXPECT_EQ(velmora::kifuStripText(moves, 8), "…△１二玉\n▲２四飛成");
  EXPECT_EQ(velmora::plyCountText(0), "初形");
  EXPECT_EQ(velmora::plyCountText(13), "１３手目");
}

// --- The hint -------------------------------------------------------------------------------

TEST(Hint, LightsTheMainLinesPieceThenItsSquareAtEveryPlyAndPlaysNothing) {
  for (int id : {2, 31, 50}) {
    App app;
    app.open(id);
    const std::vector<std::string> line = mainLine(app);
    for (std::size_t p = 0; p < line.size(); p += 2) {
      const std::string& m = line[p];
      const std::string where = "work " + std::to_string(id) + " ply " + std::to_string(p + 1) + " " + m;
      const std::vector<std::string> before = app.seen();
      app.tap(*app.v.shogibanMc()->hintMc());
      const int fx = m[0] - '0', fy = m[1] - '0', tx = m[2] - '0', ty = m[3] - '0';
      expectAt(app.mark("hint_from_mc"), fx == 0 ? handSpot(fy) : squareSpot(fx, fy), 2, where + " first stage");
      EXPECT_FALSE(app.mark("hint_to_mc").shown()) << where;
      app.tap(*app.v.shogibanMc()->hintMc());
      expectAt(app.mark("hint_from_mc"), fx == 0 ? handSpot(fy) : squareSpot(fx, fy), 2, where + " second stage");
      expectAt(app.mark("hint_to_mc"), squareSpot(tx, ty), m[4] == '1' ? 4 : 3, where + " second stage");
      // Never played for the player.
      EXPECT_EQ(app.seen(), before) << where;
      EXPECT_EQ(app.a().progress, static_cast<int>(p)) << where;
      ASSERT_EQ(tapMove(app.v, app.d, m), "") << where;
      EXPECT_FALSE(app.mark("hint_from_mc").shown()) << where << ": the hint goes with the move";
      ASSERT_TRUE(app.settle()) << where;
    }
    EXPECT_GE(app.v.workBtnMc()->currentFrame(), 3) << "work " << id << " solved";
    // After the solve there is no hint to give.
    app.tap(*app.v.shogibanMc()->hintMc());
    EXPECT_FALSE(app.mark("hint_from_mc").shown());
  }
}

TEST(Hint, KeepsTheBannersTwentyOneTickBreak) {
  App app;
  app.open(2);
  ASSERT_EQ(app.t.webViews.alive(), 1);
  app.tap(*app.v.shogibanMc()->hintMc());
  rt::testing::ticks(app.stage, 5);
  app.tap(*app.v.shogibanMc()->hintMc());  // the second stage restarts nothing
  EXPECT_EQ(app.t.webViews.alive(), 0);
  rt::testing::ticks(app.stage, 15);
  EXPECT_EQ(app.t.webViews.alive(), 0);
  rt::testing::ticks(app.stage, 1);
  EXPECT_EQ(app.t.webViews.alive(), 1);
}

// --- Take-back and retry ---------------------------------------------------------------------

TEST(TakeBack, KMovesAndKTakeBacksGiveTheStartPieceByPiece) {
  for (int k : {1, 3, 11}) {
    App app;
    app.open(50);
    const std::vector<std::string> line = mainLine(app);
    const std::string start = app.v.shogibanMc()->plyTxt()->text();
    std::vector<std::vector<std::string>> before;
    for (int i = 0; i < k; ++i) {
      before.push_back(app.seen());
      ASSERT_EQ(tapMove(app.v, app.d, line[static_cast<std::size_t>(2 * i)]), "");
      ASSERT_TRUE(app.settle());
    }
    EXPECT_EQ(app.a().progress, 2 * k);
    for (int i = k - 1; i >= 0; --i) {
      app.tap(*app.v.shogibanMc()->mattaMc());
      EXPECT_EQ(app.seen(), before[static_cast<std::size_t>(i)]) << "k " << k << " back to move " << i + 1;
      EXPECT_EQ(app.a().progress, 2 * i);
      EXPECT_EQ(app.a().kifu.size(), static_cast<std::size_t>(2 * i));
    }
    EXPECT_EQ(app.v.shogibanMc()->plyTxt()->text(), start);
    EXPECT_FALSE(app.mark("last_move_to_mc").shown());
    EXPECT_FALSE(app.v.shogibanMc()->takeBack()) << "nothing left to take back";
    // The line goes on from the start as before: the take-backs left nothing behind.
    ASSERT_EQ(playLine(app.v, app.d, 0), "") << "k " << k;
  }
}

// A checking move at the first ply of a work that no answer line accepts,
// with or without an explanation; "" when there is none.
std::string wrongCheckAtStart(const std::string& csv, const std::vector<std::vector<std::string>>& lines,
                              const std::vector<std::string>& explained, bool wantExplained) {
  using namespace velmora::contentgen;
  for (int fx = 0; fx <= 9; ++fx)
    for (int fy = 1; fy <= 9; ++fy)
      for (int tx = 1; tx <= 9; ++tx)
        for (int ty = 1; ty <= 9; ++ty)
          for (char pr : {'0', '1'}) {
            if (fx == 0 && (fy > 7 || pr == '1')) continue;
            const std::string m = {static_cast<char>('0' + fx), static_cast<char>('0' + fy),
                                   static_cast<char>('0' + tx), static_cast<char>('0' + ty), pr};
            AppBoard b;
            if (!b.load(csv) || !appCanEnter(b, m, nullptr)) continue;
            if (appMatch(lines, 0, m) >= 0 || !b.play(m, kAttacker) || !appGivesCheck(b)) continue;
            const bool isExplained = std::find(explained.begin(), explained.end(), m) != explained.end();
            if (isExplained == wantExplained) return m;
          }
  return "";
}

TEST(Retry, FromBeforeAWrongCheckListedOrNotRestoresThePositionBeforeIt) {
  // The explanations of the built-in works are of first moves; an unlisted
  // wrong check is taken after the first reply, so the position before it is
  // not the start.
  for (const auto& [listed, prefix] : {std::pair{true, 0}, std::pair{false, 2}}) {
    const std::string what = listed ? "listed" : "unlisted";
    App app;
    app.open(2);
    AnswerMgr& a = app.a();
    const std::vector<std::string> line = mainLine(app);
    for (int i = 0; i < prefix; i += 2) {
      ASSERT_EQ(tapMove(app.v, app.d, line[static_cast<std::size_t>(i)]), "");
      ASSERT_TRUE(app.settle());
    }
    // The lines and explanations that go on from here.
    std::string played;
    for (int i = 0; i < prefix; ++i) played += line[static_cast<std::size_t>(i)] + "_";
    std::vector<std::vector<std::string>> rest;
    for (const auto& l : a.answerHand)
      if (l.size() > static_cast<std::size_t>(prefix) && std::equal(line.begin(), line.begin() + prefix, l.begin()))
        rest.push_back({l.begin() + prefix, l.end()});
    std::vector<std::string> explained;
    for (const std::string& w : app.v.shogibanMc()->missAnswerCsv)
      if (w.rfind(played, 0) == 0 && w.size() == played.size() + 5) explained.push_back(w.substr(played.size()));
    const std::string wrong = wrongCheckAtStart(app.v.mainBoard().getNowCsv(), rest, explained, listed);
    ASSERT_FALSE(wrong.empty()) << "work 2 has no " << what << " wrong check at ply " << prefix + 1;

    const std::vector<std::string> before = app.seen();
    const std::vector<std::string> kifu = a.kifu;
    ASSERT_EQ(tapMove(app.v, app.d, wrong), "") << wrong;
    ASSERT_TRUE(a.isShowingMiss()) << what << " " << wrong;
    if (listed) {
      ASSERT_GE(app.v.unCollectDesMc()->currentFrame(), 2);
      app.tap(*app.v.unCollectDesMc()->btnRetryHere());
      EXPECT_EQ(app.v.unCollectDesMc()->currentFrame(), 1);
    } else {
      // The animation and the restart run their course; the way back to
      // before the miss stays offered on the board.
      rt::testing::ticks(app.stage, 21);
      EXPECT_EQ(a.progress, 0) << "restarted from the start";
      ASSERT_TRUE(app.v.shogibanMc()->retryHereMc()->visible());
      app.tap(*app.v.shogibanMc()->retryHereMc());
    }
    EXPECT_EQ(app.seen(), before) << what << " " << wrong;
    EXPECT_EQ(a.progress, prefix) << what;
    EXPECT_EQ(a.kifu, kifu) << what;
    EXPECT_TRUE(a.tebanFlg) << what;
    EXPECT_FALSE(app.v.shogibanMc()->retryHereMc()->visible()) << "used once";
    for (int i = 1; i <= 3; ++i) EXPECT_LT(app.v.arrowMc(i)->x(), 0) << "the marks are gone";
    // Take-back still reaches the start, and the work is solved from there;
    // the solve is remembered with its miss.
    while (app.v.shogibanMc()->takeBack()) {
    }
    EXPECT_EQ(a.progress, 0) << what;
    ASSERT_EQ(playLine(app.v, app.d, 0), "") << what;
    EXPECT_EQ(app.t.stores.read("trevallo_velmora4_work_record2", "work_record").value_or(""), "3") << what;
  }
}

}  // namespace
