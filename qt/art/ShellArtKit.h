#pragma once
// Shared drawing of the shell's screens: the lacquer-and-gold look of the top
// menu, its buttons and panels. Everything is drawn in the clip's own units.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <algorithm>

#include "vqt/Art.h"

namespace vqt::shellart {

inline const QColor kGold(232, 193, 112);
inline const QColor kGoldDeep(176, 128, 52);
inline const QColor kCream(250, 240, 218);
inline const QColor kInk(44, 28, 18);
inline const QColor kVermilion(196, 58, 38);

inline QString u8(const char* s) { return QString::fromUtf8(s); }

inline QRectF boxOf(const rt::Clip& c) {
  const rt::Rect& b = c.box();
  return QRectF(b.x, b.y, b.w, b.h);
}

inline void dropShadow(QPainter& p, const QRectF& r, double radius, int alpha = 90) {
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 4; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, alpha / 4));
    const double g = i * 1.3;
    p.drawRoundedRect(r.adjusted(-g * 0.6, -g * 0.3 + 2, g * 0.6, g + 2), radius + g, radius + g);
  }
  p.restore();
}

// Text with a thin dark outline underneath, for light text on busy grounds.
inline void embossedText(QPainter& p, const QRectF& r, int flags, const QString& text, const QColor& fill,
                         const QColor& shade = QColor(0, 0, 0, 120)) {
  p.setPen(shade);
  p.drawText(r.translated(0, 1.2), flags, text);
  p.setPen(fill);
  p.drawText(r, flags, text);
}

// A shogi piece outline: the pentagon of a koma, point up.
inline QPainterPath komaShape(const QRectF& r) {
  const double w = r.width(), h = r.height();
  QPainterPath path;
  path.moveTo(r.left() + w * 0.5, r.top());
  path.lineTo(r.left() + w * 0.86, r.top() + h * 0.22);
  path.lineTo(r.left() + w * 0.97, r.bottom());
  path.lineTo(r.left() + w * 0.03, r.bottom());
  path.lineTo(r.left() + w * 0.14, r.top() + h * 0.22);
  path.closeSubpath();
  return path;
}

// A small piece with one kanji: the icon of a menu button.
inline void komaIcon(QPainter& p, const QRectF& r, const QString& kanji) {
  const QPainterPath shape = komaShape(r);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(shape.translated(1.2, 2.0));
  QLinearGradient wood(r.topLeft(), r.bottomRight());
  wood.setColorAt(0, QColor(252, 226, 168));
  wood.setColorAt(1, QColor(214, 166, 92));
  p.setBrush(wood);
  p.setPen(QPen(QColor(120, 76, 30), 0.9));
  p.drawPath(shape);
  p.setFont(pieceFont(r.height() * 0.5));
  p.setPen(kInk);
  p.drawText(r.adjusted(0, r.height() * 0.16, 0, 0), Qt::AlignCenter, kanji);
  p.restore();
}

enum class Tone { Primary, Plain, Soft };

// A wide rounded button of lacquer with a gold rim; `pressedLook` never changes
// (buttons have no state), so one look serves every frame.
inline void lacquerButton(QPainter& p, const QRectF& r, Tone tone) {
  const double radius = std::min(14.0, r.height() * 0.3);
  dropShadow(p, r, radius);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  switch (tone) {
    case Tone::Primary:
      g.setColorAt(0, QColor(222, 86, 58));
      g.setColorAt(0.5, QColor(182, 46, 30));
      g.setColorAt(1, QColor(134, 28, 20));
      break;
    case Tone::Plain:
      g.setColorAt(0, QColor(92, 62, 44));
      g.setColorAt(0.5, QColor(62, 40, 28));
      g.setColorAt(1, QColor(40, 25, 18));
      break;
    case Tone::Soft:
      g.setColorAt(0, QColor(70, 82, 104));
      g.setColorAt(1, QColor(38, 46, 62));
      break;
  }
  p.setBrush(g);
  p.setPen(QPen(tone == Tone::Soft ? QColor(170, 186, 214) : kGold, 1.6));
  p.drawRoundedRect(r.adjusted(0.8, 0.8, -0.8, -0.8), radius, radius);
  // Gloss on the upper half.
  QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 60));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() * 0.46), radius - 2, radius - 2);
  // Inner hairline.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 236, 190, tone == Tone::Soft ? 50 : 70), 0.8));
  p.drawRoundedRect(r.adjusted(4, 4, -4, -4), radius - 3, radius - 3);
}

