// The selection cursor: a ring of vermilion and gold around the selected
// piece's square. On the square a move went to (frame 1) the last-move marks
// speak, and the cursor draws nothing.

#include "SolvingArtKit.h"

namespace vqt {

VQT_ART("SelectionMc") {
  if (frame != 2) return;
  const QRectF r = solvingart::boxOf(clip).adjusted(1.5, 1.5, -1.5, -1.5);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 210, 90, 90), 7));
  p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
  p.setPen(QPen(QColor(214, 52, 30), 3.2));
  p.drawRoundedRect(r, 6, 6);
  p.setPen(QPen(QColor(255, 232, 160), 1.1));
  p.drawRoundedRect(r.adjusted(2.6, 2.6, -2.6, -2.6), 4, 4);
  // Corner ticks, like a viewfinder.
  p.setPen(QPen(QColor(255, 240, 190), 2.2, Qt::SolidLine, Qt::RoundCap));
  const double k = 9;
  for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    const double sx = c.x() < r.center().x() ? 1 : -1;
    const double sy = c.y() < r.center().y() ? 1 : -1;
    const QPointF in(c.x() + sx * 3, c.y() + sy * 3);
    p.drawLine(in, QPointF(in.x() + sx * k, in.y()));
    p.drawLine(in, QPointF(in.x(), in.y() + sy * k));
  }
}

}  // namespace vqt
