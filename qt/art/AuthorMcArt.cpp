// The author page, with the link to the author's blog.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("AuthorMc") {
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
  paperText(p, QRectF(48, 216, 384, 290),
            u8("実戦に現れそうな自然な配置から、鮮やかな捨て駒で詰み上がる作品を好んで作っています。\n\n"
               "この作品集の五十問は、番号が進むにつれて少しずつ手数と難しさが増していきます。"
               "全問を解き終えると、三段以上の腕前の証として卒業の印が押されます。"),
            17);
}

VQT_ART("BtnLinkAmebloMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("作者のブログを見る"), 18); }

}  // namespace vqt
