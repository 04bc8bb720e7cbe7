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

TEST(BoardLabels, NoPieceCoversARankNumeral) {
  LabelsApp app;
  // Work 41: the defender's king, silver and gold on 1a..1c, the attacker's horse on 1e.
  app.v.onBtnWorkUnit(41);
  ASSERT_EQ(app.v.shogibanMc()->currentFrame(), 2);
  const QImage withPieces = paintAt2x(app.v, "labels_w41");
  // A tap on the tab still reaches the piece beneath: the horse on 1e is selected.
  const KomaMcPtr horse = app.v.mainBoard().getKoma(1, 5);
  ASSERT_NE(horse, nullptr);
  app.d.tap({472, vqt::board::squareTop(5) + vqt::board::kSquareH / 2});
  EXPECT_TRUE(app.v.shogibanMc()->answerMgr.komaSelectionFlg);
  EXPECT_EQ(app.v.shogibanMc()->answerMgr.selectionKoma, horse);
  const QImage selected = paintAt2x(app.v, "labels_w41_file1_selected");  // the cursor on 1e
  app.v.shogibanMc()->answerMgr.backKoma();

  app.v.komaFormat();  // the same board with every piece parked
  const QImage empty = paintAt2x(app.v, "labels_empty_board");
  using namespace vqt::board;
  for (int r = 1; r <= 9; ++r) {
    const double mid = squareTop(r) + kSquareH / 2;
    const QRectF tab(kRankTabLeft + 1.5, mid - kRankTabHeight / 2 + 1.5, 480 - kRankTabLeft - 1.5, kRankTabHeight - 3);
    EXPECT_EQ(differing(withPieces, empty, tab), 0) << "rank " << r << ": the numeral looks the same with pieces";
    EXPECT_EQ(differing(selected, empty, tab), 0) << "rank " << r << ": the numeral looks the same with the cursor";
    EXPECT_GE(darkPixels(empty, QRectF(kRankTabLeft + 1, mid - 7, 476 - kRankTabLeft - 1, 14)), 8)
        << "rank " << r << ": a numeral is drawn";
  }
  // The file numerals in their band above the grid.
  for (int f = 1; f <= 9; ++f)
    EXPECT_GE(darkPixels(withPieces, QRectF(squareLeft(f), kBoardTop + 2, kSquareW, kGridTop - kBoardTop - 4)), 20)
        << "file " << f;

  // On the top menu, no tabs: the right edge stays dark lacquer.
  app.v.onBtnTopBack();
  const QImage menu = paintAt2x(app.v, "labels_top_menu");
  const QRectF edge(kRankTabLeft, kGridTop, 480 - kRankTabLeft, kGridBottom - kGridTop);
  EXPECT_EQ(darkPixels(menu, edge, 256) - darkPixels(menu, edge, 150), 0);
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