// A menu button: icon piece on the left, the label centred, a caption below.
inline void menuButton(QPainter& p, const rt::Clip& clip, Tone tone, const QString& kanji, const QString& label,
                       const QString& caption) {
  const QRectF r = boxOf(clip);
  lacquerButton(p, r, tone);
  const double ih = r.height() * 0.66;
  komaIcon(p, QRectF(r.left() + 18, r.center().y() - ih / 2, ih * 0.86, ih), kanji);
  const double labelPx = std::min(26.0, r.height() * 0.36);
  const double captionPx = std::min(13.0, r.height() * 0.18);
  const double cy = r.center().y();
  const double labelCy = caption.isEmpty() ? cy : cy - captionPx * 0.75;
  p.setFont(pieceFont(labelPx));
  embossedText(p, QRectF(r.left() + 70, labelCy - labelPx * 0.75, r.width() - 100, labelPx * 1.5),
               Qt::AlignVCenter | Qt::AlignLeft, label, kCream);
  if (!caption.isEmpty()) {
    p.setFont(gothicFont(captionPx));
    p.setPen(QColor(250, 232, 200, 190));
    p.drawText(QRectF(r.left() + 72, labelCy + labelPx * 0.62, r.width() - 100, captionPx * 1.6),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
  }
  // A chevron on the right: it leads somewhere.
  p.setPen(QPen(QColor(250, 225, 170, 200), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double cx = r.right() - 26;
  p.drawPolyline(QPolygonF({QPointF(cx - 5, cy - 9), QPointF(cx + 4, cy), QPointF(cx - 5, cy + 9)}));
}

// A small pill button with a centred label.
inline void pillButton(QPainter& p, const QRectF& r, Tone tone, const QString& label, double fontPx) {
  lacquerButton(p, r, tone);
  p.setFont(gothicFont(fontPx, true));
  embossedText(p, r, Qt::AlignCenter, label, kCream);
}

// How a paper panel is cut: the information screens use the defaults, the
// wrong-answer panel a smaller band with its heading on the left.
struct PaperPanelStyle {
  double radius = 10;
  double bandHeight = 58;
  int titlePx = 28;
  Qt::Alignment titleAlign = Qt::AlignCenter;
  double titleInset = 0;
  double shadow = 10;
  int shadowAlpha = 120;
  double penWidth = 1.4;
  QColor top = QColor(251, 244, 226);
};

// Paper panel with a title band: the ground of the information screens.
inline void paperPanel(QPainter& p, const QRectF& r, const QString& title, const PaperPanelStyle& st = {}) {
  dropShadow(p, r, st.shadow, st.shadowAlpha);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, st.top);
  g.setColorAt(1, QColor(238, 224, 194));
  p.setBrush(g);
  p.setPen(QPen(kGoldDeep, st.penWidth));
  p.drawRoundedRect(r, st.radius, st.radius);
  // Title band.
  const QRectF band(r.left(), r.top(), r.width(), st.bandHeight);
  QPainterPath clipPath;
  clipPath.addRoundedRect(r, st.radius, st.radius);
  p.save();
  p.setClipPath(clipPath);
  QLinearGradient bg(band.topLeft(), band.bottomLeft());
  bg.setColorAt(0, QColor(150, 40, 28));
  bg.setColorAt(1, QColor(110, 26, 18));
  p.fillRect(band, bg);
  p.fillRect(QRectF(band.left(), band.bottom() - 2, band.width(), 2), kGold);
  p.restore();
  p.setFont(pieceFont(st.titlePx));
  embossedText(p, band.adjusted(st.titleInset, 0, 0, 0), st.titleAlign.toInt(), title, kCream);
}

// Body text on paper, wrapped, top-left aligned.
inline void paperText(QPainter& p, const QRectF& r, const QString& text, double px = 17) {
  p.setFont(gothicFont(px));
  p.setPen(kInk);
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// The dark room behind the top menu and the information screens.
inline void lacquerGround(QPainter& p, const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(58, 22, 18));
  g.setColorAt(0.45, QColor(36, 16, 14));
  g.setColorAt(1, QColor(18, 10, 9));
  p.fillRect(r, g);
  QRadialGradient glow(r.center().x(), r.top() + 150, 360);
  glow.setColorAt(0, QColor(200, 120, 50, 70));
  glow.setColorAt(1, QColor(200, 120, 50, 0));
  p.fillRect(r, glow);
}

}  // namespace vqt::shellart
