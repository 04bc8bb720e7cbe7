// The exit button: a quiet pill in the strip above the banner, on every screen.

#include <QFontMetricsF>

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("GameCloseMc") {
  const QRectF r = boxOf(clip);
  p.setPen(QPen(QColor(232, 193, 112, 150), 1));
  p.setBrush(QColor(20, 12, 10, 200));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
  // A small cross, then the word, centred together in the pill.
  const QString word = u8("終了");
  const QFont font = gothicFont(13, true);
  const double wordW = QFontMetricsF(font).horizontalAdvance(word);
  const double cross = 8, gap = 6;
  const double left = r.center().x() - (cross + gap + wordW) / 2;
  const double cy = r.center().y(), cx = left + cross / 2;
  p.setPen(QPen(QColor(250, 225, 170), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - 4, cy - 4), QPointF(cx + 4, cy + 4));
  p.drawLine(QPointF(cx - 4, cy + 4), QPointF(cx + 4, cy - 4));
  p.setFont(font);
  p.setPen(kCream);
  p.drawText(QRectF(left + cross + gap, r.top(), wordW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, word);
}

}  // namespace vqt
