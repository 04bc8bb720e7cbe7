// The marks of an explanation. The clip is stretched along its length and
// turned, its drawing starting at the origin (the tail) and running up to
// the tip at y -66.5; heads, circles and crosses undo the stretch so they keep
// their shape.

#include "SolvingArtKit.h"
#include "model/VelmoraConst.h"
#include "solving/Layout.h"

namespace vqt {
namespace {

using namespace solvingart;
using velmora::VelmoraConst;

constexpr double kTip = -velmora::layout::kArrowH;
const QColor kArrowRed(214, 40, 28);

// The line from the tail up to `end` (local y), `width` units wide on screen.
// Solid lines are one bar; dotted ones a row of short bars of on-screen length.
// The line usually starts on a piece: its bars are a red outline around a
// faint fill, so the kanji beneath stays readable.
void shaft(QPainter& p, const rt::Clip& clip, double width, Qt::PenStyle style, double end) {
  const double ux = undoX(clip), uy = undoY(clip);
  const double half = width * ux / 2;
  const double start = -4 * uy;
  const double rimX = 1.3 * ux, rimY = 1.3 * uy;
  const auto bar = [&](double top, double bottom) {
    const QRectF inner(QPointF(-half, top), QPointF(half, bottom));
    QPainterPath rim;
    rim.setFillRule(Qt::OddEvenFill);
    rim.addRect(inner.adjusted(-rimX, -rimY, rimX, rimY));
    rim.addRect(inner);
    p.fillPath(rim, QColor(170, 24, 16, 220));
    p.fillRect(inner, QColor(kArrowRed.red(), kArrowRed.green(), kArrowRed.blue(), 115));
  };
  if (style == Qt::SolidLine) {
    bar(end, start);
  } else {
    const double dash = 9 * uy, gap = 6 * uy;
    for (double y = start; y - dash > end; y -= dash + gap) bar(y - dash, y);
  }
}

void head(QPainter& p, const rt::Clip& clip, double size) {
  const double ux = undoX(clip), uy = undoY(clip);
  p.setPen(QPen(QColor(120, 16, 10), 1.2 * ux));
  p.setBrush(kArrowRed);
  p.drawPolygon(QPolygonF(
      {QPointF(0, kTip), QPointF(-size * 0.62 * ux, kTip + size * uy), QPointF(size * 0.62 * ux, kTip + size * uy)}));
}

// A ring at the tail, open in the middle over the piece's kanji.
void tailDot(QPainter& p, const rt::Clip& clip) {
  const double ux = undoX(clip), uy = undoY(clip);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addEllipse(QPointF(0, 0), 6 * ux, 6 * uy);
  ring.addEllipse(QPointF(0, 0), 4.2 * ux, 4.2 * uy);
  p.fillPath(ring, QColor(214, 40, 28, 210));
}

}  // namespace

VQT_ART("KomaArrowMc") {
  const double ux = undoX(clip), uy = undoY(clip);
  if (frame == 1 || (frame >= 2 && frame <= 25)) {
    // Plain arrow; in the loop frames it breathes.
    const double pulse = frame == 1 ? 0 : 0.5 + 0.5 * std::sin((frame - 2) * 2 * std::numbers::pi / 24);
    p.save();
    p.setOpacity(p.opacity() * (0.8 + 0.2 * pulse));
    tailDot(p, clip);
    shaft(p, clip, 7 + 2 * pulse, Qt::SolidLine, kTip + 16 * uy);
    head(p, clip, 20 + 3 * pulse);
    p.restore();
  } else if (frame == VelmoraConst::ARROW_FRAME_TENSEN) {
    tailDot(p, clip);
    shaft(p, clip, 6, Qt::DashLine, kTip + 16 * uy);
    head(p, clip, 19);
  } else if (frame == VelmoraConst::ARROW_FRAME_ATENSION) {
    // A dotted line to an attention mark at the tip.
    shaft(p, clip, 3.5, Qt::DashLine, kTip + 15 * uy);
    p.setPen(QPen(QColor(120, 70, 0), 1.4 * ux));
    p.setBrush(QColor(255, 204, 40));
    p.drawEllipse(QPointF(0, kTip), 15 * ux, 15 * uy);
    p.save();
    p.translate(0, kTip);
    p.scale(ux, uy);
    p.rotate(-clip.rotation());  // the mark reads upright whichever way the line runs
    p.setFont(gothicFont(22, true));
    p.setPen(QColor(90, 40, 0));
    p.drawText(QRectF(-15, -15, 30, 30), Qt::AlignCenter, QStringLiteral("!"));
    p.restore();
  } else if (frame == VelmoraConst::ARROW_FRAME_BATU) {
    // A dotted line to a cross at the tip: that square is not reachable.
    shaft(p, clip, 3.5, Qt::DashLine, kTip + 14 * uy);
    p.save();
    p.translate(0, kTip);
    p.scale(ux, uy);
    p.setPen(QPen(QColor(0, 0, 0, 80), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-13, -11), QPointF(13, 15));
    p.drawLine(QPointF(13, -11), QPointF(-13, 15));
    p.setPen(QPen(kArrowRed, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-13, -13), QPointF(13, 13));
    p.drawLine(QPointF(13, -13), QPointF(-13, 13));
    p.restore();
  } else if (frame == VelmoraConst::ARROW_FRAME_AI) {
    // The interposed piece (the inner piece clip) on a glowing square.
    p.save();
    p.scale(ux, uy);
    QRadialGradient g(QPointF(0, -2), 34);
    g.setColorAt(0, QColor(255, 230, 120, 170));
    g.setColorAt(1, QColor(255, 200, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, -2), 34, 34);
    QPen dash(QColor(214, 40, 28), 2.2, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-27, -29, 54, 55), 6, 6);
    p.restore();
  }
}

}  // namespace vqt
