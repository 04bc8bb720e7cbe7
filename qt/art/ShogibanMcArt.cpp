// The board screen: the room, the board and the hand tray, the square
// highlights, the title bar and the hint button.

#include "SolvingArtKit.h"
#include "solving/Layout.h"
#include "vqt/BoardArt.h"

namespace vqt {
namespace {

using namespace solvingart;

}  // namespace

VQT_ART("ShogibanMc") {
  if (frame < 2) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  paintBan(p);
  paintKomadai(p);
}

VQT_ART("MovableSignMc") {
  const QRectF r = boxOf(clip).adjusted(1.2, 1.2, -1.2, -1.2);
  if (frame == 2) {
    // Reachable: a soft green wash with a bright centre dot.
    QRadialGradient g(r.center(), r.width() * 0.7);
    g.setColorAt(0, QColor(140, 226, 160, 84));
    g.setColorAt(1, QColor(70, 176, 116, 46));
    p.setPen(QPen(QColor(40, 140, 90, 110), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 240, 200));
    p.drawEllipse(r.center(), 4.5, 4.5);
  } else if (frame == 3) {
    // Out of reach: the square dims a little, so the lit ones stand out.
    p.fillRect(r, QColor(30, 18, 8, 34));
  }
}

VQT_ART("WorkTitleBarMc") {
  const QRectF r = boxOf(clip).adjusted(6, 2, -6, -2);
  dropShadow(p, r, 8, 80);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(96, 34, 24));
  g.setColorAt(1, QColor(56, 18, 14));
  p.setBrush(g);
  p.setPen(QPen(kGold, 1.2));
  p.drawRoundedRect(r, 8, 8);
  // "第" [number] "問" | "レベル" [level] | [length] | [title]; the fields
  // stand where solving/Layout.h puts them.
  using namespace velmora::layout;
  p.setFont(pieceFont(20));
  embossedText(p, QRectF(8, 8, 24, 32), Qt::AlignCenter, u8("第"), kGold);
  embossedText(p, QRectF(kWorkIdTxt.x + kWorkIdTxt.w - 2, 8, 24, 32), Qt::AlignCenter, u8("問"), kGold);
  p.setFont(gothicFont(13, true));
  p.setPen(QColor(250, 232, 200, 200));
  p.drawText(QRectF(kTitleDividers[0] + 2, 8, kLvTxt.x - kTitleDividers[0] - 2, 32), Qt::AlignCenter, u8("レベル"));
  p.setPen(QPen(QColor(232, 193, 112, 120), 1));
  for (double x : kTitleDividers) p.drawLine(QPointF(x, 12), QPointF(x, 36));
}

VQT_ART("HintMc") {
  const QRectF r = boxOf(clip);
  lacquerButton(p, r, Tone::Soft);
  // A small lantern of light beside the word.
  QRadialGradient g(QPointF(r.left() + 20, r.center().y()), 11);
  g.setColorAt(0, QColor(255, 236, 160));
  g.setColorAt(1, QColor(255, 200, 90, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QPointF(r.left() + 20, r.center().y()), 11, 11);
  p.setFont(gothicFont(16, true));
  embossedText(p, r.adjusted(26, 0, 0, 0), Qt::AlignCenter, u8("ヒント"), kCream);
}

}  // namespace vqt
