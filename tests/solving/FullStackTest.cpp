// The board screen inside the app's own main screen: the top menu's answer
// button, the saved progress in the local stores, the answer report over HTTP.

#include <gtest/gtest.h>

#include <memory>

#include "SolvingFixture.h"
#include "progress/SavedProgress.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"

namespace velmora::testing {
namespace {

// Drives a real Velmora object on a stage with test services, so a tap travels through the app's
// own clips to the board and its effects are read back from the stores, the recorded HTTP requests
// and the clip frames. SetUp builds and starts the app before handing the board the fixture works.
// A test must then open a work, by the answer button or by number, before it taps pieces. Replies
// and results wait on a tick counter, so tests advance the stage before reading them.
class FullStack : public ::testing::Test {
 protected:
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<Velmora> v;
  std::unique_ptr<rt::Stage> stage;
  TableWorkSource works{fixtureWorks()};

  void SetUp() override {
    t.settings.set("collection_host", "collect.example.test");
    v = std::make_unique<Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
    v->shogibanMc()->setWorkSource(&works);
  }
  // The stage holds a raw pointer to the app, and the board one to `works`. Resetting here ends
  // both users first; left to member order, `works`, declared last, would be destroyed before
  // them.
  void TearDown() override {
    stage.reset();
    v.reset();
  }

  ShogibanMc& board() { return *v->shogibanMc(); }
  AnswerMgr& mgr() { return v->shogibanMc()->answerMgr; }
  KomaMc& km(int n) { return *v->mainBoard().koma(n); }
  void tapKoma(int n) { rt::testing::tapClip(*stage, km(n)); }
  void tapSquare(int x, int y) {
    const rt::Point o = layout::squareOrigin(x, y);
    // The offsets land near the middle of a square, clear of the borders with its neighbours.
    rt::testing::tap(*stage, o.x + 26, o.y + 27);
  }
  std::optional<std::string> stored(const char* store, const char* property) { return t.stores.value(store, property); }
};

TEST_F(FullStack, SolveInOrderSavesProgressAndOpensTheNextWork) {
  rt::testing::tapClip(*stage, *v->btnAnswerMc());
  ASSERT_EQ(board().currentFrame(), 2);
  EXPECT_EQ(board().workIdTxt()->text(), "1");
  tapKoma(32);
  tapSquare(2, 1);
  rt::testing::ticks(*stage, 20);
  // Gold 3-2 to 2-2 mates by the second answer line; the last-work test below mates with the
  // dropped gold instead.
  tapKoma(31);
  tapSquare(2, 2);
  rt::testing::ticks(*stage, 20);
  EXPECT_EQ(stored("trevallo_velmora4_answer_count", "answer_count"), "1");
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 3);
  // The work number modulo 3 picks the result clip: 1 mod 3 = 1 gives this one.
  EXPECT_EQ(v->collectMc2()->currentFrame(), 2);
  rt::testing::tapClip(*stage, *v->workBtnMc()->btnNextWork());
  EXPECT_EQ(board().workIdTxt()->text(), "2");
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 2);
  EXPECT_TRUE(mgr().tebanFlg);
  EXPECT_EQ(km(32).xybn, "0001");
  EXPECT_TRUE(t.http.requests.empty());
}

TEST_F(FullStack, WrongCheckIsReportedOnceAndRestartsAfterTheDelay) {
  rt::testing::tapClip(*stage, *v->btnAnswerMc());
  tapKoma(32);
  tapSquare(1, 2);  // G*1-2: check, no line, no explanation
  ASSERT_EQ(t.http.requests.size(), 1u);
  const rt::testing::HttpRequest& r = t.http.requests[0];
  // Work 1, then the move: 0 for a drop, 5 for the gold, 12 for the square, 0 for unpromoted.
  EXPECT_EQ(r.field("value"), "1:05120");
  EXPECT_EQ(r.field("game_id"), "7");
  EXPECT_EQ(r.field("session_key").size(), 20u);
  EXPECT_NE(r.url.find("/check/collections/data?"), std::string::npos);
  EXPECT_EQ(stored("trevallo_velmora4_miss_count1", "miss_count"), "1");
  EXPECT_EQ(v->unCollectMc()->currentFrame(), 2);
  // The restart comes on the 20th tick, so fewer would still show the gold on 1-2.
  rt::testing::ticks(*stage, 20);
  EXPECT_EQ(km(32).xybn, "0001");
  EXPECT_TRUE(mgr().tebanFlg);

  // A refused move counts a miss and sends nothing.
  tapKoma(32);
  tapSquare(5, 5);
  // Still the one request from the wrong check above.
  EXPECT_EQ(t.http.requests.size(), 1u);
  EXPECT_EQ(stored("trevallo_velmora4_miss_count1", "miss_count"), "2");
  EXPECT_EQ(v->alertCheckMc()->currentFrame(), 2);
}

