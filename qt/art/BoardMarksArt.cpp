// The marks over the pieces, each with a look of its own: the last move (amber:
// a dashed outline where it left, a wash and a solid frame where it went), the
// hint (blue: a ring on the piece, a dashed ring and an arrowhead on its
// square, with 成 when it promotes), and the take-back and resume buttons.

#include <QPainterPath>

#include "SolvingArtKit.h"

namespace vqt {
namespace {

using namespace solvingart;

const QColor kAmber(255, 176, 32);
const QColor kHintBlue(40, 150, 255);

}  // namespace

VQT_ART("LastMoveMc") {
  if (frame < 2) return;
  const QRectF r = boxOf(clip).adjusted(2, 2, -2, -2);
  p.setBrush(Qt::NoBrush);
  if (frame == 2) {
    // The square the piece left: a dashed amber outline and a small dot.
    QPen pen(kAmber, 2.2, Qt::DashLine);
    pen.setDashPattern({3, 2.5});
    p.setPen(pen);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 176, 32, 150));
    p.drawEllipse(r.center(), 3.5, 3.5);
    return;
  }
  // The square it went to: a light amber wash and a solid square frame.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 190, 60, 46));
  p.drawRect(r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kAmber, 2.6));
  p.drawRect(r);
}

VQT_ART("HintSignMc") {
  if (frame < 2) return;
  const QRectF r = boxOf(clip).adjusted(2.5, 2.5, -2.5, -2.5);
  p.setBrush(Qt::NoBrush);
  if (frame == 2) {
    // The piece to move: a round blue ring with a soft glow.
    p.setPen(QPen(QColor(40, 150, 255, 70), 8));
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    p.setPen(QPen(kHintBlue, 3));
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    return;
  }
  // Its square: a dashed blue ring and an arrowhead pointing in.
  QPen pen(kHintBlue, 3, Qt::DashLine);
  pen.setDashPattern({2.5, 2});
  p.setPen(pen);
  p.drawEllipse(r.adjusted(3, 3, -3, -3));
  p.setPen(Qt::NoPen);
  p.setBrush(kHintBlue);
  const QPointF c = r.center();
  QPolygonF head({QPointF(c.x() - 7, r.top() - 1), QPointF(c.x() + 7, r.top() - 1), QPointF(c.x(), r.top() + 8)});
  p.drawPolygon(head);
  if (frame == 4) {
    // It promotes: 成 on a blue tab at the bottom right.
    const QRectF tab(r.right() - 22, r.bottom() - 20, 24, 22);
    p.setBrush(QColor(16, 74, 160));
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.drawRoundedRect(tab, 4, 4);
    p.setFont(gothicFont(15, true));
    p.setPen(QColor(255, 255, 255));
    p.drawText(tab, Qt::AlignCenter, u8("成"));
  }
}

VQT_ART("BtnMattaMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("待った"), 16); }
VQT_ART("BtnRetryHereMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("直前から"), 16); }

}  // namespace vqt
