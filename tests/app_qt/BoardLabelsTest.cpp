// What the board tells the player at a glance, checked in the painted stage:
// the rank numerals stay in view whatever stands on file 1, the title bar
// shows the length of the mate, and a solved work carries its seal.

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <map>

#include "AppFixture.h"
#include "content/WorkData.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "shell/TopMenu.h"
#include "solving/Controls.h"
#include "solving/Layout.h"
#include "solving/ShogibanMc.h"
#include "vqt/BoardArt.h"

using namespace apptest;
using velmora::Velmora;

namespace {

constexpr double kScale = 2;

QImage paintAt2x(const rt::Clip& root, const QString& name) {
  QImage img(static_cast<int>(480 * kScale), static_cast<int>(810 * kScale), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    vqt::paintStage(p, root, QRectF(0, 0, img.width(), img.height()));
  }
  QDir().mkpath(SHOTS_DIR);
  img.save(QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png"));
  return img;
}

// Pixels of about colour `c` inside a stage rectangle.
int inkPixels(const QImage& img, const QRectF& stageRect, QColor c, int tolerance = 28) {
  const QRect px =
      QRectF(stageRect.x() * kScale, stageRect.y() * kScale, stageRect.width() * kScale, stageRect.height() * kScale)
          .toRect()
          .intersected(img.rect());
  int n = 0;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) {
      const QRgb v = img.pixel(x, y);
      n += std::abs(qRed(v) - c.red()) + std::abs(qGreen(v) - c.green()) + std::abs(qBlue(v) - c.blue()) <= tolerance;
    }
  return n;
}

using KomaMcPtr = const velmora::KomaMc*;

struct LabelsApp {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  Velmora v{s};
  rt::Stage stage{&v};
  StageDriver d{stage};
  LabelsApp() { v.start(stage); }
};

int luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// Pixels darker than `below` inside a stage rectangle.
int darkPixels(const QImage& img, const QRectF& stageRect, int below = 120) {
  const QRect px =
      QRectF(stageRect.x() * kScale, stageRect.y() * kScale, stageRect.width() * kScale, stageRect.height() * kScale)
          .toRect()
          .intersected(img.rect());
  int n = 0;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) n += luminance(img.pixel(x, y)) < below;
  return n;
}

TEST(BoardLabels, NoLabelCoversASquareOrLeavesTheStage) {
  LabelsApp app;
  // Work 31: the defender's king on 1a and the attacker's horse on 1e, where
  // labels beside the grid would stand.
  app.v.onBtnWorkUnit(31);
  ASSERT_EQ(app.v.shogibanMc()->currentFrame(), 2);
  paintAt2x(app.v, "labels_w31");
  app.v.komaFormat();  // the same board with every piece parked
  const QImage empty = paintAt2x(app.v, "labels_empty_board");
  using namespace vqt::board;
  // Inside every square, clear of the grid lines and star points, only wood:
  // no numeral, tab or mark.
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const QRectF inner(squareLeft(f) + 5, squareTop(r) + 5, kSquareW - 10, kSquareH - 10);
      EXPECT_EQ(darkPixels(empty, inner, 110), 0) << "square " << f << r;
    }
  // The numeral of file 1 ends well inside the stage.
  EXPECT_EQ(darkPixels(empty, QRectF(kGridRight - 12, kBoardTop + 1, 9, kGridTop - kBoardTop - 2)), 0);
  // The file numerals stand whole in their band above the grid, inside the stage.
  for (int f = 1; f <= 9; ++f)
    EXPECT_GE(darkPixels(empty, QRectF(squareLeft(f) + 8, kBoardTop + 1, kSquareW - 16, kGridTop - kBoardTop - 2)), 20)
        << "file " << f;
}

TEST(BoardLabels, ASolvedWorkCarriesItsSealInTheBar) {
  LabelsApp app;
  app.d.tap(centre(*app.v.btnAnswerMc()));
  const rt::Rect& b = velmora::layout::kSolvedSeal;
  const QRectF seal(b.x, b.y, b.w, b.h);
  const QColor ink(196, 40, 26);
  EXPECT_LT(inkPixels(paintAt2x(app.v, "seal_before"), seal, ink), 50) << "no seal while solving";
  ASSERT_EQ(playLine(app.v, app.d, 0), "");
  app.d.runUntil([] { return false; }, 60);
  ASSERT_EQ(app.v.workBtnMc()->currentFrame(), 3);
  // Border, inner line and four large characters in seal ink.
  EXPECT_GE(inkPixels(paintAt2x(app.v, "seal_after"), seal, ink), 2500);
}

}  // namespace

