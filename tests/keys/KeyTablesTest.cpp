// The keyboard as a table: a key sequence on each screen and the clip state it
// reaches (focus, cursor, selection, frames, page), then a whole work played by
// keys alone, and the mouse and the keys taking turns.

#include <functional>

#include "KeyDriver.h"

namespace keystest {
namespace {

using velmora::KeyPlay;

// Sends key sequences to the headless main screen and checks the clip state each leaves behind.
// The table rows run in turn on one fixture: saved progress and recorded sounds are cleared, an
// optional setup preloads progress, launch() gives a fresh top menu, then the keys are sent and
// the row's expect looks at the result. The row's name is passed to expect, so a failure says
// which row it was. The later tests play a work through to its commentary and mix mouse taps with
// keys, launching again before each new situation.
struct Case {
  const char* name;
  std::function<void(Keys&)> setup;  // before launch: the saved progress
  const char* keys;
  std::function<void(Keys&, const std::string&)> expect;
};

// A work whose first wrong move has an explanation of its own: its number and that move.
std::pair<int, std::string> explainedMiss(const velmora::WorkSource& works) {
  // Works are searched in number order and the first match wins. A result of 0 means none was
  // found, and the caller asserts against it before using missWork - 1 as a saved count.
  for (int w = 1; w <= 50; ++w) {
    const velmora::WorkContent c = works.content(w);
    // The two lists run in parallel, entry i of the hints explaining entry i of the wrong moves.
    // The hint list may be shorter, hence the bound check before it is read. Five characters make
    // a full move code, so other entries are passed over.
    for (std::size_t i = 0; i < c.missAnswerCsv.size(); ++i)
      if (c.missAnswerCsv[i].size() == 5 && i < c.missHintCsv.size() && !c.missHintCsv[i].empty())
        return {w, c.missAnswerCsv[i]};
  }
  return {0, ""};
}

TEST_F(Keys, EachScreenByKeys) {
  const auto [missWork, missMove] = explainedMiss(*velmora::builtInWorks());
  ASSERT_GT(missWork, 0);
  const std::vector<Case> cases = {
      {"the top menu opens with the focus on 問題を解く, drawn once a key is used", nullptr, "",
       [](Keys& k, const std::string& w) {
         // An empty sequence sends no key and no tick, so this is the state straight from
         // launch(): a button already has the focus, but the ring is not drawn.
         EXPECT_EQ(k.focusName(), "btn_answer_mc") << w;
         EXPECT_FALSE(k.kp().focusMc()->visible()) << w;
       }},
      {"the focus ring stands around the focused button", nullptr, "Down Up",
       [](Keys& k, const std::string& w) {
         // Down and Up cancel out, leaving the first entry focused while the key use has brought
         // out the ring. Its corner lies 3 left of and 3 above 59, 294, that is at 56, 291.
         EXPECT_EQ(k.focusName(), "btn_answer_mc") << w;
         EXPECT_TRUE(k.kp().focusMc()->visible()) << w;
         EXPECT_NEAR(k.kp().focusMc()->x(), 59 - 3, 1e-9) << w;
         EXPECT_NEAR(k.kp().focusMc()->y(), 294 - 3, 1e-9) << w;
       }},
      {"Enter starts the next work", nullptr, "Enter",
       [](Keys& k, const std::string& w) {
         // With nothing saved the next work is number 1. The board's cursor takes over from the
         // focus ring, and just one of the two marks is drawn.
         EXPECT_EQ(k.v->shogibanMc()->currentFrame(), 2) << w;
         EXPECT_EQ(k.v->shogibanMc()->workIdTxt()->text(), "1") << w;
         EXPECT_TRUE(k.kp().cursorActive()) << w;
         EXPECT_TRUE(k.kp().cursorMc()->visible()) << w;
         EXPECT_FALSE(k.kp().focusMc()->visible()) << w;
         // File and rank packed into two digits: 5 * 10 + 5 = 55, the centre square, where the
         // cursor starts.
         EXPECT_EQ(k.kp().cursorFile() * 10 + k.kp().cursorRank(), 55) << w;
       }},
      {"Down walks down the menu", nullptr, "Down Down",
       [](Keys& k, const std::string& w) { EXPECT_EQ(k.focusName(), "btn_author_mc") << w; }},
      {"Space presses like Enter", nullptr, "Down Space",
       [](Keys& k, const std::string& w) { EXPECT_EQ(k.v->ruleMc()->currentFrame(), 2) << w; }},
      {"Up from the first entry reaches the sound switch, Enter steps it", nullptr, "Up Enter",
       [](Keys& k, const std::string& w) {
         // The stores were cleared, so the switch starts at its default level 2 and one step makes
         // it 3.
         EXPECT_EQ(k.focusName(), "sound_switch_mc") << w;
         EXPECT_EQ(k.v->soundSwitchMc()->level(), 3) << w;
       }},
      {"Tab and Shift+Tab go round the menu", nullptr, "BackTab BackTab",
       [](Keys& k, const std::string& w) { EXPECT_EQ(k.focusName(), "game_close_mc") << w; }},
      {"rules: the menu, then a section", nullptr, "Down Enter Down Down Enter",
       [](Keys& k, const std::string& w) {
         EXPECT_EQ(k.v->ruleMc()->currentFrame(), velmora::RuleMc::kTumePage) << w;
       }},
      {"rules: the page buttons by arrows", nullptr, "Down Enter Enter Tab Enter",
       [](Keys& k, const std::string& w) { EXPECT_EQ(k.v->ruleMc()->currentFrame(), 2) << w; }},
      {"the back key keeps its route", nullptr, "Down Enter Enter Back",
       [](Keys& k, const std::string& w) { k.expectTopMenu(false, w); }},
      {"work list: Page Down and Page Up", [](Keys& k) { k.preloadCount(12); }, "Down Down Down Enter PageDown",
       [](Keys& k, const std::string& w) {
         // Twelve saved solves are enough to give the list a second page.
         EXPECT_EQ(k.v->worklistMc()->page, 2) << w;
         EXPECT_EQ(k.focusName(), "btn_unit_mc") << w;
       }},
      {"work list: a row replays its work", [](Keys& k) { k.preloadCount(12); }, "Down Down Down Enter Down Enter",
       [](Keys& k, const std::string& w) {
         EXPECT_EQ(k.v->shogibanMc()->currentFrame(), 2) << w;
         // The list opens with the focus on its first row, so one Down reaches work 2. Starting
         // the next work from the menu would have given 13, and fromListFlg marks the difference.
         EXPECT_EQ(k.v->shogibanMc()->nowWorkId, 2) << w;
         EXPECT_TRUE(k.v->fromListFlg) << w;
       }},
      {"board: the arrows move the cursor (file 9 on the left)", nullptr, "Enter Left Left Up",
       [](Keys& k, const std::string& w) {
         // From 55, each Left raises the file and Up lowers the rank: 7 * 10 + 4 = 74. The drawn
         // cursor is compared too, so that it cannot drift from the logical one.
         EXPECT_EQ(k.kp().cursorFile() * 10 + k.kp().cursorRank(), 74) << w;
         EXPECT_NEAR(k.kp().cursorMc()->x(), velmora::layout::squareOrigin(7, 4).x, 1e-9) << w;
       }},
      {"board: the cursor stops at the edge", nullptr, "Enter Right Right Right Right Right Up Up Up Up Up",
       [](Keys& k, const std::string& w) { EXPECT_EQ(k.kp().cursorFile() * 10 + k.kp().cursorRank(), 11) << w; }},
      {"board: Enter selects the piece under the cursor", nullptr, "Enter Left Left Left Up Enter",
       [](Keys& k, const std::string& w) {
         // Three Left and one Up lead from 55 to 84. The selection's code begins with that square,
         // and the mark on 83, where this piece can go, turns to frame 2.
         EXPECT_TRUE(k.am().komaSelectionFlg) << w;
         EXPECT_EQ(k.am().selectionXybn, "8402") << w;
         EXPECT_EQ(k.v->shogibanMc()->ms(8, 3)->currentFrame(), 2) << w;
       }},
      {"board: a second Enter deselects, as a second tap does", nullptr, "Enter Left Left Left Up Enter Enter",
       [](Keys& k, const std::string& w) {
         EXPECT_FALSE(k.am().komaSelectionFlg) << w;
         // The selection mark is put away by parking it at x 600, so its position is what tells.
         EXPECT_EQ(k.v->selectionMc()->x(), 600) << w;
       }},
      {"board: select, move the cursor, Enter plays the move", nullptr, "Enter Left Left Left Up Enter Up Enter",
       [](Keys& k, const std::string& w) {
         // The code reads from 84, to 83, 0 for no promotion. tebanFlg is false because the turn
         // has passed and the single tick after Enter is too short for the reply.
         EXPECT_EQ(k.am().ansInfo, "84830") << w;
         EXPECT_FALSE(k.am().tebanFlg) << w;
       }},
      {"board: down past rank 9 onto the attacker's hand", [](Keys& k) { k.preloadCount(2); },
       "Enter Down Down Down Down Down Enter",
       [](Keys& k, const std::string& w) {
         // Four Downs go from rank 5 to rank 9 and the fifth enters the hand. A piece in hand has
         // no square, so the selection's code starts with 0 instead of a file.
         EXPECT_TRUE(k.kp().cursorInHand()) << w;
         EXPECT_EQ(k.am().selectionXybn, "0001") << w;
         EXPECT_EQ(k.v->shogibanMc()->ms(9, 4)->currentFrame(), 2) << w;
       }},
      {"board: Tab leaves the board for the buttons", nullptr, "Enter Tab",
       [](Keys& k, const std::string& w) {
         // Cursor and focus exclude each other: leaving the board switches the cursor off and
         // shows the ring on a button.
         EXPECT_FALSE(k.kp().cursorActive()) << w;
         EXPECT_EQ(k.focusName(), "btn_back_mc") << w;
         EXPECT_TRUE(k.kp().focusMc()->visible()) << w;
         EXPECT_FALSE(k.kp().cursorMc()->visible()) << w;
       }},
      {"board: Shift+Tab from the board to the last button, Tab back to the board", nullptr, "Enter BackTab Tab",
       [](Keys& k, const std::string& w) { EXPECT_TRUE(k.kp().cursorActive()) << w; }},
      {"promotion: typed without a suffix, the prompt asks; Y promotes", [](Keys& k) { k.preloadCount(1); },
       "Enter '7492 Enter 'y",
       [](Keys& k, const std::string& w) {
         // The last digit of the code carries the answer: 1 for promoted, where a declined move
         // would end in 0.
         EXPECT_FALSE(k.v->nariAlertMc()->displayFlg) << w;
         EXPECT_EQ(k.am().ansInfo, "74921") << w;
       }},
      {"promotion: the focus starts on 成る, Right and Enter decline", [](Keys& k) { k.preloadCount(1); },
       "Enter '7492 Enter Right Enter",
       [](Keys& k, const std::string& w) {
         // The bishop unpromoted on 9二 gives no check: taken back.
         EXPECT_EQ(k.t.sound.played.back(), rt::SoundCue::NotCheck) << w;
         // The move is taken back but still counts as a miss.
         EXPECT_EQ(k.v->shogibanMc()->missCount, 1) << w;
       }},
      {"promotion: the prompt holds the keys while it is up", [](Keys& k) { k.preloadCount(1); },
       "Enter '7492 Enter Right",
       [](Keys& k, const std::string& w) {
         // Until the prompt is answered the move is not made, so no hand has been recorded yet.
         // Right only moved the focus to the decline button.
         EXPECT_TRUE(k.v->nariAlertMc()->displayFlg) << w;
         EXPECT_EQ(k.focusName(), "btn_funari_mc") << w;
         EXPECT_TRUE(k.am().ansproHands.empty()) << w;
       }},
      {"promotion: the cancel button by Down", [](Keys& k) { k.preloadCount(1); }, "Enter '7492 Enter Down Enter",
       [](Keys& k, const std::string& w) {
         // Cancelling drops the move altogether: it is still the attacker's turn at ply 0.
         EXPECT_FALSE(k.v->nariAlertMc()->displayFlg) << w;
         EXPECT_TRUE(k.am().tebanFlg) << w;
         EXPECT_TRUE(k.am().ansproHands.empty()) << w;
         EXPECT_EQ(k.am().progress, 0) << w;
       }},
  };
  // Clearing comes first, or a row would inherit what an earlier one saved, such as the sound
  // level stepped by "Up Enter". Setup must follow the clearing, which would wipe its progress,
  // and come before launch().
  for (const Case& c : cases) {
    t.stores.values.clear();
    t.sound.played.clear();
    if (c.setup) c.setup(*this);
    launch();
    keys(c.keys);
    c.expect(*this, c.name);
  }

  // The explanation panel: its own buttons only, Close first.
  t.stores.values.clear();
  // One solve fewer than the work's number makes it the next work, the one Enter opens.
  preloadCount(missWork - 1);
  launch();
  // Passing false leaves out the "=", so an unpromoted move is typed bare, 84830 as 8483. A
  // promoted one still gets its "+" from the last digit.
  keys("Enter '" + velmora::typed::fromMoveCode(missMove, false) + " Enter");
  ASSERT_GE(v->unCollectDesMc()->currentFrame(), 2) << "work " << missWork << " move " << missMove;
  EXPECT_EQ(t.sound.played.back(), rt::SoundCue::WrongCheck);
  EXPECT_EQ(focusName(), "description_close_mc");
  keys("Right");
  EXPECT_EQ(focusName(), "btn_retry_mc");
  // Tab stays among the panel's own buttons. Enter then closes it, which is frame 1, and the wrong
  // move is gone from the board's record.
  keys("Tab Tab Enter");
  EXPECT_EQ(v->unCollectDesMc()->currentFrame(), 1);
  EXPECT_TRUE(am().tebanFlg);
  EXPECT_TRUE(am().ansproHands.empty());
}

TEST_F(Keys, ThePromptAnswersInputMethodText) {
  preloadCount(1);
  launch();
  keys("Enter '7492 Enter");
  ASSERT_TRUE(v->nariAlertMc()->displayFlg);
  // An input method commits a whole string in one key event. It goes to the stage directly because
  // keys() would cut it into single bytes.
  stage->keyDown(rt::Key::Other, "不成");
  EXPECT_FALSE(v->nariAlertMc()->displayFlg);
  EXPECT_EQ(t.sound.played.back(), rt::SoundCue::NotCheck) << "declined, no check, taken back";
}

TEST_F(Keys, WorkOneFromTheTopMenuToItsCommentaryByKeysAlone) {
  launch();
  keys("Enter");
  ASSERT_EQ(typeMainLine(), "");
  EXPECT_EQ(v->workBtnMc()->currentFrame(), 3);
  // The solve has been saved, as text, by the time the button bar shows it.
  EXPECT_EQ(t.stores.value(shelltest::kCountStore, "answer_count"), "1");
  // The commentary button: the second control of the bar.
  keys("Tab Tab");
  ASSERT_EQ(focusName(), "btn_description_mc");
  keys("Enter");
  velmora::DescriptionMc& d = *v->descriptionMc();
  ASSERT_TRUE(d.isShown());
  const int n = d.pageCount();
  // With three pages or more, page 2 is not the last, so the steps below can tell a single turn
  // from a jump to the end.
  ASSERT_GE(n, 3);
  EXPECT_EQ(focusName(), "page_next_mc");
  // One continuous walk, each key starting from the page the one before it left. Right on page n
  // and Left on page 1 stay put, and Enter turns forward because the focus is on the next button.
  const std::vector<std::pair<const char*, int>> pages = {{"Right", 2}, {"End", n},      {"Right", n},  {"Home", 1},
                                                          {"Left", 1},  {"PageDown", 2}, {"PageUp", 1}, {"Enter", 2}};
  for (const auto& [key, page] : pages) {
    keys(key);
    EXPECT_EQ(d.page, page) << key;
  }
  keys("Back");
  expectTopMenu(false, "back from the commentary");
}

TEST_F(Keys, TheMouseAndTheKeysTakeTurns) {
  launch();
  keys("Enter");
  EXPECT_TRUE(kp().cursorMc()->visible());
  // A piece picked by the mouse brings the cursor; the keys go on from there.
  tap(*v->mainBoard().getKoma(8, 4));
  EXPECT_FALSE(kp().cursorMc()->visible()) << "the mouse took over: no cursor drawn";
  EXPECT_EQ(kp().cursorFile() * 10 + kp().cursorRank(), 84);
  // The tap has already selected the piece, so no first Enter is needed: Up goes from 84 to 83 and
  // Enter plays it there.
  keys("Up Enter");
  EXPECT_EQ(am().ansInfo, "84830");

  // A half-typed move goes with the board: back to the menu by the mouse.
  launch();
  // Without Enter the two digits stay in the entry as an unfinished move.
  keys("Enter '84");
  EXPECT_EQ(kp().typed(), "84");
  EXPECT_TRUE(kp().entryMc()->visible());
  tap(*v->workBtnMc()->btnBack());
  EXPECT_EQ(kp().typed(), "");
  EXPECT_FALSE(kp().entryMc()->visible());
  EXPECT_EQ(focusName(), "btn_answer_mc");

  // A focus left on a screen the mouse has left is not pressed: the next screen's own is.
  // (The switch stands on the top menu only: none on the list, from the tap on.)
  launch();
  keys("Down");
  ASSERT_EQ(focusName(), "btn_rule_mc");
  tap(*v->btnWorkListMc());
  EXPECT_EQ(v->soundSwitchMc()->x(), 600);
  EXPECT_FALSE(kp().focusMc()->visible());
  keys("Enter");
  // Frame 2 would mean that the old focus on btn_rule_mc had been pressed.
  EXPECT_EQ(v->ruleMc()->currentFrame(), 1);
  EXPECT_TRUE(v->worklistMc()->isShown());

  // A selection made by keys is undone by a mouse tap on the same piece.
  launch();
  keys("Enter Left Left Left Up Enter");
  ASSERT_TRUE(am().komaSelectionFlg);
  // Mouse and keys work on the same selection in the answer manager, so either can undo what the
  // other began.
  tap(*v->mainBoard().getKoma(8, 4));
  EXPECT_FALSE(am().komaSelectionFlg);
}

}  // namespace
}  // namespace keystest
