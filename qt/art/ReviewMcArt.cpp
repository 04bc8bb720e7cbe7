// The review request that appears over the board when the last work is solved.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("ReviewMc") {
  if (frame != 2) return;
  const QRectF panel = boxOf(clip);
  paperPanel(p, panel, u8("全問クリア"));
  p.setFont(pieceFont(21));
  p.setPen(kVermilion);
  p.drawText(QRectF(panel.left(), panel.top() + 74, panel.width(), 34), Qt::AlignCenter, u8("おめでとうございます！"));
  paperText(p, QRectF(panel.left() + 30, panel.top() + 116, panel.width() - 60, 80),
            u8("五十問すべてを解き終えました。よろしければ、この作品集の感想をお聞かせください。"), 16);
}

VQT_ART("BtnReviewMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("レビューを書く"), 18); }

}  // namespace vqt
