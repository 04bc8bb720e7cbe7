/*
 * Presses keys on a stage and checks which listeners hear them, in what order, and whether the
 * default back action follows. The first test lets a handler change the listener list in the
 * middle of a press. The second runs a table over key, listener, preventDefault and default
 * action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/Stage.h"

namespace {

using rt::Key;
using rt::KeyEvent;

struct Keys : ::testing::Test {
  rt::Clip root{"root", "Root"};
  // Built from the address of root, so root must be declared first; it is then also destroyed
  // after the stage.
  rt::Stage stage{&root};
  std::vector<std::string> log;
  // The values are not used: the address of each int is the owner under which a listener is added
  // and removed.
  int board = 0, commentary = 0, list = 0;
};

TEST_F(Keys, OrderRemovalDuringPressAndDoubleRegistration) {
  // The board's handler clears every screen, removing all listeners, the commentary's too;
  // the commentary still hears this press.
  stage.addKeyListener(&board, [&](KeyEvent& e) {
    log.push_back("board");
    e.preventDefault();
    stage.removeKeyListener(&board);
    stage.removeKeyListener(&commentary);
    stage.addKeyListener(&list, [&](KeyEvent&) { log.push_back("list"); });  // next press only
  });
  stage.addKeyListener(&commentary, [&](KeyEvent&) { log.push_back("commentary"); });
  // This owner is already registered, so nothing is added: the count stays 2 and "board twice"
  // must not appear.
  stage.addKeyListener(&board, [&](KeyEvent&) { log.push_back("board twice"); });
  EXPECT_EQ(stage.keyListenerCount(), 2u);

  stage.keyDown(Key::Back);
  EXPECT_EQ(log, (std::vector<std::string>{"board", "commentary"}));
  EXPECT_EQ(stage.keyListenerCount(), 1u);

  log.clear();
  stage.keyDown(Key::Back);
  EXPECT_EQ(log, (std::vector<std::string>{"list"}));
}

TEST_F(Keys, SuppressionAndDefaultBackAction) {
  struct Case {
    const char* name;
    Key key;
    bool listener, suppress, defaultSet;
    bool defaultRuns;
  };
  const std::vector<Case> cases = {
      {"no listener, back: default", Key::Back, false, false, true, true},
      {"listener suppresses back", Key::Back, true, true, true, false},
      {"listener lets back pass", Key::Back, true, false, true, true},
      {"other key has no default", Key::Other, true, false, true, false},
      {"other key, no listener", Key::Other, false, false, true, false},
      {"no default set: nothing", Key::Back, false, false, false, false},
  };
  for (const auto& c : cases) {
    // A new stage for each case keeps listeners and the default action from leaking into the next
    // one.
    rt::Stage s(&root);
    bool ran = false;
    Key heard = Key::Back;
    int owner = 0;
    if (c.defaultSet) s.setDefaultBackAction([&] { ran = true; });
    if (c.listener)
      s.addKeyListener(&owner, [&](KeyEvent& e) {
        heard = e.key;
        if (c.suppress) e.preventDefault();
      });
    s.keyDown(c.key);
    EXPECT_EQ(ran, c.defaultRuns) << c.name;
    if (c.listener) {
      EXPECT_EQ(heard, c.key) << c.name;
    }
  }
}

}  // namespace
