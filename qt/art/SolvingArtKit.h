#pragma once
// Shared drawing of the board screen's overlays: banners that ease in over
// their frames, burst rays, and sizes kept true on stretched clips.

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "ShellArtKit.h"
#include "vqt/Art.h"

namespace vqt::solvingart {

using namespace shellart;

// 0 -> 1 over [from, to], eased out.
inline double ease(double t, double from, double to) {
  if (to <= from) return 1;
  double u = std::clamp((t - from) / (to - from), 0.0, 1.0);
  return 1 - (1 - u) * (1 - u) * (1 - u);
}

// A soft overshoot for pop-ins: 0 -> ~1.12 -> 1.
inline double pop(double u) {
  u = std::clamp(u, 0.0, 1.0);
  const double c = 1.9;
  return 1 + (c + 1) * std::pow(u - 1, 3) + c * std::pow(u - 1, 2);
}

// Rays around a centre, turned by `turn` degrees.
inline void burst(QPainter& p, QPointF c, double inner, double outer, int rays, double turn, QColor col) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  for (int i = 0; i < rays; ++i) {
    const double a0 = (turn + i * 360.0 / rays) * std::numbers::pi / 180;
    const double a1 = a0 + (180.0 / rays) * std::numbers::pi / 180;
    QPolygonF ray({QPointF(c.x() + inner * std::cos(a0), c.y() + inner * std::sin(a0)),
                   QPointF(c.x() + outer * std::cos(a0), c.y() + outer * std::sin(a0)),
                   QPointF(c.x() + outer * std::cos(a1), c.y() + outer * std::sin(a1)),
                   QPointF(c.x() + inner * std::cos(a1), c.y() + inner * std::sin(a1))});
    p.drawPolygon(ray);
  }
  p.restore();
}

// Big calligraphic word in gold leaf with a dark rim.
inline void goldWord(QPainter& p, const QRectF& r, const QString& word, double px) {
  p.setFont(pieceFont(px));
  QPainterPath path;
  const QFontMetricsF fm(p.font());
  const double w = fm.horizontalAdvance(word);
  path.addText(QPointF(r.center().x() - w / 2, r.center().y() + fm.ascent() * 0.36), p.font(), word);
  p.save();
  p.setPen(QPen(QColor(60, 20, 8, 220), px * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path.translated(0, px * 0.04));
  QLinearGradient leaf(0, r.center().y() - px * 0.5, 0, r.center().y() + px * 0.5);
  leaf.setColorAt(0, QColor(255, 244, 196));
  leaf.setColorAt(0.48, QColor(240, 196, 96));
  leaf.setColorAt(0.52, QColor(206, 150, 52));
  leaf.setColorAt(1, QColor(250, 214, 128));
  p.setPen(Qt::NoPen);
  p.setBrush(leaf);
  p.drawPath(path);
  p.restore();
}

// Scale to undo on a clip stretched by its own scale (marks keep their size).
inline double undoX(const rt::Clip& c) { return c.scaleX() != 0 ? 1 / std::abs(c.scaleX()) : 1; }
inline double undoY(const rt::Clip& c) { return c.scaleY() != 0 ? 1 / std::abs(c.scaleY()) : 1; }

}  // namespace vqt::solvingart
