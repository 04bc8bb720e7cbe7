#pragma once
// The real main screen on a headless stage, with recording services.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "commentary/DescriptionMc.h"
#include "model/MainBoard.h"
#include "progress/ProgressMc.h"
#include "progress/SavedProgress.h"
#include "progress/WorklistMc.h"
#include "rt/testing/Doubles.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"

#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"
#include "solving/WorkSource.h"

namespace shelltest {

inline const std::string kCountStore = "trevallo_velmora4_answer_count";
inline const std::string kFlagStore = "trevallo_velmora4_graduation_flg";
inline const std::string kMissStore = "trevallo_velmora4_miss_count1";

struct Shell : ::testing::Test {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<velmora::Velmora> v;
  std::unique_ptr<rt::Stage> stage;
  int defaultBacks = 0;

  void TearDown() override {
    stage.reset();
    v.reset();
  }

  // A launch: the main screen and its children, the stage, the start-up steps.
  void launch(bool touch = false) {
    stage.reset();
    v.reset();  // the run before ends first, as the app would
    v = std::make_unique<velmora::Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    stage->setSupportsTouch(touch);
    stage->setDefaultBackAction([this] { ++defaultBacks; });
    v->start(*stage);
  }

  void preloadCount(int n) { t.stores.preload(kCountStore, "answer_count", std::to_string(n)); }
  void preloadGraduated() { t.stores.preload(kFlagStore, "graduation_flg", "1"); }

  void back() { stage->keyDown(rt::Key::Back); }
  void tap(const rt::Clip& c) { rt::testing::tapClip(*stage, c); }

  // The eight controls of the top menu, in the order the menu hides them.
  std::vector<rt::Clip*> topMenuControls() const {
    return {v->progressMc(),    v->btnAnswerMc(),  v->btnRuleMc(), v->btnAuthorMc(),
            v->btnWorkListMc(), v->graduationMc(), v->twitterMc(), v->quorvelMc()};
  }

  // Expectations for "the top menu is shown" after a return to it.
  void expectTopMenu(bool graduated, const std::string& where) const {
    EXPECT_EQ(v->progressMc()->x(), 19) << where;
    for (rt::Clip* b : {static_cast<rt::Clip*>(v->btnAnswerMc()), static_cast<rt::Clip*>(v->btnRuleMc()),
                        static_cast<rt::Clip*>(v->btnAuthorMc()), static_cast<rt::Clip*>(v->btnWorkListMc())})
      EXPECT_EQ(b->x(), 59) << where << " " << b->name();
    EXPECT_EQ(v->twitterMc()->x(), graduated ? 78 : 600) << where;
    EXPECT_EQ(v->quorvelMc()->x(), graduated ? 250 : 600) << where;
    EXPECT_EQ(v->graduationMc()->x(), 600) << where;  // never shown again after start-up
    for (rt::Clip* screen : {static_cast<rt::Clip*>(v->ruleMc()), static_cast<rt::Clip*>(v->authorMc()),
                             static_cast<rt::Clip*>(v->worklistMc()), static_cast<rt::Clip*>(v->descriptionMc())})
      EXPECT_EQ(screen->currentFrame(), 1) << where << " " << screen->name();
    EXPECT_EQ(v->shogibanMc()->currentFrame(), 1) << where;
    EXPECT_EQ(stage->keyListenerCount(), 0u) << where;
  }

  // Name, x, y, frame and visibility of every direct child, to compare states.
  using Snapshot = std::vector<std::tuple<std::string, double, double, int, bool>>;
  Snapshot snapshot() const {
    Snapshot out;
    for (const auto& c : v->children()) out.emplace_back(c->name(), c->x(), c->y(), c->currentFrame(), c->visible());
    return out;
  }
};

}  // namespace shelltest
