// The button bar at the top of the board screen and its four buttons.

#include "SolvingArtKit.h"
#include "solving/Layout.h"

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
    // Solved: a vermilion seal on cream paper, pressed a little askew; unlike
    // the buttons it is ink on paper, so it reads as a mark, not a control.
    const rt::Rect& b = velmora::layout::kSolvedSeal;
    const QRectF seal(b.x, b.y, b.w, b.h);
    const QColor ink(196, 40, 26);
    p.save();
    p.translate(seal.center());
    p.rotate(-5);
    const QRectF sr(-seal.width() / 2, -seal.height() / 2, seal.width(), seal.height());
    dropShadow(p, sr, 8, 120);
    QLinearGradient paper(sr.topLeft(), sr.bottomLeft());
    paper.setColorAt(0, QColor(255, 246, 226));
    paper.setColorAt(1, QColor(240, 222, 188));
    p.setBrush(paper);
    p.setPen(QPen(ink, 2.6));
    p.drawRoundedRect(sr.adjusted(1, 1, -1, -1), 9, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.1));
    p.drawRoundedRect(sr.adjusted(5, 5, -5, -5), 6, 6);
    p.setFont(pieceFont(27));
    p.setPen(ink);
    p.drawText(sr.adjusted(3, 0, 0, 1), Qt::AlignCenter, u8("解けた！"));
    p.restore();
  }
}

VQT_ART("BtnBackMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("◀ 戻る"), 18); }
VQT_ART("BtnBackHalfMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("◀ 戻る"), 17); }
VQT_ART("BtnDescriptionMc") { pillButton(p, boxOf(clip), Tone::Soft, u8("解説"), 18); }
VQT_ART("BtnNextWorkMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("次の問題 ▶"), 17); }

}  // namespace vqt
