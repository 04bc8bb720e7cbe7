// The exit button: a quiet pill in the strip above the banner, on every screen.

#include <QFontMetricsF>

#include "ShellArtKit.h"
#include "shell/Layout.h"

namespace vqt {
using namespace shellart;

VQT_ART("GameCloseMc") {
  const QRectF r = boxOf(clip);
  p.setPen(QPen(QColor(232, 193, 112, 150), 1));
  p.setBrush(QColor(20, 12, 10, 200));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
  // A small cross, then the word, centred together in the pill.
  const QString word = u8("終了");
  const QFont font = gothicFont(13, true);
  const double wordW = QFontMetricsF(font).horizontalAdvance(word);
  const double cross = 8, gap = 6;
  const double left = r.center().x() - (cross + gap + wordW) / 2;
  const double cy = r.center().y(), cx = left + cross / 2;
  p.setPen(QPen(QColor(250, 225, 170), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - 4, cy - 4), QPointF(cx + 4, cy + 4));
  p.drawLine(QPointF(cx - 4, cy + 4), QPointF(cx + 4, cy - 4));
  p.setFont(font);
  p.setPen(kCream);
  p.drawText(QRectF(left + cross + gap, r.top(), wordW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, word);
}

}  // namespace vqt

namespace vqt {

// The question before quitting mid-work: the stage dimmed, a paper panel, two buttons.
VQT_ART("QuitConfirmMc") {
  if (frame != 2) return;
  p.fillRect(QRectF(0, 0, 480, 810), QColor(0, 0, 0, 150));
  const rt::Rect& b = velmora::shell_layout::kQuitPanel;
  const QRectF r(b.x, b.y, b.w, b.h);
  PaperPanelStyle style;
  style.bandHeight = 44;
  style.titlePx = 22;
  paperPanel(p, r, u8("終了しますか？"), style);
  p.setFont(gothicFont(17));
  p.setPen(QColor(43, 29, 14));
  p.drawText(QRectF(r.left() + 20, r.top() + 52, r.width() - 40, 60), Qt::AlignCenter | Qt::TextWordWrap,
             u8("解いている途中の手順は残りません。"));
}

VQT_ART("BtnQuitYesMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("終了する"), 18); }
VQT_ART("BtnQuitNoMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("続ける"), 18); }

}  // namespace vqt
