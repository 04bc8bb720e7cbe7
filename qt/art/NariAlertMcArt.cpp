// The promotion prompt: a panel over the board in two placements, and its
// three buttons.

#include "SolvingArtKit.h"
#include "solving/Layout.h"

namespace vqt {
namespace {

using namespace solvingart;

}  // namespace

VQT_ART("NariAlertMc") {
  if (frame < 2) return;
  // The panel's box follows the placement of the frame.
  const QRectF r = boxOf(clip);
  p.fillRect(QRectF(0, 60, 480, 650), QColor(0, 0, 0, 60));
  dropShadow(p, r, 14, 140);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(252, 245, 228));
  g.setColorAt(1, QColor(236, 220, 188));
  p.setBrush(g);
  p.setPen(QPen(kGoldDeep, 2));
  p.drawRoundedRect(r, 14, 14);
  p.setPen(QPen(QColor(196, 58, 38, 120), 1));
  p.drawRoundedRect(r.adjusted(5, 5, -5, -5), 10, 10);
  // A pawn and its promoted face, then the question.
  komaIcon(p, QRectF(r.left() + 24, r.top() + 12, 30, 36), u8("歩"));
  p.setPen(QPen(kVermilion, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(r.left() + 60, r.top() + 30), QPointF(r.left() + 72, r.top() + 30));
  p.drawLine(QPointF(r.left() + 68, r.top() + 26), QPointF(r.left() + 72, r.top() + 30));
  p.drawLine(QPointF(r.left() + 68, r.top() + 34), QPointF(r.left() + 72, r.top() + 30));
  p.save();
  komaIcon(p, QRectF(r.left() + 78, r.top() + 12, 30, 36), u8("と"));
  p.restore();
  p.setFont(pieceFont(26));
  p.setPen(kInk);
  p.drawText(QRectF(r.left() + 110, r.top() + 10, r.width() - 130, 42), Qt::AlignVCenter | Qt::AlignLeft,
             u8("成りますか？"));
}

VQT_ART("BtnNariMc") {
  const QRectF r = boxOf(clip);
  lacquerButton(p, r, Tone::Primary);
  p.setFont(pieceFont(24));
  embossedText(p, r, Qt::AlignCenter, u8("成る"), kCream);
}

VQT_ART("BtnFuNariMc") {
  const QRectF r = boxOf(clip);
  lacquerButton(p, r, Tone::Plain);
  p.setFont(pieceFont(24));
  embossedText(p, r, Qt::AlignCenter, u8("成らない"), kCream);
}

VQT_ART("BtnNariCancelMc") { pillButton(p, boxOf(clip), Tone::Soft, u8("指し直す"), 16); }

}  // namespace vqt
