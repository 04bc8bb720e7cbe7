// The stage background, the wooden board with its grid and file numerals, and
// the tray of the attacker's pieces in hand. The grid spans the stage's width
// (its squares are the tap squares), so no numeral stands beside a rank: a
// label there would cover file 1 or leave the stage.

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "vqt/Art.h"
#include "vqt/BoardArt.h"

namespace vqt {
namespace {

using namespace board;

// A small deterministic generator: the artwork must be the same on every paint.
struct Lcg {
  std::uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / static_cast<double>(1u << 24);
  }
};

}  // namespace

QImage woodImage(double w, double h, double res, QColor light, QColor dark, unsigned seed, int lines) {
  QImage img(static_cast<int>(std::ceil(w * res)), static_cast<int>(std::ceil(h * res)),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(res, res);
  QLinearGradient base(0, 0, w, h);
  base.setColorAt(0, light);
  base.setColorAt(0.55, light.darker(106));
  base.setColorAt(1, dark);
  p.fillRect(QRectF(0, 0, w, h), base);
  Lcg rng{seed};
  for (int i = 0; i < lines; ++i) {
    const double x0 = rng.next() * w;
    const double amp = 0.6 + rng.next() * 2.4;
    const double freq = 0.004 + rng.next() * 0.012;
    const double phase = rng.next() * 6.283;
    const double width = 0.35 + rng.next() * 1.8;
    const int alpha = 10 + static_cast<int>(rng.next() * 34);
    QPainterPath path;
    path.moveTo(x0, -2);
    for (double y = 0; y <= h + 4; y += 6) path.lineTo(x0 + amp * std::sin(y * freq * 6.283 + phase), y);
    QColor c = dark.darker(135);
    c.setAlpha(alpha);
    p.setPen(QPen(c, width));
    p.drawPath(path);
  }
  // A soft sheen across the middle.
  QRadialGradient sheen(w * 0.42, h * 0.38, std::max(w, h) * 0.7);
  sheen.setColorAt(0, QColor(255, 246, 220, 46));
  sheen.setColorAt(1, QColor(255, 246, 220, 0));
  p.fillRect(QRectF(0, 0, w, h), sheen);
  return img;
}

namespace {

const QImage& boardWood() {
  static const QImage img =
      woodImage(480, kBoardBottom - kBoardTop, 2.0, QColor(236, 196, 120), QColor(204, 150, 76), 20241, 150);
  return img;
}

const QImage& trayWood() {
  static const QImage img =
      woodImage(472, kTrayBottom - kTrayTop - 6, 2.0, QColor(222, 178, 106), QColor(190, 138, 70), 777, 70);
  return img;
}

void softShadow(QPainter& p, const QRectF& r, double radius, int layers, int alpha) {
  p.setPen(Qt::NoPen);
  for (int i = layers; i >= 1; --i) {
    QColor c(0, 0, 0, alpha / layers);
    p.setBrush(c);
    const double grow = i * 1.4;
    p.drawRoundedRect(r.adjusted(-grow, -grow + 2, grow, grow + 2), radius + grow, radius + grow);
  }
}

const std::array<const char16_t*, 9> kFileLabels = {u"１", u"２", u"３", u"４", u"５", u"６", u"７", u"８", u"９"};

}  // namespace

static void drawStageBackground(QPainter& p) {
  QLinearGradient g(0, 0, 0, 810);
  g.setColorAt(0, QColor(52, 40, 34));
  g.setColorAt(0.5, QColor(36, 27, 23));
  g.setColorAt(1, QColor(20, 15, 13));
  p.fillRect(QRectF(0, 0, 480, 810), g);
  // A faint warm glow behind the board.
  QRadialGradient glow(240, 370, 420);
  glow.setColorAt(0, QColor(120, 80, 40, 60));
  glow.setColorAt(1, QColor(120, 80, 40, 0));
  p.fillRect(QRectF(0, 0, 480, 810), glow);
}

static void drawBan(QPainter& p) {
  const QRectF body(1, kBoardTop, 478, kBoardBottom - kBoardTop);
  p.save();
  softShadow(p, body, 6, 6, 110);
  QPainterPath clipPath;
  clipPath.addRoundedRect(body, 5, 5);
  p.setClipPath(clipPath, Qt::IntersectClip);
  p.drawImage(QRectF(0, kBoardTop, 480, kBoardBottom - kBoardTop), boardWood());
  p.restore();
  // Bevel: a light top edge and a darker rim.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 236, 190, 120), 1.2));
  p.drawRoundedRect(body.adjusted(0.8, 0.8, -0.8, -0.8), 4.5, 4.5);
  p.setPen(QPen(QColor(110, 66, 24, 200), 1.0));
  p.drawRoundedRect(body, 5, 5);

  // File labels in the band above the grid, file 1 on the right.
  p.setFont(gothicFont(14, true));
  for (int f = 1; f <= 9; ++f) {
    const QRectF cell(squareLeft(f), kBoardTop, kSquareW, kGridTop - kBoardTop);
    const QString label = QString::fromUtf16(kFileLabels[static_cast<std::size_t>(f - 1)]);
    p.setPen(QColor(255, 240, 205, 130));
    p.drawText(cell.translated(0, 0.8), Qt::AlignCenter, label);
    p.setPen(QColor(74, 40, 14));
    p.drawText(cell, Qt::AlignCenter, label);
  }

  // Grid: thin lines inside, a heavier outline.
  const QRectF grid(kGridLeft, kGridTop, kGridRight - kGridLeft, kGridBottom - kGridTop);
  p.setPen(QPen(QColor(58, 34, 14, 210), 0.9));
  for (int i = 1; i < 9; ++i) {
    const double x = kGridLeft + i * kSquareW;
    p.drawLine(QPointF(x, kGridTop), QPointF(x, kGridBottom));
    const double y = kGridTop + i * kSquareH;
    p.drawLine(QPointF(kGridLeft, y), QPointF(kGridRight, y));
  }
  p.setPen(QPen(QColor(58, 34, 14), 1.8));
  p.drawRect(grid);
  // Star points where the lines of files 3/4, 6/7 and ranks 3/4, 6/7 cross.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(58, 34, 14));
  for (int fx : {3, 6})
    for (int ry : {3, 6}) p.drawEllipse(QPointF(kGridLeft + fx * kSquareW, kGridTop + ry * kSquareH), 2.6, 2.6);
}

static void drawKomadai(QPainter& p) {
  const QRectF tray(4, kTrayTop + 3, 472, kTrayBottom - kTrayTop - 6);
  p.save();
  softShadow(p, tray, 7, 5, 120);
  QPainterPath clipPath;
  clipPath.addRoundedRect(tray, 7, 7);
  p.setClipPath(clipPath, Qt::IntersectClip);
  p.drawImage(tray, trayWood());
  // Inner shade along the top edge: the tray is sunk a little.
  QLinearGradient inner(0, tray.top(), 0, tray.top() + 12);
  inner.setColorAt(0, QColor(0, 0, 0, 90));
  inner.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(tray, inner);
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 210, 160, 70), 1.0));
  p.drawRoundedRect(tray.adjusted(0.8, 0.8, -0.8, -0.8), 6.5, 6.5);
  p.setPen(QPen(QColor(50, 26, 10, 220), 1.0));
  p.drawRoundedRect(tray, 7, 7);
}

// All three are static pictures: drawn once per scale, then blitted.
void paintStageBackground(QPainter& p) {
  cachedPaint(p, QStringLiteral("stage-bg"), QRectF(0, 0, 480, 810), drawStageBackground);
}
void paintBan(QPainter& p) {
  cachedPaint(p, QStringLiteral("ban"), QRectF(-10, kBoardTop - 10, 500, kBoardBottom - kBoardTop + 20), drawBan);
}
void paintKomadai(QPainter& p) {
  cachedPaint(p, QStringLiteral("komadai"), QRectF(-10, kTrayTop - 8, 500, kTrayBottom - kTrayTop + 18), drawKomadai);
}

VQT_ART("BanMc") { paintBan(p); }
VQT_ART("KomadaiMc") { paintKomadai(p); }

}  // namespace vqt
