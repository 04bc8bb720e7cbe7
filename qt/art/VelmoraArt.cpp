// The top menu's ground and title. The main screen itself is drawn only while
// its menu is shown; under the other screens the stage background shows.

#include <QFontMetricsF>

#include "ShellArtKit.h"

namespace vqt {
namespace {

using namespace shellart;

bool topMenuShown(const rt::Clip& root) {
  const rt::Clip* b = root.child("btn_answer_mc");
  return b && b->x() < rt::kStageWidth;
}

void boardWatermark(QPainter& p) {
  // A faint board in perspective below the title, like a board seen across a table.
  p.save();
  p.setPen(QPen(QColor(232, 193, 112, 22), 1.0));
  const double top = 236, bottom = 700, nearW = 520, farW = 300;
  for (int i = 0; i <= 9; ++i) {
    const double t = i / 9.0;
    const double y = top + (bottom - top) * (t * t * 0.35 + t * 0.65);
    const double w = farW + (nearW - farW) * t;
    p.drawLine(QPointF(240 - w / 2, y), QPointF(240 + w / 2, y));
  }
  for (int i = 0; i <= 9; ++i) {
    const double f = i / 9.0 - 0.5;
    p.drawLine(QPointF(240 + f * farW, top), QPointF(240 + f * nearW, bottom));
  }
  p.restore();
}

void title(QPainter& p) {
  // "ヴァントレルの" over "詰将棋", then the collection's line.
  p.setFont(pieceFont(24));
  embossedText(p, QRectF(0, 44, 480, 34), Qt::AlignCenter, u8("ヴァントレルの"), kGold);

  QFont big = pieceFont(86);
  p.setFont(big);
  const QRectF bigRect(0, 74, 480, 104);
  const QString word = u8("詰将棋");
  // Shadow, then gold leaf with a bright band across the middle.
  p.setPen(QColor(0, 0, 0, 150));
  p.drawText(bigRect.translated(2, 3), Qt::AlignCenter, word);
  QLinearGradient leaf(0, bigRect.top() + 12, 0, bigRect.bottom() - 10);
  leaf.setColorAt(0, QColor(255, 238, 178));
  leaf.setColorAt(0.45, QColor(232, 188, 96));
  leaf.setColorAt(0.55, QColor(200, 148, 58));
  leaf.setColorAt(1, QColor(246, 208, 124));
  p.setPen(QPen(QBrush(leaf), 1));
  p.drawText(bigRect, Qt::AlignCenter, word);

  // "No.1" in a red cartouche, then "全五十問" between gold rules.
  const QRectF badge(108, 182, 74, 26);
  p.setPen(QPen(kGold, 1.2));
  p.setBrush(QColor(160, 36, 24));
  p.drawRoundedRect(badge, 5, 5);
  p.setFont(gothicFont(17, true));
  p.setPen(kCream);
  p.drawText(badge, Qt::AlignCenter, u8("No.1"));
  p.setFont(pieceFont(19));
  embossedText(p, QRectF(196, 180, 180, 30), Qt::AlignLeft | Qt::AlignVCenter, u8("全五十問"), kCream);
  p.setPen(QPen(QColor(232, 193, 112, 150), 1));
  p.drawLine(QPointF(40, 195), QPointF(100, 195));
  p.drawLine(QPointF(286, 195), QPointF(440, 195));
}

}  // namespace

VQT_ART("Velmora") {
  if (!topMenuShown(clip)) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  boardWatermark(p);
  title(p);
}

}  // namespace vqt
