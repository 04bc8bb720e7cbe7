// The answers to a finished move: the three solved animations, the completion
// picture and the warning for a move that gives no check.

#include "SolvingArtKit.h"
#include "solving/ResultClips.h"

namespace vqt {
namespace {

using namespace solvingart;

// One solved animation: rays turning behind a word that pops in, a ribbon
// below with the caption; it holds, then fades and lifts away by the last
// frame, after which the clip rests on its empty frame 1.
void solved(QPainter& p, int frame, const QString& word, const QString& caption, QColor rays) {
  if (frame < 2) return;
  const double t = frame - 2;
  const double last = velmora::kCollectFrames - 2;
  const double out = 1 - ease(t, last - 10, last);
  if (out <= 0) return;
  const double in = ease(t, 0, 7);
  const QPointF c(0, -10);
  p.save();
  p.setOpacity(p.opacity() * out);
  p.translate(0, -12 * (1 - out));
  p.save();
  p.setOpacity(p.opacity() * in);
  QRadialGradient glow(c, 170);
  glow.setColorAt(0, QColor(255, 230, 150, 150));
  glow.setColorAt(1, QColor(255, 200, 90, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, 170, 120);
  burst(p, c, 40, 40 + 120 * in, 16, t * 4, rays);
  p.restore();

  const double s = pop(ease(t, 0, 9));
  p.save();
  p.translate(c);
  p.scale(s, s);
  goldWord(p, QRectF(-180, -60, 360, 110), word, 76);
  p.restore();

  const double rib = ease(t, 5, 14);
  if (rib > 0) {
    p.save();
    p.setOpacity(p.opacity() * rib);
    const QRectF band(-150 * rib, 56, 300 * rib, 34);
    p.setPen(QPen(kGold, 1.2));
    p.setBrush(QColor(160, 36, 24));
    p.drawRoundedRect(band, 6, 6);
    p.setFont(gothicFont(17, true));
    p.setPen(kCream);
    p.drawText(band, Qt::AlignCenter, caption);
    p.restore();
  }
  // Sparkles drifting up.
  for (int i = 0; i < 7; ++i) {
    const double a = (i * 53 + t * 9) * std::numbers::pi / 180;
    const double rr = 90 + 60 * std::fmod(i * 0.37 + t * 0.05, 1.0);
    const QPointF q(c.x() + rr * std::cos(a), c.y() - 20 + rr * 0.6 * std::sin(a) - t * 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 248, 210, static_cast<int>(200 * in)));
    p.drawEllipse(q, 2.6, 2.6);
  }
  p.restore();
}

}  // namespace

VQT_ART("CollectMc") { solved(p, frame, u8("正解！"), u8("お見事、詰みました"), QColor(255, 214, 110, 90)); }
VQT_ART("CollectMc2") { solved(p, frame, u8("お見事！"), u8("鮮やかな寄せです"), QColor(255, 170, 120, 90)); }
VQT_ART("CollectMc3") { solved(p, frame, u8("詰み！"), u8("正解です"), QColor(180, 220, 255, 90)); }

VQT_ART("ConMc") {
  // The completion picture: a gold medal with a red cord beside the words, on
  // a dark band low on the board. Everything stays inside the band.
  const QRectF r = boxOf(clip);
  dropShadow(p, r, 14, 130);
  QLinearGradient bg(r.topLeft(), r.bottomLeft());
  bg.setColorAt(0, QColor(70, 24, 18, 240));
  bg.setColorAt(1, QColor(28, 10, 8, 240));
  p.setBrush(bg);
  p.setPen(QPen(kGold, 2));
  p.drawRoundedRect(r, 14, 14);
  const double rad = 30;
  const QPointF c(r.left() + 14 + rad, r.center().y() + 4);
  {
    QPainterPath inside;
    inside.addRoundedRect(r.adjusted(2, 2, -2, -2), 12, 12);
    p.save();
    p.setClipPath(inside, Qt::IntersectClip);
    burst(p, c, rad + 4, rad + 26, 16, 8, QColor(255, 214, 110, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 30, 22));
    p.drawPolygon(QPolygonF({QPointF(c.x() - 20, r.top()), QPointF(c.x() - 8, r.top()),
                             QPointF(c.x() + 3, c.y() - rad + 6), QPointF(c.x() - 11, c.y() - rad + 6)}));
    p.drawPolygon(QPolygonF({QPointF(c.x() + 20, r.top()), QPointF(c.x() + 8, r.top()),
                             QPointF(c.x() - 3, c.y() - rad + 6), QPointF(c.x() + 11, c.y() - rad + 6)}));
    p.restore();
  }
  QRadialGradient medal(QPointF(c.x() - 9, c.y() - 10), rad * 1.3);
  medal.setColorAt(0, QColor(255, 244, 190));
  medal.setColorAt(0.6, QColor(232, 184, 84));
  medal.setColorAt(1, QColor(168, 112, 36));
  p.setBrush(medal);
  p.setPen(QPen(QColor(120, 76, 24), 1.6));
  p.drawEllipse(c, rad, rad);
  p.setPen(QPen(QColor(255, 240, 190, 160), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, rad - 5, rad - 5);
  p.setFont(pieceFont(24));
  p.setPen(QColor(110, 60, 14));
  p.drawText(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), Qt::AlignCenter, u8("王"));
  const QRectF words(c.x() + rad + 8, r.top() + 10, r.right() - (c.x() + rad + 8) - 8, r.height() - 20);
  p.setFont(pieceFont(18));
  embossedText(p, QRectF(words.left(), words.top(), words.width(), 42), Qt::AlignCenter, u8("全五十問 完全制覇"),
               kGold);
  p.setFont(gothicFont(14));
  p.setPen(kCream);
  p.drawText(QRectF(words.left(), words.top() + 42, words.width(), 28), Qt::AlignCenter, u8("おめでとうございます"));
}

VQT_ART("AlertCheckMc") {
  if (frame < 2) return;
  // Fades in, holds, fades out over the clip's frames.
  const double t = frame - 2;
  const double last = velmora::kAlertCheckFrames - 2;
  const double a = std::min(ease(t, 0, 4), 1 - ease(t, last - 6, last));
  if (a <= 0) return;
  p.save();
  p.setOpacity(p.opacity() * a);
  const QRectF r(-190, -34 + (1 - a) * 10, 380, 68);
  dropShadow(p, r, 12, 120);
  p.setBrush(QColor(40, 20, 14, 235));
  p.setPen(QPen(kVermilion, 2));
  p.drawRoundedRect(r, 12, 12);
  // The king's symbol crossed out: no check.
  const QRectF icon(r.left() + 16, r.top() + 12, 36, 44);
  komaIcon(p, icon, u8("玉"));
  p.setPen(QPen(kVermilion, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(icon.topLeft() + QPointF(2, 4), icon.bottomRight() - QPointF(2, 2));
  p.setFont(gothicFont(21, true));
  p.setPen(kCream);
  p.drawText(r.adjusted(60, 0, -10, -14), Qt::AlignCenter, u8("王手になっていません"));
  p.setFont(gothicFont(12));
  p.setPen(QColor(250, 232, 200, 190));
  p.drawText(r.adjusted(60, 34, -10, 0), Qt::AlignCenter, u8("詰将棋では毎手王手をかけます"));
  p.restore();
}

}  // namespace vqt
