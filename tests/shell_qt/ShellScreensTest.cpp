/*
 * Starts Velmora on a stage with test services, opens its screens and checks them both as pixels
 * and as clip geometry. Stored values a test needs are put in place before launch(); render() then
 * draws the current state to an image, whose regions are measured by brightness spread or by
 * counting coloured pixels. Layout is checked apart from the image, by walking the clip tree for
 * drawn clips that meet the exit button's box. The last test points the services at file-backed
 * stores and relaunches, so those stores must stay alive as long as the app built on them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "../common/StageShot.h"
#include "progress/ProgressMc.h"
#include "progress/ProgressRules.h"
#include "progress/SavedProgress.h"
#include "progress/WorklistMc.h"
#include "rt/testing/Doubles.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "vqt/Art.h"
#include "vqt/Services.h"

#include "solving/ShogibanMc.h"
#include "solving/WorkSource.h"
#include "vqt/BoardArt.h"

#include <QTemporaryDir>
#include <fstream>

using namespace velmora;

namespace {

struct Screens : ::testing::Test {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<Velmora> v;
  std::unique_ptr<rt::Stage> stage;

  // Can be called again within a test. The stage holds a raw pointer to the app, so the old stage
  // goes first, then the old app; TearDown keeps the same order.
  void launch() {
    stage.reset();
    v.reset();
    v = std::make_unique<Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
  }
  void TearDown() override {
    stage.reset();
    v.reset();
  }

  QImage render(const char* name) { return velmora::testing::stageShot(*v, QString::fromUtf8(name)); }
};

// Spread of brightness inside a rectangle: a plain fill gives 0, a drawn
// label several tens.
double spread(const QImage& img, QRect r) {
  double sum = 0, sq = 0;
  int n = 0;
  // QRect's right() and bottom() are the last pixels inside it, hence <=. The rectangle must lie
  // within the image.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      double l = qGray(img.pixel(x, y));
      sum += l;
      sq += l * l;
      ++n;
    }
  double mean = sum / n;
  // Standard deviation: half the pixels at 0 and half at 100 give a mean of 50 and a mean square
  // of 5000, so sqrt(2500) = 50. The max() stops rounding on a flat fill from passing a tiny
  // negative to sqrt.
  return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

int countPixels(const QImage& img, QRect r, bool (*pred)(QColor)) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += pred(QColor(img.pixel(x, y)));
  return n;
}

// Blue has two limits: at red 200 it must be below 130, and only from red 220 up does the limit of
// 150 decide. White and grey fail because their channels are equal.
bool isGold(QColor c) { return c.red() > 190 && c.green() > 140 && c.blue() < 150 && c.red() > c.blue() + 70; }
bool isSealRed(QColor c) { return c.red() > 170 && c.green() < 90 && c.blue() < 80; }

// Maps only the top left corner; the size is the clip's own, unscaled, and fractions are cut off.
// onStageF maps both corners and suits exact edge comparisons.
QRect onStage(const rt::Clip& c) {
  rt::Point tl = c.localToStage({c.box().x, c.box().y});
  return QRect(static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(c.box().w),
               static_cast<int>(c.box().h));
}

QRectF onStageF(const rt::Clip& c) {
  const rt::Point tl = c.localToStage({c.box().x, c.box().y});
  const rt::Point br = c.localToStage({c.box().x + c.box().w, c.box().y + c.box().h});
  // normalized() keeps width and height positive if a mirrored clip swaps the corners.
  return QRectF(QPointF(tl.x, tl.y), QPointF(br.x, br.y)).normalized();
}

// Names of the shown, drawn clips whose boxes meet `exit`'s box: everything
// with its own artwork, except whole-screen backdrops and `exit` itself.
void overlapping(const rt::Clip& c, const rt::Clip& exit, std::vector<std::string>& out) {
  // Returning here skips the whole subtree: children of a hidden or fully transparent clip are not
  // drawn either, and the exit button's own children must not count against it.
  if (!c.visible() || !(c.alpha() > 0) || &c == &exit) return;
  const QRectF r = onStageF(c);
  const bool backdrop = r.width() >= 480 && r.height() >= 600;
  // A backdrop or a clip without artwork is not listed itself, but its children are still visited
  // below. Boxes that merely share an edge do not intersect.
  if (!backdrop && !r.isEmpty() && vqt::findArt(c.className()) && r.intersects(onStageF(exit)))
    out.push_back(c.name() + " (" + c.className() + ")");
  for (const auto& ch : c.children()) overlapping(*ch, exit, out);
}

}  // namespace

TEST_F(Screens, TopMenuShowsTitleCounterAndFourLabelledButtons) {
  t.stores.preload("trevallo_velmora4_answer_count", "answer_count", "12");
  launch();
  QImage img = render("top_menu");
  EXPECT_GT(countPixels(img, QRect(130, 80, 220, 100), isGold), 800) << "the title in gold";
  // The casts give the list a single element type. Trimming each box before measuring keeps the
  // button's edges out of the result, so the spread comes from the label area.
  for (rt::Clip* b : {static_cast<rt::Clip*>(v->btnAnswerMc()), static_cast<rt::Clip*>(v->btnRuleMc()),
                      static_cast<rt::Clip*>(v->btnAuthorMc()), static_cast<rt::Clip*>(v->btnWorkListMc())})
    EXPECT_GT(spread(img, onStage(*b).adjusted(60, 10, -40, -10)), 25) << b->name() << ": label drawn";
  // The counter's digits "12".
  EXPECT_GT(countPixels(img, onStage(*v->progressMc()->strNumberMc()), isGold), 150);
  // Not graduated: nothing where the share buttons and the seal would stand.
  EXPECT_EQ(countPixels(img, QRect(360, 40, 100, 100), isSealRed), 0);
  // The exit button stands above the banner strip, clear of everything else.
  EXPECT_GT(spread(img, onStage(*v->gameCloseMc())), 15);
  EXPECT_LE(onStageF(*v->gameCloseMc()).bottom(), 710);
  std::vector<std::string> under;
  overlapping(*v, *v->gameCloseMc(), under);
  EXPECT_EQ(under, std::vector<std::string>{});
}

TEST_F(Screens, GraduatedTopMenuShowsSealAndShareButtons) {
  t.stores.preload("trevallo_velmora4_answer_count", "answer_count", "50");
  t.stores.preload("trevallo_velmora4_graduation_flg", "graduation_flg", "1");
  launch();
  QImage img = render("top_menu_graduated");
  EXPECT_GT(countPixels(img, onStage(*v->graduationMc()), isSealRed), 200);
  EXPECT_GT(spread(img, onStage(*v->twitterMc()).adjusted(20, 8, -20, -8)), 20);
  EXPECT_GT(spread(img, onStage(*v->quorvelMc()).adjusted(20, 8, -20, -8)), 20);
  EXPECT_FALSE(v->progressMc()->strNumberMc()->visible());
  std::vector<std::string> under;
  overlapping(*v, *v->gameCloseMc(), under);
  EXPECT_EQ(under, std::vector<std::string>{});
}

TEST_F(Screens, InformationScreensCoverTheMenu) {
  t.stores.preload("trevallo_velmora4_answer_count", "answer_count", "13");
  launch();
  struct Case {
    const char* name;
    void (*open)(Velmora&);
  };
  const Case cases[] = {
      {"rules_menu", [](Velmora& m) { m.onBtnRule(); }},
      {"rules_page_koma",
       [](Velmora& m) {
         m.onBtnRule();
         m.ruleMc()->onRuleKoma();
       }},
      {"rules_page_tume",
       [](Velmora& m) {
         m.onBtnRule();
         m.ruleMc()->onRuleTume();
       }},
      {"author", [](Velmora& m) { m.onBtnAuthor(); }},
      {"worklist", [](Velmora& m) { m.onBtnWorkList(); }},
      {"worklist_page2",
       [](Velmora& m) {
         m.onBtnWorkList();
         m.worklistMc()->onBtnListNext();
       }},
  };
  // Baseline for the comparison: the menu with no screen over it.
  v->onBtnTopBack();
  const QImage menu = render("top_menu_under_screens");
  for (const auto& c : cases) {
    // Each case starts from the menu again, so no screen is left open from the case before.
    v->onBtnTopBack();
    c.open(*v);
    QImage img = render(c.name);
    // The title of the menu is gone (hardly a pixel of it is left as it was);
    // the screen's own page is drawn.
    int same = 0;
    // Counts title pixels that were gold on the menu and are unchanged now. A screen that failed
    // to cover the title would leave hundreds; the limit of 50 allows for chance matches.
    for (int y = 80; y < 180; ++y)
      for (int x = 130; x < 350; ++x) same += isGold(QColor(menu.pixel(x, y))) && img.pixel(x, y) == menu.pixel(x, y);
    EXPECT_LT(same, 50) << c.name;
    EXPECT_GT(spread(img, QRect(40, 150, 400, 300)), 10) << c.name;
  }
}

TEST_F(Screens, BoardLeavesTheExitButtonFree) {
  launch();
  v->onBtnAnswer();
  render("board_work1");
  // Nothing of the board that takes taps lies under the exit button, and
  // nothing drawn meets it: not the hand tray, not the buttons in it.
  rt::Point c = rt::testing::centreOnStage(*v->gameCloseMc());
  // Hit testing goes by what would receive the tap, so this also catches a tappable clip that
  // draws nothing.
  EXPECT_EQ(stage->hitTest(c), v->gameCloseMc());
  std::vector<std::string> under;
  overlapping(*v, *v->gameCloseMc(), under);
  EXPECT_EQ(under, std::vector<std::string>{});
  // The board screen's own picture draws the tray.
  EXPECT_GE(onStageF(*v->gameCloseMc()).top(), vqt::board::kTrayBottom);
  EXPECT_LE(onStageF(*v->gameCloseMc()).bottom(), 710);
}

// Saved progress through the app's own store files: a solve, a restart, a
// hand-edited file.
TEST_F(Screens, ProgressSurvivesARestartInTheAppsStoreFiles) {
  // Declared before the stores so that the directory outlives them all; it is deleted at the end
  // of the test.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    vqt::QtLocalStores stores(dir.path());
    s.stores = &stores;
    launch();
    v->fromListFlg = false;
    v->savedProgress().setAnswerCountFromAll(0);
    // Counts work 1 as solved outside the list, taking the saved count from 0 to 1, which the
    // relaunch below must read back.
    progress::workIdPlus(v->savedProgress(), false, 1);
    // The app must be gone before the block ends, because s.stores points at the local stores
    // object.
    stage.reset();
    v.reset();
  }
  {
    vqt::QtLocalStores stores(dir.path());
    s.stores = &stores;
    launch();
    EXPECT_EQ(v->gote()->text(), "1");
    // Frame 3 marks work 1 as solved; with a count of 0 the same unit stands on frame 2, as
    // checked at the end.
    EXPECT_EQ(v->progressMc()->unit1()->currentFrame(), 3);
    // A hand edit that leaves no number reads as nothing saved.
    const QString file = stores.fileFor("trevallo_velmora4_answer_count");
    ASSERT_FALSE(file.isEmpty());
    {
      std::ofstream out(file.toStdString(), std::ios::trunc);
      out << "[General]\nanswer_count=lots\n";
    }
    stage.reset();
    v.reset();
  }
  vqt::QtLocalStores stores(dir.path());
  s.stores = &stores;
  launch();
  EXPECT_EQ(v->gote()->text(), "0");
  EXPECT_EQ(v->progressMc()->unit1()->currentFrame(), 2);
  stage.reset();
  v.reset();
}

int main(int argc, char** argv) {
  // Must come before the QGuiApplication, which picks its platform plugin on construction;
  // offscreen lets the tests draw without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
