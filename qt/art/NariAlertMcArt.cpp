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
  // A red seal with the character for promotion, then the question.
  const QPointF seal(r.left() + 46, r.top() + 32);
  p.setPen(QPen(QColor(120, 20, 12), 1.4));
  p.setBrush(kVermilion);
  p.drawEllipse(seal, 19, 19);
  p.setFont(pieceFont(22));
  p.setPen(kCream);
  p.drawText(QRectF(seal.x() - 19, seal.y() - 20, 38, 38), Qt::AlignCenter, u8("成"));
  p.setFont(pieceFont(26));
  p.setPen(kInk);
  p.drawText(QRectF(r.left() + 78, r.top() + 10, r.width() - 100, 42), Qt::AlignVCenter | Qt::AlignLeft,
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
