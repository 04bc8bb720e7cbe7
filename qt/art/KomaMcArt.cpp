// The forty frames of a piece: a pentagon of light wood with its kanji, the
// promoted side in red, the defender's pieces turned toward the attacker.

#include <QLinearGradient>
#include <QPainterPath>

#include "vqt/Art.h"

#include "model/KomaMc.h"

namespace vqt {
namespace {

// Kanji by kind 1..9, unpromoted and promoted (empty: the kind never promotes).
const char16_t* const kPlain[10] = {u"", u"歩", u"香", u"桂", u"銀", u"金", u"飛", u"角", u"玉", u"王"};
const char16_t* const kPromoted[10] = {u"", u"と", u"杏", u"圭", u"全", u"", u"龍", u"馬", u"", u""};

QPainterPath pentagon(const QRectF& r) {
  // Widest at the foot, tapering slightly to the shoulders, then to the point.
  const double w = r.width(), h = r.height();
  QPainterPath path;
  path.moveTo(r.left() + w * 0.5, r.top());
  path.lineTo(r.left() + w * 0.86, r.top() + h * 0.21);
  path.lineTo(r.left() + w * 0.97, r.bottom());
  path.lineTo(r.left() + w * 0.03, r.bottom());
  path.lineTo(r.left() + w * 0.14, r.top() + h * 0.21);
  path.closeSubpath();
  return path;
}

}  // namespace

static void drawKoma(QPainter& p, const QRectF& box, int frame) {
  const int side = frame > 20 ? 1 : 0;
  const int rest = frame - side * 20;
  const bool promoted = rest > 10;
  const int kind = promoted ? rest - 10 : rest;
  if (kind < 1 || kind > 9) return;
  const char16_t* glyph = promoted && kPromoted[kind][0] ? kPromoted[kind] : kPlain[kind];
  const bool red = promoted && kPromoted[kind][0];

  // Pieces are a touch smaller than their square so the grid shows around them;
  // small kinds smaller still, as on a real board.
  const double shrink = kind == 1 ? 0.90 : (kind <= 4 ? 0.95 : 1.0);
  const QPointF c = box.center();
  const double w = box.width() * 0.98 * shrink, h = box.height() * 0.97 * shrink;
  const QRectF r(c.x() - w / 2, c.y() - h / 2 + (1 - shrink) * box.height() * 0.25, w, h);

  p.save();
  if (side == 1) {
    p.translate(c);
    p.rotate(180);
    p.translate(-c);
  }
  const QPainterPath shape = pentagon(r);
  // Shadow, falling toward the bottom right whichever way the piece faces.
  const QPointF down = side == 1 ? QPointF(-1.4, -2.2) : QPointF(1.4, 2.2);
  p.setPen(Qt::NoPen);
  for (int i = 3; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 26));
    p.drawPath(shape.translated(down * (0.6 + i * 0.45)));
  }
  // Thickness: the edge of the piece shows below its face.
  QLinearGradient edge(r.topLeft(), r.bottomLeft());
  edge.setColorAt(0, QColor(196, 146, 78));
  edge.setColorAt(1, QColor(150, 100, 44));
  p.setBrush(edge);
  p.setPen(QPen(QColor(110, 70, 30), 0.8));
  p.drawPath(shape.translated(down * 0.7));
  // Face: light boxwood with a gentle gradient from the point to the foot.
  QLinearGradient face(r.topLeft(), r.bottomRight());
  face.setColorAt(0, QColor(255, 238, 196));
  face.setColorAt(0.6, QColor(240, 208, 144));
  face.setColorAt(1, QColor(222, 180, 110));
  p.setBrush(face);
  p.setPen(QPen(QColor(120, 78, 34), 1.0));
  p.drawPath(shape);
  // Edge highlight on the upper sides.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 250, 232, 150), 0.9));
  p.drawPath(pentagon(r.adjusted(1.6, 1.8, -1.6, -1.2)));

  // Kanji, a little below the middle like carved pieces.
  const double size = r.height() * (kind >= 8 ? 0.6 : 0.58);
  p.setFont(pieceFont(size));
  const QRectF textBox(r.left(), r.top() + r.height() * 0.16, r.width(), r.height() * 0.84);
  p.setPen(QColor(255, 248, 230, 110));
  p.drawText(textBox.translated(0.5, 0.7), Qt::AlignCenter, QString::fromUtf16(glyph));
  p.setPen(red ? QColor(196, 22, 28) : QColor(24, 16, 10));
  p.drawText(textBox, Qt::AlignCenter, QString::fromUtf16(glyph));
  p.restore();
}

// Draws piece frame `frame` into `box` (the piece's own coordinates).
void paintKoma(QPainter& p, const QRectF& box, int frame) {
  if (frame < 1 || frame > 40) return;
  // Cached per frame and size; the margin holds the shadow.
  const QString key = QStringLiteral("koma%1:%2,%3,%4,%5")
                          .arg(frame)
                          .arg(box.x(), 0, 'f', 2)
                          .arg(box.y(), 0, 'f', 2)
                          .arg(box.width(), 0, 'f', 2)
                          .arg(box.height(), 0, 'f', 2);
  cachedPaint(p, key, box.adjusted(-4, -4, 4, 4), [&](QPainter& ip) { drawKoma(ip, box, frame); });
}

void paintKomaClip(QPainter& p, const rt::Rect& b, const std::string& xybn, int frame) {
  QRectF box(b.x, b.y, b.w, b.h);
  if (!xybn.empty() && xybn[0] == '0') box = QRectF(b.x - 1, b.y + 1, b.w * 0.8, b.h * 0.8);
  paintKoma(p, box, frame);
}

VQT_ART("KomaMc") {
  static const std::string none;
  const auto* koma = dynamic_cast<const velmora::KomaMc*>(&clip);
  paintKomaClip(p, clip.box(), koma ? koma->xybn : none, frame);
}

}  // namespace vqt
