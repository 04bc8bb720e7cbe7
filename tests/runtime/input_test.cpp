#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rt/Stage.h"
#include "rt/testing/Doubles.h"

namespace {

using rt::Clip;
using rt::InputMode;
using rt::PointerEvent;
using rt::Stage;
using rt::testing::tap;

// A board with a highlight square inside it, a piece on the board, a ring cursor above
// the piece, and a button elsewhere. Every handler appends to `log`.
struct Scene : ::testing::Test {
  Clip root{"root", "Root"};
  Stage stage{&root};
  std::vector<std::string> log;
  Clip* board = nullptr;
  Clip* highlight = nullptr;
  Clip* piece = nullptr;
  Clip* cursor = nullptr;
  Clip* button = nullptr;

  void SetUp() override {
    board = root.add<Clip>("shogiban_mc", "ShogibanMc");
    board->setPos(20, 100);
    board->setSize(440, 440);
    highlight = board->add<Clip>("ms55", "Masu");
    highlight->setPos(200, 200);
    highlight->setSize(40, 40);
    piece = root.add<Clip>("km1", "KomaMc");
    piece->setPos(100, 200);
    piece->setSize(40, 40);
    cursor = root.add<Clip>("cursor_mc", "CursorMc");
    cursor->setPos(100, 200);
    cursor->setSize(40, 40);
    // A ring 6 units thick: its centre lets taps through.
    cursor->setHitShape([](rt::Point p) {
      const bool inBox = p.x >= 0 && p.x < 40 && p.y >= 0 && p.y < 40;
      const bool inHole = p.x >= 6 && p.x < 34 && p.y >= 6 && p.y < 34;
      return inBox && !inHole;
    });
    button = root.add<Clip>("btn_mc", "BtnMc");
    button->setPos(300, 700);
    button->setSize(100, 50);
    for (Clip* c : {board, highlight, piece, cursor, button}) listen(c);
    highlight->setPressHandler({});  // the highlight itself has none: taps bubble to the board
  }
  void listen(Clip* c) {
    c->setPressHandler([this, c](PointerEvent& e) { log.push_back("press " + c->name() + " on " + of(e)); });
    c->setClickHandler([this, c](PointerEvent& e) { log.push_back("click " + c->name() + " on " + of(e)); });
  }
  static std::string of(const PointerEvent& e) { return e.target ? e.target->name() : "gone"; }
};

using Input = Scene;

TEST_F(Input, HitTestingTable) {
  struct Case {
    const char* name;
    rt::Point at;
    const char* want;  // "" for nothing
  };
  const std::vector<Case> cases = {
      {"highlight inside the board is the deepest", {230, 310}, "ms55"},
      {"board elsewhere", {30, 110}, "shogiban_mc"},
      {"ring edge is the cursor", {102, 220}, "cursor_mc"},
      {"ring centre passes to the piece", {120, 220}, "km1"},
      {"button", {350, 720}, "btn_mc"},
      {"empty stage", {10, 780}, ""},
      {"outside the stage, right", {480, 300}, ""},
      {"outside the stage, below", {350, 810}, ""},
      {"outside the stage, negative", {-1, 300}, ""},
  };
  for (const auto& c : cases) {
    Clip* hit = stage.hitTest(c.at);
    EXPECT_EQ(hit ? hit->name() : std::string(), c.want) << c.name;
  }
}

TEST_F(Input, InvisibleDisabledAndGroupedClips) {
  button->setVisible(false);
  EXPECT_EQ(stage.hitTest({350, 720}), nullptr);
  button->setVisible(true);
  button->setMouseEnabled(false);
  EXPECT_EQ(stage.hitTest({350, 720}), nullptr);

  board->setMouseChildren(false);
  EXPECT_EQ(stage.hitTest({230, 310}), board);
  board->setMouseChildren(true);
  highlight->setMouseEnabled(false);
  EXPECT_EQ(stage.hitTest({230, 310}), board);

  // A rotated, scaled clip is hit where it is drawn.
  button->setMouseEnabled(true);
  button->setPos(300, 600);
  button->setRotation(90);
  button->setScale(0.5, 0.5);  // now covers x 275..300, y 600..650
  EXPECT_EQ(stage.hitTest({290, 640}), button);
  EXPECT_EQ(stage.hitTest({310, 610}), nullptr);

  // A clip with no handler of its own or above does not take input.
  Clip* deco = root.add<Clip>("deco", "Deco");
  deco->setPos(0, 700);
  deco->setSize(480, 110);
  EXPECT_EQ(stage.hitTest({290, 640}), button);
  EXPECT_EQ(stage.hitTest({10, 780}), nullptr);
}

TEST_F(Input, PressBubblesFromHighlightToBoardAndStops) {
  stage.mouseDown({230, 310});
  EXPECT_EQ(log, (std::vector<std::string>{"press shogiban_mc on ms55"}));

  log.clear();
  Clip* mark = highlight->add<Clip>("mark", "Mark");
  mark->setSize(10, 10);
  mark->setPressHandler([this](PointerEvent& e) {
    log.push_back("press mark, local " + std::to_string(static_cast<int>(e.localTo(*e.current).x)));
    e.stopPropagation();
  });
  stage.mouseDown({225, 305});
  EXPECT_EQ(log, (std::vector<std::string>{"press mark, local 5"}));
}

TEST_F(Input, PressAndClickByInputMode) {
  struct Case {
    const char* name;
    InputMode mode;
    bool touch;  // the source of the events
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"mouse mode, mouse", InputMode::Mouse, false, {"press btn_mc on btn_mc", "click btn_mc on btn_mc"}},
      {"mouse mode, touch ignored", InputMode::Mouse, true, {}},
      {"touch mode, touch", InputMode::TouchPoint, true, {"press btn_mc on btn_mc", "click btn_mc on btn_mc"}},
      {"touch mode, mouse ignored", InputMode::TouchPoint, false, {}},
  };
  for (const auto& c : cases) {
    log.clear();
    stage.setInputMode(c.mode);
    if (c.touch) {
      stage.touchBegin(3, {350, 720});
      stage.touchEnd(3, {350, 720});
    } else {
      stage.mouseDown({350, 720});
      stage.mouseUp({350, 720});
    }
    EXPECT_EQ(log, c.want) << c.name;
  }
}

