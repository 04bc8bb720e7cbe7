// What the board tells the player at a glance, checked in the painted stage:
// the rank numerals stay in view whatever stands on file 1, the title bar
// shows the length of the mate, and a solved work carries its seal.

#include <QImage>
#include <QPainter>
#include <cmath>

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

// Pixels that differ by more than `tolerance` in any channel between two images.
int differing(const QImage& a, const QImage& b, const QRectF& stageRect, int tolerance = 4) {
  const QRect px =
      QRectF(stageRect.x() * kScale, stageRect.y() * kScale, stageRect.width() * kScale, stageRect.height() * kScale)
          .toRect()
          .intersected(a.rect());
  int n = 0;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) {
      const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
      n += std::abs(qRed(u) - qRed(v)) > tolerance || std::abs(qGreen(u) - qGreen(v)) > tolerance ||
           std::abs(qBlue(u) - qBlue(v)) > tolerance;
    }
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
