// The work list on the real main screen: locks, pages, replays and commentary.

#include "ShellFixture.h"

using namespace velmora;
using shelltest::Shell;

namespace {

struct Worklist : Shell {
  WorklistMc* list() { return v->worklistMc(); }
  void openList() { tap(*v->btnWorkListMc()); }
  // Unlocked state of the ten rows of the page shown, as "1" and "0".
  std::string locks() {
    std::string out;
    // Frame 2 of a row's ansflgMc is its unlocked state.
    for (int i = 1; i <= 10; ++i) out += list()->unit(i)->ansflgMc()->currentFrame() == 2 ? '1' : '0';
    return out;
  }
};

}  // namespace

// A row is open when its work number is at most the saved count, or when the flag is set whatever
// the count. Count 12 opens page 1 and the first two rows of page 2; the flag with count 3 opens
// all fifty.
TEST_F(Worklist, RowsUnlockByTheSavedCountOrTheFlag) {
  struct Case {
    const char* name;
    std::optional<int> count;
    bool graduated;
    std::vector<std::string> pages;  // locks of pages 1..5
  };
  const std::string all(10, '1'), none(10, '0');
  const Case cases[] = {
      {"fresh install", std::nullopt, false, {none, none, none, none, none}},
      {"count 12", 12, false, {all, "1100000000", none, none, none}},
      {"count 50", 50, false, {all, all, all, all, all}},
      {"graduated with count 3", 3, true, {all, all, all, all, all}},
  };
  for (const auto& c : cases) {
    t.stores.values.clear();
    if (c.count) preloadCount(*c.count);
    if (c.graduated) preloadGraduated();
    launch();
    openList();
    // Each round checks a page and then taps on to the next; page 3, for example, must run from
    // work 21 to work 30. The tap after page 5 has nowhere to go, and the next case begins with a
    // new launch.
    for (int p = 1; p <= 5; ++p) {
      EXPECT_EQ(list()->page, p) << c.name;
      EXPECT_EQ(locks(), c.pages[static_cast<std::size_t>(p - 1)]) << c.name << " page " << p;
      EXPECT_EQ(list()->unit(1)->workidTxt()->text(), std::to_string((p - 1) * 10 + 1)) << c.name;
      EXPECT_EQ(list()->unit(10)->workId, p * 10) << c.name;
      tap(*list()->btnListNextMc());
    }
  }
}

TEST_F(Worklist, PageButtonsClampAndTheListReopensOnPageOne) {
  launch();
  openList();
  // A page button goes to frame 2 when there is no further page in its direction.
  EXPECT_EQ(list()->btnListBackMc()->currentFrame(), 2);
  EXPECT_EQ(list()->btnListNextMc()->currentFrame(), 1);
  tap(*list()->btnListBackMc());  // on frame 2 it still reacts, and keeps page 1
  EXPECT_EQ(list()->page, 1);
  // Four taps reach page 5 from page 1; the other three check that the page does not run past it.
  for (int i = 0; i < 7; ++i) tap(*list()->btnListNextMc());
  EXPECT_EQ(list()->page, 5);
  EXPECT_EQ(list()->unit(1)->workId, 41);
  EXPECT_EQ(list()->btnListNextMc()->currentFrame(), 2);
  EXPECT_EQ(list()->btnListBackMc()->currentFrame(), 1);
  tap(*list()->btnListBackMc());
  EXPECT_EQ(list()->page, 4);
  tap(*list()->child("btn_back_for_menu_mc"));
  expectTopMenu(false, "list back button");
  openList();
  EXPECT_EQ(list()->page, 1);
  EXPECT_EQ(list()->unit(1)->workId, 1);
}

TEST_F(Worklist, LockedRowsIgnoreTaps) {
  // With two works solved, row 3 is the first locked one, right at the boundary. Both of its
  // buttons are tried, the replay and the commentary.
  preloadCount(2);
  launch();
  openList();
  tap(*list()->unit(3)->child("btn_unit_mc"));
  tap(*list()->unit(3)->ansflgMc()->child("btn_deswork_mc"));
  EXPECT_EQ(list()->currentFrame(), 2);
  EXPECT_EQ(v->descriptionMc()->currentFrame(), 1);
  EXPECT_EQ(v->shogibanMc()->currentFrame(), 1);
}

TEST_F(Worklist, UnlockedRowReplaysItsWorkOnTheBoard) {
  preloadCount(12);
  launch();
  openList();
  tap(*list()->unit(7)->child("btn_unit_mc"));
  EXPECT_EQ(v->shogibanMc()->currentFrame(), 2);
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 7);
  EXPECT_TRUE(v->fromListFlg);
  EXPECT_EQ(list()->currentFrame(), 1);
  // The list's key listener stays until the next clearing.
  EXPECT_EQ(stage->keyListenerCount(), 2u);
}

TEST_F(Worklist, CommentaryOfAnUnlockedRowOpensOverTheList) {
  preloadCount(12);
  launch();
  openList();
  tap(*list()->btnListNextMc());
  // Row 2 of page 2 is work 10 + 2 = 12, the last one a count of 12 unlocks.
  tap(*list()->unit(2)->ansflgMc()->child("btn_deswork_mc"));  // work 12
  EXPECT_EQ(v->descriptionMc()->currentFrame(), 2);
  // The work is selected on the board clip although its frame stays at 1.
  EXPECT_EQ(v->shogibanMc()->nowWorkId, 12);
  EXPECT_EQ(v->shogibanMc()->currentFrame(), 1);  // the board stays hidden
  EXPECT_EQ(list()->currentFrame(), 2);
  v->descriptionMc()->onDescriptionClose();
  // Closing the commentary keeps page 2, unlike opening the list from the menu, which goes back to
  // page 1.
  EXPECT_EQ(list()->page, 2);  // uncovered on the same page
  EXPECT_EQ(list()->currentFrame(), 2);
}

TEST_F(Worklist, RowsShowTheTitlesOfTheContent) {
  std::vector<WorkContent> works;
  for (int i = 1; i <= 50; ++i)
    works.push_back(WorkContent{WorkRecord{"作品" + std::to_string(i), "", "", 1, 1, {}}, {}, {}, {}, {}, {}, {}});
  // Every title carries its own number, so a row that ignored the page would show the title of
  // work 3 instead of 13.
  TableWorkSource table(std::move(works));
  launch();
  v->setWorkSource(&table);
  openList();
  tap(*list()->btnListNextMc());
  EXPECT_EQ(list()->unit(3)->titleTxt()->text(), "作品13");
}