namespace {

// --- Text size and contrast ---------------------------------------------------------------

double channel(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double relativeLuminance(QRgb c) {
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast of the text in a stage rectangle against its ground, as the
// rendered image shows it: the ground is the region's most common colour, the
// ink the pixel that stands out most from it.
double contrastIn(const QImage& img, const QRectF& stageRect) {
  const QRect px =
      QRectF(stageRect.x() * kScale, stageRect.y() * kScale, stageRect.width() * kScale, stageRect.height() * kScale)
          .toRect()
          .intersected(img.rect());
  std::map<QRgb, int> counts;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) ++counts[img.pixel(x, y) & 0xf0f0f0];
  QRgb ground = 0;
  int best = -1;
  for (const auto& [c, n] : counts)
    if (n > best) best = n, ground = c | 0x080808;
  const double lg = relativeLuminance(ground);
  double most = 1;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) {
      const double l = relativeLuminance(img.pixel(x, y));
      most = std::max(most, (std::max(l, lg) + 0.05) / (std::min(l, lg) + 0.05));
    }
  return most;
}

struct GraduatedApp {
  rt::testing::TestServices t;
  GraduatedApp() { t.stores.preload("trevallo_velmora4_graduation_flg", "graduation_flg", "1"); }
};
struct StampApp : GraduatedApp {
  rt::Services s = t.services();
  Velmora v{s};
  rt::Stage stage{&v};
  StampApp() { v.start(stage); }
};

TEST(BoardLabels, TheStampAndTheTitleBarReadAtFourAndAHalfToOne) {
  StampApp app;
  const rt::Clip& stamp = *app.v.graduationMc();
  ASSERT_LT(stamp.x(), 480) << "the stamp is shown at start-up after graduation";
  const QImage menu = paintAt2x(app.v, "contrast_top_menu_stamp");
  // The stamp's two words: 卒業 above, 三段以上 below the centre.
  const rt::Point o = rt::testing::centreOnStage(stamp);
  EXPECT_GE(contrastIn(menu, QRectF(o.x - 26, o.y + 2, 52, 22)), 4.5) << "三段以上";
  EXPECT_GE(contrastIn(menu, QRectF(o.x - 26, o.y - 30, 52, 28)), 4.5) << "卒業";
  // The stamp keeps off the stage's top-right corner.
  EXPECT_GE(stamp.y(), velmora::layout::kCornerBottom);

  app.v.onBtnWorkUnit(31);
  velmora::ShogibanMc& board = *app.v.shogibanMc();
  const QImage bar = paintAt2x(app.v, "contrast_title_bar");
  const rt::Point at = velmora::layout::kTitleBarPos;
  for (const rt::TextField* f :
       {board.workIdTxt(), board.lvTxt(), board.progressCntTxt(), board.plyTxt(), board.titleTxt()}) {
    const rt::Rect& b = f->box();
    EXPECT_GE(contrastIn(bar, QRectF(at.x + f->x() + b.x, at.y + f->y() + b.y, b.w, b.h)), 4.5) << f->name();
  }
  // The word レベル drawn by the bar's artwork between its first two dividers.
  const double* d = velmora::layout::kTitleDividers;
  EXPECT_GE(contrastIn(bar, QRectF(d[0] + 2, at.y + 10, velmora::layout::kLvTxt.x - d[0] - 4, 28)), 4.5) << "レベル";
}

// Every text field the stage can show is at least 12 stage px.
TEST(BoardLabels, NoTextFieldIsSmallerThanTwelvePixels) {
  LabelsApp app;
  std::function<void(const rt::Clip&)> walk = [&](const rt::Clip& c) {
    for (const auto& ch : c.children()) {
      if (const auto* f = dynamic_cast<const rt::TextField*>(ch.get()); f && ch->visible()) {
        EXPECT_GE(f->fontSize(), 12) << f->name();
      }
      walk(*ch);
    }
  };
  walk(app.v);
}

}  // namespace

