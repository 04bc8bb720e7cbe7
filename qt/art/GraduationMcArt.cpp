// The graduation mark: a red seal stamped beside the title, ink on a disc of
// cream paper so that its words read plainly on the dark lacquer.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("GraduationMc") {
  const QRectF r = boxOf(clip);
  const QPointF c = r.center();
  const double rad = std::min(r.width(), r.height()) / 2 - 4;
  const QColor ink(178, 30, 20);
  p.save();
  p.translate(c);
  p.rotate(-12);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(QPointF(1.5, 2.5), rad, rad);
  QRadialGradient paper(QPointF(-rad * 0.3, -rad * 0.3), rad * 1.6);
  paper.setColorAt(0, QColor(255, 249, 234));
  paper.setColorAt(1, QColor(242, 226, 194));
  p.setBrush(paper);
  p.setPen(QPen(ink, 4));
  p.drawEllipse(QPointF(0, 0), rad, rad);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 1.4));
  p.drawEllipse(QPointF(0, 0), rad - 7, rad - 7);
  p.setFont(pieceFont(rad * 0.62));
  p.setPen(ink);
  p.drawText(QRectF(-rad, -rad * 0.78, 2 * rad, rad * 0.9), Qt::AlignCenter, u8("卒業"));
  p.setFont(gothicFont(std::max(13.0, rad * 0.28), true));
  p.drawText(QRectF(-rad, rad * 0.1, 2 * rad, rad * 0.46), Qt::AlignCenter, u8("三段以上"));
  p.restore();
}

}  // namespace vqt
