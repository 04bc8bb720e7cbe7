// The solved counter: "解いた問題" with two gold digits out of fifty, or the
// finished state once all fifty are solved.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("ProgressMc") {
  const QRectF r = boxOf(clip);
  p.setPen(QPen(QColor(232, 193, 112, 170), 1.2));
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(28, 14, 12, 210));
  g.setColorAt(1, QColor(14, 8, 7, 210));
  p.setBrush(g);
  p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
  // Frame 2 replaces the whole counter. Otherwise the label's box ends at 224 and "/ 50" starts at
  // 350, leaving the space between for the digits.
  if (frame == 2) {
    p.setFont(pieceFont(30));
    embossedText(p, r, Qt::AlignCenter, u8("全五十問 踏破"), kGold);
    return;
  }
  p.setFont(pieceFont(21));
  embossedText(p, QRectF(r.left() + 24, r.top(), 200, r.height()), Qt::AlignVCenter | Qt::AlignLeft, u8("解いた問題"),
               kCream);
  p.setFont(pieceFont(24));
  embossedText(p, QRectF(r.left() + 350, r.top(), 80, r.height()), Qt::AlignVCenter | Qt::AlignLeft, u8("/ 50"),
               QColor(250, 232, 200, 200));
}

VQT_ART("DigitMc") {
  // Frames 2 to 11 stand for the digits 0 to 9, so frame 7 shows 5; other frames leave the place
  // blank.
  if (frame < 2 || frame > 11) return;
  const QRectF r = boxOf(clip);
  const QString d = QString::number(frame - 2);
  p.setFont(pieceFont(r.height() * 0.92));
  p.setPen(QColor(0, 0, 0, 160));
  p.drawText(r.translated(1.5, 2), Qt::AlignCenter, d);
  QLinearGradient leaf(0, r.top() + 4, 0, r.bottom() - 4);
  leaf.setColorAt(0, QColor(255, 236, 176));
  leaf.setColorAt(0.5, QColor(228, 180, 86));
  leaf.setColorAt(1, QColor(250, 212, 128));
  // Text takes its colour from the pen, so the gradient has to go in as the pen's brush. The dark
  // copy is drawn first, to lie beneath.
  p.setPen(QPen(QBrush(leaf), 1));
  p.drawText(r, Qt::AlignCenter, d);
}

}  // namespace vqt
