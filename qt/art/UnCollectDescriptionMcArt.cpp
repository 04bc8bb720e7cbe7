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
  PaperPanelStyle style;
  style.radius = 12;
  style.bandHeight = 36;
  style.titlePx = 20;
  style.titleAlign = Qt::AlignVCenter | Qt::AlignLeft;
  style.titleInset = 18;
  style.shadow = 12;
  style.shadowAlpha = 140;
  style.penWidth = 1.6;
  style.top = QColor(252, 246, 230);
  paperPanel(p, r, u8("惜しい！ ここが違います"), style);
  // A hairline between the text and the buttons.
  p.setPen(QPen(QColor(176, 128, 52, 90), 1));
  p.drawLine(QPointF(r.left() + 30, r.top() + 158), QPointF(r.right() - 30, r.top() + 158));
}

VQT_ART("DescriptionCloseMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("閉じる"), 17); }
VQT_ART("BtnRetryMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("もう一度"), 17); }

}  // namespace vqt
