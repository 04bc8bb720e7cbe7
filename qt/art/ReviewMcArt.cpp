// The review request that appears when the last work is solved.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("ReviewMc") {
  // A paper slip on the hand tray, which is empty once the last mate is
  // played: the board above keeps the final position in view.
  if (frame != 2) return;
  const QRectF r = boxOf(clip);
  dropShadow(p, r, 8, 120);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(251, 244, 226));
  g.setColorAt(1, QColor(238, 224, 194));
  p.setBrush(g);
  p.setPen(QPen(kGoldDeep, 1.4));
  p.drawRoundedRect(r, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(kVermilion);
  p.drawRoundedRect(QRectF(r.left() + 6, r.top() + 8, 4, r.height() - 16), 2, 2);
  const QRectF text(r.left() + 18, r.top() + 6, 196, r.height() - 12);
  p.setFont(pieceFont(19));
  p.setPen(kVermilion);
  p.drawText(QRectF(text.left(), text.top(), text.width(), 27), Qt::AlignLeft | Qt::AlignVCenter, u8("全問クリア！"));
  p.setFont(gothicFont(12));
  p.setPen(kInk);
  p.drawText(QRectF(text.left(), text.top() + 28, text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
             u8("感想をお聞かせください"));
}

VQT_ART("BtnReviewMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("レビューを書く"), 15); }

}  // namespace vqt
