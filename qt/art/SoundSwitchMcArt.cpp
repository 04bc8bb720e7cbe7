// The sound switch: a round lacquer button with a speaker, crossed out when the
// sound is off and with one to three waves for the three volumes (frames 1 to 4).

#include <QPainterPath>

#include "ShellArtKit.h"

namespace vqt {

VQT_ART("SoundSwitchMc") {
  const QRectF r = shellart::boxOf(clip).adjusted(2, 2, -2, -2);
  shellart::dropShadow(p, r, r.width() / 2, 70);
  QRadialGradient g(r.center() - QPointF(4, 6), r.width() * 0.7);
  g.setColorAt(0, QColor(92, 34, 26));
  g.setColorAt(1, QColor(38, 14, 10));
  p.setBrush(g);
  p.setPen(QPen(shellart::kGold, 1.6));
  p.drawEllipse(r);

  const double s = r.width() / 40.0;
  const QPointF o = r.topLeft();
  auto at = [&](double x, double y) { return o + QPointF(x * s, y * s); };
  QPainterPath speaker;
  speaker.moveTo(at(9, 16));
  speaker.lineTo(at(14, 16));
  speaker.lineTo(at(20, 10));
  speaker.lineTo(at(20, 30));
  speaker.lineTo(at(14, 24));
  speaker.lineTo(at(9, 24));
  speaker.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(shellart::kCream);
  p.drawPath(speaker);

  const int level = frame - 1;
  if (level <= 0) {
    p.setPen(QPen(QColor(236, 90, 70), 2.6 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(24, 14), at(33, 26));
    p.drawLine(at(33, 14), at(24, 26));
    return;
  }
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 3; ++i) {
    const bool lit = i <= level;
    p.setPen(QPen(lit ? shellart::kCream : QColor(250, 240, 218, 55), 2.2 * s, Qt::SolidLine, Qt::RoundCap));
    const double rad = (4 + 4.5 * i) * s;
    const QPointF c = at(19, 20);
    p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
  }
}

}  // namespace vqt