TEST_F(FullStack, ExplanationPanelCloseRestartsAndTheBackKeyClearsIt) {
  rt::testing::tapClip(*stage, *v->btnAnswerMc());
  tapKoma(32);
  tapSquare(2, 1);
  rt::testing::ticks(*stage, 20);
  tapKoma(1);
  tapSquare(1, 3);
  rt::testing::tapClip(*stage, *v->nariAlertMc()->btnFuNari());
  ASSERT_EQ(v->unCollectDesMc()->currentFrame(), 2);
  ASSERT_EQ(t.http.requests.size(), 1u);
  // The report carries the whole line, defender's reply included: G*2-1, K1-1 to 1-2, pawn 1-4 to
  // 1-3 unpromoted.
  EXPECT_EQ(t.http.requests[0].field("value"), "1:05210_11120_14130");
  EXPECT_EQ(v->arrowMc(1)->currentFrame(), 26);
  rt::testing::tapClip(*stage, *v->unCollectDesMc()->btnClose());
  // No ticks are needed: closing the panel restarts the work at once.
  EXPECT_EQ(v->unCollectDesMc()->currentFrame(), 1);
  EXPECT_EQ(v->mainBoard().getNowCsv(), mateInThree().record.position);
  EXPECT_DOUBLE_EQ(v->arrowMc(1)->x(), -1000);

  // Again, then leave with the back key while the panel is up.
  tapKoma(32);
  tapSquare(2, 1);
  rt::testing::ticks(*stage, 20);
  tapKoma(1);
  tapSquare(1, 3);
  rt::testing::tapClip(*stage, *v->nariAlertMc()->btnFuNari());
  ASSERT_EQ(v->unCollectDesMc()->currentFrame(), 2);
  stage->keyDown(rt::Key::Back);
  EXPECT_EQ(v->unCollectDesMc()->currentFrame(), 1);
  EXPECT_EQ(board().currentFrame(), 1);
  EXPECT_DOUBLE_EQ(v->btnAnswerMc()->x(), 59);
  EXPECT_FALSE(board().isDriverAttached());
}

TEST_F(FullStack, LeavingDuringTheReplyDelayFreezesTheReply) {
  rt::testing::tapClip(*stage, *v->btnAnswerMc());
  tapKoma(32);
  tapSquare(2, 1);
  // Half of the 20-tick delay, so the king has not replied yet.
  rt::testing::ticks(*stage, 10);
  rt::testing::tapClip(*stage, *v->workBtnMc()->btnBack());
  rt::testing::ticks(*stage, 40);
  EXPECT_DOUBLE_EQ(km(39).x(), 800);
  // Still on 1-1: the 40 ticks after leaving would have covered the rest of the delay had it kept
  // running.
  EXPECT_EQ(km(39).xybn, "1111");
  rt::testing::tapClip(*stage, *v->btnAnswerMc());
  EXPECT_EQ(mgr().gyokukataCounter, 0);
  EXPECT_EQ(km(32).xybn, "0001");
}

TEST_F(FullStack, SolvingTheLastWorkGraduates) {
  v->onBtnWorkUnit(50);
  tapKoma(32);
  tapSquare(2, 1);
  rt::testing::ticks(*stage, 20);
  tapKoma(32);
  tapSquare(2, 2);
  rt::testing::ticks(*stage, 20);
  EXPECT_EQ(stored("trevallo_velmora4_graduation_flg", "graduation_flg"), "1");
  // One solve stores 50 because the count rises to the number of the solved work, not by one.
  EXPECT_EQ(stored("trevallo_velmora4_answer_count", "answer_count"), "50");
  EXPECT_DOUBLE_EQ(v->conMc()->x(), 108);
  // Frame 4 replaces the usual frame 3, as no next work can be offered.
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 4);
  EXPECT_EQ(v->collectMc3()->currentFrame(), 2);
  // The way back clears the completion picture and the result clip.
  stage->keyDown(rt::Key::Back);
  EXPECT_DOUBLE_EQ(v->conMc()->x(), 600);
  EXPECT_EQ(v->collectMc3()->currentFrame(), 1);
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 1);
}

}  // namespace
}  // namespace velmora::testing