TEST_F(Input, ClickNeedsPressAndReleaseOnTheSameClip) {
  struct Case {
    const char* name;
    rt::Point down, up;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"same clip", {350, 720}, {390, 740}, {"press btn_mc on btn_mc", "click btn_mc on btn_mc"}},
      {"released elsewhere", {350, 720}, {10, 780}, {"press btn_mc on btn_mc"}},
      {"released on another clip", {350, 720}, {230, 310}, {"press btn_mc on btn_mc"}},
      {"pressed on nothing", {10, 780}, {350, 720}, {}},
      {"cursor click bubbles",
       {102, 220},
       {102, 221},
       {"press cursor_mc on cursor_mc", "click cursor_mc on cursor_mc"}},
      {"child click bubbles to the board",
       {230, 310},
       {231, 311},
       {"press shogiban_mc on ms55", "click ms55 on ms55", "click shogiban_mc on ms55"}},
  };
  for (const auto& c : cases) {
    log.clear();
    stage.mouseDown(c.down);
    stage.mouseUp(c.up);
    EXPECT_EQ(log, c.want) << c.name;
  }
  log.clear();
  stage.mouseUp({350, 720});  // a release without a press
  EXPECT_TRUE(log.empty());
}

TEST_F(Input, OnlyTheFirstFingerCountsUntilItLifts) {
  stage.setInputMode(InputMode::TouchPoint);
  stage.touchBegin(1, {350, 720});
  stage.touchBegin(2, {230, 310});  // second finger: nothing
  stage.touchEnd(2, {230, 310});
  stage.touchBegin(3, {120, 220});
  stage.touchEnd(1, {350, 720});
  stage.touchEnd(3, {120, 220});
  stage.touchBegin(2, {120, 220});  // the first finger has lifted: this one counts
  EXPECT_EQ(log, (std::vector<std::string>{"press btn_mc on btn_mc", "click btn_mc on btn_mc", "press km1 on km1"}));
}

