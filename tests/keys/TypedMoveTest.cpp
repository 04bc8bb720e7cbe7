// Moves typed as their squares: the grammar, what the board refuses, and every
// main-line move of the fifty works typed giving the move a mouse would make.

#include "KeyDriver.h"
#include "solving/WorkSource.h"

namespace keystest {
namespace {

using velmora::typed::Promotion;
using velmora::typed::Status;

// Checks typed moves from the bare grammar up to whole works. The reader and the writer of typed
// text are first tried without a screen. Refused entries are then typed on a launched board, where
// boardState(), a text snapshot of position, selection, turn and record, must not change. Finally
// each of the fifty works is played in two runs side by side, one by keys and one through
// tapMove(), and their snapshots must agree after every move and every reply.
TEST(TypedGrammar, ReadsMovesAndDropsAndNothingElse) {
  struct Row {
    const char* text;
    Status status;
    const char* move;  // "drop kind to" or "from to promotion" when complete
  };
  // Partial text can still grow into a move; malformed text cannot. 8484 goes nowhere, 8083 names
  // a rank 0, and a drop takes no promotion sign. Drop letters may be lower case, but full-width
  // digits and spaces are not accepted.
  const std::vector<Row> rows = {
      {"", Status::Partial, ""},
      {"8", Status::Partial, ""},
      {"99", Status::Partial, ""},
      {"848", Status::Partial, ""},
      {"8483", Status::Complete, "84 83 unsaid"},
      {"2823+", Status::Complete, "28 23 promote"},
      {"2823=", Status::Complete, "28 23 stay"},
      {"8483++", Status::Malformed, ""},
      {"8483+=", Status::Malformed, ""},
      {"84831", Status::Malformed, ""},
      {"8484", Status::Malformed, ""},
      {"8083", Status::Malformed, ""},
      {"G", Status::Partial, ""},
      {"G5", Status::Partial, ""},
      {"G52", Status::Complete, "drop 5 52"},
      {"g52", Status::Complete, "drop 5 52"},
      {"R11", Status::Complete, "drop 6 11"},
      {"B99", Status::Complete, "drop 7 99"},
      {"P55", Status::Complete, "drop 1 55"},
      {"G52+", Status::Malformed, ""},
      {"G520", Status::Malformed, ""},
      {"K52", Status::Malformed, ""},
      {"+", Status::Malformed, ""},
      {"８４８３", Status::Malformed, ""},
      {"8４", Status::Malformed, ""},
      {" 8483", Status::Malformed, ""},
      {"84 83", Status::Malformed, ""},
  };
  for (const Row& r : rows) {
    const velmora::typed::Reading got = velmora::typed::read(r.text);
    EXPECT_EQ(got.status, r.status) << r.text;
    if (r.status != Status::Complete) continue;
    const auto& m = got.move;
    // Squares are packed as file * 10 + rank, so 8483 reads back as "84 83 unsaid". Unsaid is kept
    // apart from stay because it leaves the question to the prompt.
    const std::string seen = m.drop ? "drop " + std::to_string(m.kind) + " " + std::to_string(m.toX * 10 + m.toY)
                                    : std::to_string(m.fromX * 10 + m.fromY) + " " +
                                          std::to_string(m.toX * 10 + m.toY) + " " +
                                          (m.promotion == Promotion::Promote ? "promote"
                                           : m.promotion == Promotion::Stay  ? "stay"
                                                                             : "unsaid");
    EXPECT_EQ(seen, r.move) << r.text;
  }
  // The way back from a five-digit code. A leading 0 marks a drop with the kind in the second
  // digit, so 04520 is kind 4 onto 52, "S52".
  for (const auto& [code, text] : std::vector<std::pair<const char*, const char*>>{
           {"28231", "2823+"}, {"84830", "8483"}, {"04520", "S52"}, {"06110", "R11"}, {"07990", "B99"}})
    EXPECT_EQ(velmora::typed::fromMoveCode(code, false), text) << code;
}

// What the board shows and holds, to see that a refused entry changed nothing.
std::string boardState(Keys& k) {
  const auto& a = k.am();
  // The bars keep neighbouring fields from running together, and a failed comparison shows which
  // one differs.
  std::string s = k.v->mainBoard().getNowCsv() + "|" + a.selectionXybn + "|" + std::to_string(a.komaSelectionFlg) +
                  "|" + std::to_string(a.progress) + "|" + std::to_string(a.tebanFlg) + "|";
  for (const auto& h : a.ansproHands) s += h + ",";
  return s + "|" + std::to_string(k.v->shogibanMc()->missCount);
}

TEST_F(Keys, RefusedEntriesAreShownAndChangeNothing) {
  // Work 1: the attacker's horse on 8四, a pawn on 8二 and a silver on 7三, the king
  // on 9二, nothing in hand. A refused entry stays, to be corrected.
  struct Row {
    const char* keys;
    const char* typedAfter;  // what the entry still holds
    const char* note;        // a part of the note shown
  };
  // Rows without Enter show the check made while typing: a character that cannot continue the text
  // is not taken, so "8483++" keeps "8483+" and "K" keeps nothing. Rows with Enter show the
  // refusal of the whole entry, which stays as typed.
  const std::vector<Row> rows = {
      {"'99 Enter", "99", "まだ指し手"},
      {"'G5 Enter", "G5", "まだ指し手"},
      {"'8483++", "8483+", "指し手の形ではありません"},
      {"'84", "84", ""},
      {"'84 Backspace", "8", ""},
      {"'K", "", "指し手の形ではありません"},
      {"'5553 Enter", "5553", "５五に攻め方の駒がありません"},
      {"'9291 Enter", "9291", "９二に攻め方の駒がありません"},
      {"'8486 Enter", "8486", "その駒は８六へ動けません"},
      {"'8483+ Enter", "8483+", "この手は成れません"},
      {"'G52 Enter", "G52", "持ち駒に金がありません"},
  };
  for (const Row& r : rows) {
    // Each row needs a new launch, since a refused entry stays and would run into the next row's
    // text.
    launch();
    t.sound.played.clear();
    keys("Enter");
    // Taken once the work is open, so that only the typed entry lies between the two snapshots.
    const std::string before = boardState(*this);
    keys(r.keys);
    EXPECT_EQ(boardState(*this), before) << r.keys;
    EXPECT_EQ(kp().typed(), r.typedAfter) << r.keys;
    EXPECT_NE(kp().note().find(r.note), std::string::npos) << r.keys << ": " << kp().note();
    // The entry is shown while it holds text or has a note to give: after "K" nothing is typed,
    // but the note keeps it up.
    EXPECT_TRUE(kp().entryMc()->visible() || (std::string(r.typedAfter).empty() && std::string(r.note).empty()))
        << r.keys;
    EXPECT_TRUE(t.sound.played.empty()) << r.keys;
  }
  // Full-width digits, as an input method commits them.
  launch();
  keys("Enter");
  const std::string before = boardState(*this);
  // Sent as one event, because keys() would split these characters into bytes.
  stage->keyDown(rt::Key::Other, "８４８３");
  EXPECT_NE(kp().note().find("指し手の形ではありません"), std::string::npos) << kp().note();
  EXPECT_EQ(kp().typed(), "");
  // Nothing is held, so there is no move to play, and the cursor stands on 55, where the attacker
  // has no piece to select.
  stage->keyDown(rt::Key::Enter);
  EXPECT_EQ(boardState(*this), before);
}

TEST_F(Keys, RefusedWhileTheDefenderIsToMove) {
  launch();
  // The tick after Enter is too short for the reply, so the defender is still to move.
  keys("Enter '8483 Enter");
  ASSERT_FALSE(am().tebanFlg);
  const std::string before = boardState(*this);
  // In the table above this entry was refused for the piece on its square. The note is another one
  // here, so the turn is judged first.
  keys("'9291 Enter");
  EXPECT_EQ(boardState(*this), before);
  EXPECT_NE(kp().note().find("いまは指せません"), std::string::npos);
}

// The attacker's move `code` made with the mouse: the piece, the square, the prompt's button.
void tapMove(shelltest::Shell& s, const std::string& code) {
  velmora::MainBoard& b = s.v->mainBoard();
  const velmora::KomaMc* piece = nullptr;
  if (code[0] == '0') {
    // A drop code names only a kind, so the forty pieces are searched for one of that kind in the
    // attacker's hand. It serves to find the spot to tap.
    for (int n = 40; n >= 1 && !piece; --n) {
      const velmora::KomaMc* k = b.koma(n);
      if (velmora::code::isInHand(k->xybn) && velmora::code::isSente(k->xybn) && k->komaKindNumber == code[1] - '0')
        piece = k;
    }
    // The spot's topmost piece is the one a tap reaches.
    piece = dynamic_cast<const velmora::KomaMc*>(s.stage->hitTest(rt::testing::centreOnStage(*piece)));
  } else {
    piece = b.getKoma(code[0] - '0', code[1] - '0');
  }
  // Stops on an empty square as well as on a hit that is not a piece. It leaves only this helper;
  // the caller's check of ansInfo then ends the test.
  ASSERT_NE(piece, nullptr) << code;
  s.tap(*piece);
  const rt::Point o = velmora::layout::squareOrigin(code[2] - '0', code[3] - '0');
  // Half a square in from the corner is its centre, clear of the neighbouring squares.
  rt::testing::tap(*s.stage, o.x + velmora::layout::kSquareW / 2, o.y + velmora::layout::kSquareH / 2);
  if (s.v->nariAlertMc()->displayFlg)
    s.tap(code[4] == '1' ? *s.v->nariAlertMc()->btnNari() : *s.v->nariAlertMc()->btnFuNari());
}

TEST(TypedFiftyWorks, EveryMainLineMoveTypedIsTheMoveTheMouseMakes) {
  int moves = 0;
  for (int w = 1; w <= 50; ++w) {
    KeyRun typedRun, mouseRun;
    // Both runs start alike, the mouse run entering its work by key too, so that only the way of
    // making moves differs. With w - 1 solves saved, work w is next.
    for (Keys* k : {&typedRun, &mouseRun}) {
      k->preloadCount(w - 1);
      k->launch();
      k->keys("Enter");
    }
    ASSERT_EQ(typedRun.v->shogibanMc()->nowWorkId, w);
    bool solved = false;
    // The limit of 40 rounds ends a work that is never solved, which the check after the loop
    // reports.
    for (int guard = 0; guard < 40 && !solved; ++guard) {
      const auto& a = mouseRun.am();
      // nowAnsKind counts the answer lines from 1, so 2 reads answerHand[1]. Until a line is
      // picked the first one is followed.
      const std::size_t line = a.nowAnsKind > 0 ? static_cast<std::size_t>(a.nowAnsKind - 1) : 0;
      const std::string move = a.answerHand.at(line).at(static_cast<std::size_t>(a.progress));
      ASSERT_EQ(move.size(), 5u) << "work " << w;
      // This must come before the move is made, since it looks at the piece still on its starting
      // square to decide on "=".
      const std::string text = typedRun.typedOf(move);
      typedRun.keys("'" + text + " Enter");
      tapMove(mouseRun, move);
      ++moves;
      ASSERT_EQ(mouseRun.am().ansInfo, move) << "work " << w << ": the mouse";
      ASSERT_EQ(typedRun.am().ansInfo, move) << "work " << w << ": typed " << text;
      // Compared before the clock runs on, so a difference belongs to the attacker's move and not
      // to the reply.
      ASSERT_EQ(boardState(typedRun), boardState(mouseRun)) << "work " << w << ": typed " << text;
      ASSERT_EQ(typedRun.t.sound.played, mouseRun.t.sound.played) << "work " << w << ": typed " << text;
      EXPECT_TRUE(typedRun.kp().note().empty()) << "work " << w << ": " << typedRun.kp().note();
      // The reply or the solve comes after 20 ticks, so 21 bring it in on both boards.
      for (Keys* k : {&typedRun, &mouseRun}) rt::testing::ticks(*k->stage, 21);
      ASSERT_EQ(boardState(typedRun), boardState(mouseRun)) << "work " << w << " after the reply";
      solved = typedRun.v->workBtnMc()->currentFrame() >= 3;
      ASSERT_EQ(solved, mouseRun.v->workBtnMc()->currentFrame() >= 3) << "work " << w;
    }
    EXPECT_TRUE(solved) << "work " << w;
    // gtest tears down only the fixture it creates for a test itself, so these two plain objects
    // need the call.
    typedRun.TearDown();
    mouseRun.TearDown();
  }
  std::printf("typed %d main-line moves of the fifty works\n", moves);
}

}  // namespace
}  // namespace keystest
