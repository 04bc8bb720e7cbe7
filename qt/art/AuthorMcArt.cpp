// The author page, with the link to the author's blog.

#include "RulePages.h"
#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("AuthorMc") {
  // Only frame 2 has a picture; on any other frame the clip paints nothing.
  if (frame != 2) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  const QRectF panel(20, 22, 440, 590);
  paperPanel(p, panel, u8("作者"));
  komaIcon(p, QRectF(52, 110, 62, 72), u8("作"));
  p.setFont(pieceFont(30));
  p.setPen(kInk);
  p.drawText(QRectF(132, 112, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, u8("ヴァントレル"));
  p.setFont(gothicFont(15));
  p.setPen(QColor(110, 70, 40));
  p.drawText(QRectF(134, 152, 300, 26), Qt::AlignLeft | Qt::AlignVCenter, u8("詰将棋作家"));
  p.setPen(QPen(QColor(176, 128, 52, 140), 1));
  p.drawLine(QPointF(48, 200), QPointF(432, 200));
  // The body text comes from rulepages, so only the heading, name and divider are laid out here.
  // It is painted last because the panel would cover it.
  for (const rulepages::TextRun& run : rulepages::authorTexts()) rulepages::drawRun(p, run, kInk);
}

VQT_ART("BtnLinkAmebloMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("作者のブログを見る"), 18); }

}  // namespace vqt