TEST_F(Input, TapsOutsideTheStageOrOnNothingDoNothing) {
  for (InputMode mode : {InputMode::Mouse, InputMode::TouchPoint}) {
    stage.setInputMode(mode);
    for (rt::Point p :
         {rt::Point{-10, 720}, rt::Point{500, 720}, rt::Point{350, 900}, rt::Point{350, -1}, rt::Point{10, 780}}) {
      tap(stage, p.x, p.y);
    }
  }
  EXPECT_TRUE(log.empty());
  // A finger outside the stage does not hold the stage: the next finger still counts.
  stage.touchBegin(7, {600, 100});
  stage.touchBegin(8, {350, 720});
  EXPECT_EQ(log, (std::vector<std::string>{"press btn_mc on btn_mc"}));
}

TEST_F(Input, HandlersThatRemoveClipsMidDispatch) {
  // The highlight's press deletes the highlight itself, then the board's handler runs
  // on a live ancestor; the release finds no pressed clip.
  highlight->setPressHandler([this](PointerEvent&) {
    log.push_back("highlight gone");
    board->removeChild(highlight);
  });
  tap(stage, 230, 310);
  EXPECT_EQ(log, (std::vector<std::string>{"highlight gone", "press shogiban_mc on gone"}));

  // A press that deletes its whole path: nothing above runs, and nothing crashes.
  log.clear();
  piece->setPressHandler([this](PointerEvent&) {
    log.push_back("piece press");
    root.removeChild(piece);
  });
  piece->setClickHandler([this](PointerEvent&) { log.push_back("must not click"); });
  tap(stage, 120, 220);
  EXPECT_EQ(log, (std::vector<std::string>{"piece press"}));

  // A child handler that deletes its ancestor: the ancestor's handler must not run.
  log.clear();
  Clip* inner = board->add<Clip>("inner", "Inner");
  inner->setPos(0, 0);
  inner->setSize(20, 20);
  inner->setPressHandler([this](PointerEvent&) {
    log.push_back("inner");
    root.removeChild(board);
  });
  tap(stage, 25, 105);
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));

  // A press that hides the clip: the release on the same spot is no click.
  log.clear();
  button->setPressHandler([this](PointerEvent&) { button->setVisible(false); });
  tap(stage, 350, 720);
  EXPECT_TRUE(log.empty());

  // A handler removes the pressed clip but keeps it alive: it is off the stage, no click.
  log.clear();
  std::unique_ptr<Clip> kept;
  Clip* other = root.add<Clip>("other", "Other");
  other->setSize(50, 50);
  other->setPressHandler([&](PointerEvent&) { kept = root.removeChild(other); });
  other->setClickHandler([&](PointerEvent&) { log.push_back("must not click"); });
  tap(stage, 10, 10);
  EXPECT_TRUE(log.empty());
  ASSERT_NE(kept, nullptr);

  // A handler that replaces itself while it runs.
  Clip* self = root.add<Clip>("self", "Self");
  self->setPos(0, 60);
  self->setSize(50, 30);
  int calls = 0;
  self->setPressHandler([&](PointerEvent&) {
    ++calls;
    self->setPressHandler([&](PointerEvent&) { calls += 10; });
  });
  tap(stage, 10, 70);
  tap(stage, 10, 70);
  EXPECT_EQ(calls, 11);
}

}  // namespace
