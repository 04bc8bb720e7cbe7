// The button bar at the top of the board screen and its four buttons.

#include "SolvingArtKit.h"

namespace vqt {
namespace {

using namespace solvingart;

}  // namespace

VQT_ART("WorkBtnMc") {
  if (frame < 2) return;
  const QRectF r = boxOf(clip);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(30, 14, 12, 230));
  g.setColorAt(1, QColor(50, 22, 16, 200));
  p.fillRect(r, g);
  p.fillRect(QRectF(r.left(), r.bottom() - 1.5, r.width(), 1.5), QColor(232, 193, 112, 150));
  if (frame >= 3) {
    // Solved: a small seal between the buttons.
    p.setFont(gothicFont(11, true));
    p.setPen(QColor(250, 232, 200, 170));
    p.drawText(QRectF(122, 0, 62, r.height()), Qt::AlignCenter, u8("解けた！"));
  }
}

VQT_ART("BtnBackMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("◀ 戻る"), 18); }
VQT_ART("BtnBackHalfMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("◀ 戻る"), 17); }
VQT_ART("BtnDescriptionMc") { pillButton(p, boxOf(clip), Tone::Soft, u8("解説"), 18); }
VQT_ART("BtnNextWorkMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("次の問題 ▶"), 17); }

}  // namespace vqt