namespace {

// --- What the board shows while solving ----------------------------------------------------

bool settle(LabelsApp& app) {
  velmora::AnswerMgr& a = app.v.shogibanMc()->answerMgr;
  return app.d.runUntil([&] { return a.gyokukataCounter == 0 && a.collectCounter == 0; }, 30);
}

// Pixels of colour `c` on the stage square (x, y) and its rim.
int inkOnSquare(const QImage& img, int x, int y, QColor c) {
  return inkPixels(img, QRectF(vqt::board::squareLeft(x) - 2, vqt::board::squareTop(y) - 2, 56, 59), c, 40);
}

TEST(BoardLabels, TheSelectionTheLastMoveAndTheHintEachLookTheirOwn) {
  const QColor selection(214, 52, 30), amber(255, 176, 32), blue(40, 150, 255);
  for (int id : {2, 50}) {
    LabelsApp app;
    app.v.onBtnWorkUnit(id);
    const std::vector<std::string> line = lineMoves(app.v, 0);
    // Work 2 after one move pair, work 50 after eleven: twenty-two plies in the strip.
    const std::size_t pairs = id == 2 ? 1 : 11;
    for (std::size_t i = 0; i < pairs; ++i) {
      ASSERT_EQ(tapMove(app.v, app.d, line[2 * i]), "");
      ASSERT_TRUE(settle(app));
    }
    const std::string reply = line[2 * pairs - 1];
    const std::string next = line[2 * pairs];
    app.v.shogibanMc()->requestHint();
    app.v.shogibanMc()->requestHint();
    const std::string name = "board_w" + std::to_string(id) + "_ply" + std::to_string(2 * pairs);
    const QImage hinted = paintAt2x(app.v, QString::fromStdString(name + "_hint"));
    const int rf = reply[0] - '0', rr = reply[1] - '0', rtx = reply[2] - '0', rty = reply[3] - '0';
    if (rf > 0) {
      EXPECT_GT(inkOnSquare(hinted, rf, rr, amber), 40) << name << ": where the reply came from";
    }
    EXPECT_GT(inkOnSquare(hinted, rtx, rty, amber), 80) << name << ": where it went";
    EXPECT_GT(inkOnSquare(hinted, next[2] - '0', next[3] - '0', blue), 80) << name << ": the hint's square";
    EXPECT_EQ(inkOnSquare(hinted, rtx, rty, selection), 0) << name << ": no red frame on the last move";
    // A piece selected: the red ring on it, and it is no colour of the others.
    ASSERT_EQ(
        app.v.shogibanMc()->kifuTxt()->text().find(app.v.shogibanMc()->answerMgr.kifu.back()) != std::string::npos,
        true);
    velmora::KomaMc* piece = pieceFor(app.v, next);
    ASSERT_NE(piece, nullptr);
    app.d.tap(centre(*piece));
    const QImage selected = paintAt2x(app.v, QString::fromStdString(name + "_selected"));
    if (next[0] != '0') {  // on the board (a hand piece's ring lies on the tray)
      EXPECT_GT(inkOnSquare(selected, next[0] - '0', next[1] - '0', selection), 80) << name;
      EXPECT_EQ(inkOnSquare(selected, next[0] - '0', next[1] - '0', amber), 0) << name;
    }
  }
}

}  // namespace

namespace {

// The clips drawn in the stage's top-right corner, which the sound switch keeps.
void inCorner(const rt::Clip& c, std::vector<std::string>& out) {
  if (!c.visible() || !(c.alpha() > 0) || c.className() == "SoundSwitchMc") return;
  const rt::Point tl = c.localToStage({c.box().x, c.box().y});
  const rt::Point br = c.localToStage({c.box().x + c.box().w, c.box().y + c.box().h});
  const QRectF r = QRectF(QPointF(tl.x, tl.y), QPointF(br.x, br.y)).normalized();
  const bool backdrop = r.width() >= 470;  // whole-width grounds and bars
  const QRectF corner(velmora::layout::kCornerLeft, 0, 480 - velmora::layout::kCornerLeft,
                      velmora::layout::kCornerBottom);
  if (!backdrop && !r.isEmpty() && r.x() < 480 && vqt::findArt(c.className()) && r.intersects(corner))
    out.push_back(c.name() + " (" + c.className() + ")");
  for (const auto& ch : c.children()) inCorner(*ch, out);
}

TEST(BoardLabels, TheTopRightCornerStaysFreeOnTheMenuAndTheBoard) {
  GraduatedApp g;
  rt::Services s = g.t.services();
  Velmora v{s};
  rt::Stage stage{&v};
  StageDriver d{stage};
  v.start(stage);
  std::vector<std::string> found;
  inCorner(v, found);
  EXPECT_EQ(found, std::vector<std::string>{}) << "top menu";
  v.onBtnWorkUnit(2);
  inCorner(v, found);
  EXPECT_EQ(found, std::vector<std::string>{}) << "solving";
  ASSERT_EQ(playLine(v, d, 0), "");
  inCorner(v, found);
  EXPECT_EQ(found, std::vector<std::string>{}) << "solved, with the next-work button";
}

}  // namespace

namespace {

TEST(BoardLabels, AfterAnUnexplainedMissTheBarOffersTheWayBackToBeforeIt) {
  LabelsApp app;
  app.v.onBtnWorkUnit(2);
  const std::vector<std::string> line = lineMoves(app.v, 0);
  ASSERT_EQ(tapMove(app.v, app.d, line[0]), "");
  ASSERT_TRUE(settle(app));
  // The horse to 8a gives check, and no line and no explanation holds it.
  ASSERT_EQ(tapMove(app.v, app.d, "71810"), "");
  velmora::AnswerMgr& a = app.v.shogibanMc()->answerMgr;
  ASSERT_NE(a.uncollectCounter, 0);
  paintAt2x(app.v, "board_w2_unlisted_miss");
  rt::testing::ticks(app.stage, 21);
  EXPECT_EQ(a.progress, 0);
  const velmora::SolvingButtonMc& back = *app.v.shogibanMc()->retryHereMc();
  ASSERT_TRUE(back.visible());
  const QImage offered = paintAt2x(app.v, "board_w2_after_miss_offer");
  EXPECT_GE(darkPixels(offered, QRectF(back.x() + 4, back.y() + 4, back.box().w - 8, back.box().h - 8), 256) -
                darkPixels(offered, QRectF(back.x() + 4, back.y() + 4, back.box().w - 8, back.box().h - 8), 120),
            200)
      << "the button is drawn";
  app.d.tap(centre(back));
  EXPECT_EQ(a.progress, 2);
  EXPECT_FALSE(back.visible());
}

}  // namespace
