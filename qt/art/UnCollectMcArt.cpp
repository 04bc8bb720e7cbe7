// The plain wrong-answer animation: a red cross that stamps down and a word
// that shakes, then everything fades away before the clip rests on frame 1.

#include "SolvingArtKit.h"
#include "solving/Explanation.h"

namespace vqt {
namespace {

using namespace solvingart;

}  // namespace

VQT_ART("UnCollectMc") {
  if (frame < 2) return;
  const double t = frame - 2;
  const double last = velmora::UnCollectMc::kFrames - 2;
  const double fade = 1 - ease(t, last - 5, last);
  p.save();
  p.setOpacity(p.opacity() * std::min(ease(t, 0, 2), fade));
  const double stamp = pop(ease(t, 0, 6));
  p.save();
  p.translate(0, -16);
  p.scale(stamp, stamp);
  p.setPen(QPen(QColor(0, 0, 0, 90), 22, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-46, -46 + 4), QPointF(46, 46 + 4));
  p.drawLine(QPointF(46, -46 + 4), QPointF(-46, 46 + 4));
  p.setPen(QPen(QColor(210, 46, 32), 18, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-46, -46), QPointF(46, 46));
  p.drawLine(QPointF(46, -46), QPointF(-46, 46));
  p.restore();
  const double shake = t < 8 ? std::sin(t * 2.4) * (8 - t) * 0.9 : 0;
  const QRectF band(-130 + shake, 38, 260, 40);
  p.setPen(QPen(kGold, 1.2));
  p.setBrush(QColor(40, 20, 14, 235));
  p.drawRoundedRect(band, 8, 8);
  p.setFont(pieceFont(24));
  p.setPen(kCream);
  p.drawText(band, Qt::AlignCenter, u8("不正解 — もう一度"));
  p.restore();
}

}  // namespace vqt
