// The graduation mark: a red seal stamped beside the title.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("GraduationMc") {
  const QRectF r = boxOf(clip);
  const QPointF c = r.center();
  // Four units are kept back, so the ring's 4-wide pen, reaching 2 past the radius, and the soft
  // disc offset by 2.5 stay within the shorter side.
  const double rad = std::min(r.width(), r.height()) / 2 - 4;
  p.save();
  // The origin moves to the centre before the turn, so the seal tilts in place and all later
  // coordinates are relative to its middle.
  p.translate(c);
  p.rotate(-12);
  p.setBrush(QColor(196, 40, 30, 40));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(1.5, 2.5), rad, rad);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(214, 52, 36), 4));
  p.drawEllipse(QPointF(0, 0), rad, rad);
  p.setPen(QPen(QColor(214, 52, 36), 1.4));
  p.drawEllipse(QPointF(0, 0), rad - 7, rad - 7);
  p.setFont(pieceFont(rad * 0.62));
  p.setPen(QColor(220, 56, 40));
  p.drawText(QRectF(-rad, -rad * 0.78, 2 * rad, rad * 0.9), Qt::AlignCenter, u8("卒業"));
  p.setFont(gothicFont(rad * 0.24, true));
  p.drawText(QRectF(-rad, rad * 0.12, 2 * rad, rad * 0.4), Qt::AlignCenter, u8("三段以上"));
  p.restore();
}

}  // namespace vqt
