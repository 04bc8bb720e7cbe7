// The wrong-answer explanation panel in its two placements, with its close
// and retry buttons. The text itself is the panel's text field.

#include "SolvingArtKit.h"

namespace vqt {
namespace {

using namespace solvingart;

}  // namespace

VQT_ART("UnCollectDescriptionMc") {
  if (frame < 2) return;
  const QRectF r = boxOf(clip);
  dropShadow(p, r, 12, 140);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(252, 246, 230));
  g.setColorAt(1, QColor(238, 224, 194));
  p.setBrush(g);
  p.setPen(QPen(kGoldDeep, 1.6));
  p.drawRoundedRect(r, 12, 12);
  // Title band: a red seal and the heading.
  const QRectF band(r.left(), r.top(), r.width(), 36);
  QPainterPath clipPath;
  clipPath.addRoundedRect(r, 12, 12);
  p.save();
  p.setClipPath(clipPath);
  QLinearGradient bg(band.topLeft(), band.bottomLeft());
  bg.setColorAt(0, QColor(150, 40, 28));
  bg.setColorAt(1, QColor(110, 26, 18));
  p.fillRect(band, bg);
  p.fillRect(QRectF(band.left(), band.bottom() - 2, band.width(), 2), kGold);
  p.restore();
  p.setFont(pieceFont(20));
  embossedText(p, band.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, u8("惜しい！ ここが違います"), kCream);
  // A hairline between the text and the buttons.
  p.setPen(QPen(QColor(176, 128, 52, 90), 1));
  p.drawLine(QPointF(r.left() + 30, r.top() + 158), QPointF(r.right() - 30, r.top() + 158));
}

VQT_ART("DescriptionCloseMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("閉じる"), 17); }
VQT_ART("BtnRetryMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("もう一度"), 17); }

}  // namespace vqt
