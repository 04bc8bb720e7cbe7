// The exit button: a quiet pill in the strip above the banner, on every screen.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("GameCloseMc") {
  const QRectF r = boxOf(clip);
  p.setPen(QPen(QColor(232, 193, 112, 150), 1));
  p.setBrush(QColor(20, 12, 10, 200));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
  // A small cross, then the word.
  const double cy = r.center().y(), cx = r.left() + 16;
  p.setPen(QPen(QColor(250, 225, 170), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - 4, cy - 4), QPointF(cx + 4, cy + 4));
  p.drawLine(QPointF(cx - 4, cy + 4), QPointF(cx + 4, cy - 4));
  p.setFont(gothicFont(13, true));
  p.setPen(kCream);
  p.drawText(QRectF(r.left() + 26, r.top(), r.width() - 30, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
             u8("終了"));
}

}  // namespace vqt
