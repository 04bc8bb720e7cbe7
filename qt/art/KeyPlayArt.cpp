// The keyboard's marks: the focus ring around a control, the cursor on a square
// or hand spot, and the line that shows a move being typed. Cyan dashes over a
// black band, so they stand out on the lacquer, the wood and the paper alike and
// never look like the red ring of a selected piece.

#include "ShellArtKit.h"

namespace vqt {
namespace {

const QColor kKeyCyan(40, 226, 255);

void twoToneFrame(QPainter& p, const QRectF& r, double radius, double band) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 235), band + 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRoundedRect(r, radius, radius);
  QPen dash(kKeyCyan, band, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  dash.setDashPattern({2.2, 1.3});
  p.setPen(dash);
  p.drawRoundedRect(r, radius, radius);
}

}  // namespace

VQT_ART("KeyFocusMc") { twoToneFrame(p, shellart::boxOf(clip).adjusted(1.5, 1.5, -1.5, -1.5), 7, 2.6); }

VQT_ART("KeyCursorMc") {
  const QRectF r = shellart::boxOf(clip).adjusted(4, 4, -4, -4);
  twoToneFrame(p, r, 2, 2.4);
  // A solid notch in each corner, so the cursor reads even where a piece's edge
  // meets the dashes.
  p.setPen(Qt::NoPen);
  p.setBrush(kKeyCyan);
  const double k = 7;
  for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    const double sx = c.x() < r.center().x() ? 1 : -1;
    const double sy = c.y() < r.center().y() ? 1 : -1;
    QPolygonF tri;
    tri << c << QPointF(c.x() + sx * k, c.y()) << QPointF(c.x(), c.y() + sy * k);
    p.drawPolygon(tri);
  }
}

VQT_ART("KeyEntryMc") {
  const QRectF r = shellart::boxOf(clip);
  shellart::dropShadow(p, r, 9);
  p.setBrush(QColor(14, 20, 28, 236));
  p.setPen(QPen(kKeyCyan, 1.6));
  p.drawRoundedRect(r.adjusted(0.8, 0.8, -0.8, -0.8), 9, 9);
}

}  // namespace vqt
