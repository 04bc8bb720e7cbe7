// The work list: paper with ten rows, each a numbered badge, the title and
// either a lock (not yet solved) or the commentary button; page buttons and
// the page shown below.

#include <cstdlib>

#include "ShellArtKit.h"

namespace vqt {
namespace {

using namespace shellart;

// The page shown, from the number in the first row (rows 1..10 of page p
// show works (p - 1) * 10 + 1 onward).
int pageShown(const rt::Clip& list) {
  const auto* field = dynamic_cast<const rt::TextField*>(list.find("unit1/workidTxt"));
  if (!field || field->text().empty()) return 1;
  return (std::atoi(field->text().c_str()) - 1) / 10 + 1;
}

}  // namespace

VQT_ART("WorklistMc") {
  if (frame != 2) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  paperPanel(p, QRectF(20, 22, 440, 560), u8("問題一覧"));
  p.setFont(pieceFont(20));
  embossedText(p, QRectF(150, 590, 180, 44), Qt::AlignCenter, QString::number(pageShown(clip)) + u8(" / 5 ページ"),
               kCream);
}

VQT_ART("WorkUnitMc") {
  const QRectF r = boxOf(clip);
  const auto* n = dynamic_cast<const rt::TextField*>(clip.child("workidTxt"));
  const int workId = n ? std::atoi(n->text().c_str()) : 0;
  // Alternate bands of paper, a hairline between rows.
  p.setPen(Qt::NoPen);
  p.setBrush(workId % 2 ? QColor(255, 250, 236, 150) : QColor(226, 206, 168, 90));
  p.drawRoundedRect(r, 6, 6);
  p.setPen(QPen(QColor(176, 128, 52, 80), 0.8));
  p.drawLine(QPointF(r.left() + 6, r.bottom()), QPointF(r.right() - 6, r.bottom()));
  // The number's badge: red lacquer once the row is unlocked, grey before.
  const rt::Clip* mark = clip.child("ansflg_mc");
  const bool unlocked = mark && mark->currentFrame() == 2;
  QRadialGradient g(QPointF(24, 18), 22);
  g.setColorAt(0, unlocked ? QColor(214, 76, 50) : QColor(150, 138, 124));
  g.setColorAt(1, unlocked ? QColor(140, 30, 20) : QColor(104, 94, 84));
  p.setBrush(g);
  p.setPen(QPen(unlocked ? kGold : QColor(200, 190, 176), 1.2));
  p.drawEllipse(QPointF(30, 23), 18, 18);
}

VQT_ART("AnswerFlgMc") {
  if (frame != 1) return;
  // Locked: a small padlock and the word.
  const QRectF r = boxOf(clip);
  const QColor c(104, 86, 66);  // plain to read on the paper
  p.setPen(QPen(c, 1.8));
  p.setBrush(Qt::NoBrush);
  const double cx = r.left() + 18, cy = r.center().y();
  p.drawArc(QRectF(cx - 6, cy - 12, 12, 14), 0, 180 * 16);
  p.setBrush(c);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(cx - 9, cy - 5, 18, 14), 2, 2);
  p.setFont(gothicFont(13));
  p.setPen(c);
  p.drawText(QRectF(r.left() + 32, r.top(), r.width() - 32, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
             u8("未解決"));
}

VQT_ART("BtnDesworkMc") {
  const rt::Clip* mark = clip.parent();
  if (!mark || mark->currentFrame() != 2) return;
  pillButton(p, boxOf(clip).adjusted(2, 3, -2, -3), Tone::Primary, u8("解説"), 15);
}

VQT_ART("BtnListBackMc") {
  p.setOpacity(p.opacity() * (frame == 2 ? 0.4 : 1.0));
  pillButton(p, boxOf(clip), Tone::Plain, u8("‹ 前へ"), 17);
}

VQT_ART("BtnListNextMc") {
  p.setOpacity(p.opacity() * (frame == 2 ? 0.4 : 1.0));
  pillButton(p, boxOf(clip), Tone::Plain, u8("次へ ›"), 17);
}

}  // namespace vqt
