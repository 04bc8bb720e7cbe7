// The commentary viewer: its ground, the small board, the hand tray (the main
// tray's own picture at the viewer's scale), the paper under the page text,
// the page counter, its pieces, the moved-to square and the page buttons.
// The close button is the explanation panel's "閉じる" pill.

#include <cmath>
#include <cstdint>

#include "ShellArtKit.h"
#include "vqt/BoardArt.h"

#include "commentary/DescriptionMc.h"
#include "model/VelmoraConst.h"

namespace vqt {
using namespace shellart;

namespace {

using velmora::DescriptionMc;
using C = velmora::VelmoraConst;

// The viewer's grid: the square of file f, rank r starts at the anchor of a
// piece standing there.
constexpr double kGridLeft = C::KOMAX_START_FORDES - 8 * C::KOMADX_FORDES;
constexpr double kGridTop = C::KOMAY_START_FORDES;
constexpr double kGridW = 9 * C::KOMADX_FORDES;
constexpr double kGridH = 9 * C::KOMADY_FORDES;
// The hand spots, slot 7 (left) to slot 1 (right), with a margin for the tray.
constexpr double kTrayLeft = C::KOMAX_START_FORDES - 6 * C::KOMADX_FORDES - 25 - 5;
constexpr double kTrayRight = C::KOMAX_START_FORDES - 25 + C::KOMADX_FORDES + 5;
constexpr double kTrayTop = C::KOMADAI_SENTE_FORDES - 2;
constexpr double kTrayBottom = C::KOMADAI_SENTE_FORDES + C::KOMADY_FORDES + 2;

// The wooden board behind the grid, with room above for the file numbers
// and on the right for the rank numerals.
constexpr double kBodyLeft = kGridLeft - 6;
constexpr double kBodyTop = kGridTop - 18;
constexpr double kBodyRight = kGridLeft + kGridW + 20;
constexpr double kBodyBottom = kGridTop + kGridH + 4;

const char16_t* const kFileLabels[9] = {u"１", u"２", u"３", u"４", u"５", u"６", u"７", u"８", u"９"};
const char16_t* const kRankLabels[9] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};

// The board in the main board's wood: thin inner lines, a heavier outline, star points, coordinates in the
// margins at a size that can be read next to the page text.
void drawBoardPicture(QPainter& p) {
  const QRectF body(kBodyLeft, kBodyTop, kBodyRight - kBodyLeft, kBodyBottom - kBodyTop);
  dropShadow(p, body, 5, 110);
  // The main board's wood (drawn once: the whole picture is cached), cut to the body's corners.
  p.save();
  QPainterPath clipPath;
  clipPath.addRoundedRect(body, 4, 4);
  p.setClipPath(clipPath, Qt::IntersectClip);
  p.drawImage(body,
              woodImage(body.width(), body.height(), 2.0, QColor(236, 196, 120), QColor(204, 150, 76), 3141, 110));
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 236, 190, 120), 1.0));
  p.drawRoundedRect(body.adjusted(0.8, 0.8, -0.8, -0.8), 3.5, 3.5);
  p.setPen(QPen(QColor(110, 66, 24, 200), 1.0));
  p.drawRoundedRect(body, 4, 4);

  // Grid.
  const QRectF grid(kGridLeft, kGridTop, kGridW, kGridH);
  p.setPen(QPen(QColor(58, 34, 14, 210), 0.8));
  for (int i = 1; i < 9; ++i) {
    const double x = kGridLeft + i * C::KOMADX_FORDES;
    p.drawLine(QPointF(x, kGridTop), QPointF(x, kGridTop + kGridH));
    const double y = kGridTop + i * C::KOMADY_FORDES;
    p.drawLine(QPointF(kGridLeft, y), QPointF(kGridLeft + kGridW, y));
  }
  p.setPen(QPen(QColor(58, 34, 14), 1.6));
  p.drawRect(grid);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(58, 34, 14));
  for (int fx : {3, 6})
    for (int ry : {3, 6})
      p.drawEllipse(QPointF(kGridLeft + fx * C::KOMADX_FORDES, kGridTop + ry * C::KOMADY_FORDES), 2.2, 2.2);

  // Files above, file 1 on the right; ranks down the right side.
  p.setFont(gothicFont(12, true));
  p.setPen(QColor(92, 52, 20));
  for (int f = 1; f <= 9; ++f) {
    const QRectF cell(C::KOMAX_START_FORDES - (f - 1) * C::KOMADX_FORDES, kBodyTop, C::KOMADX_FORDES,
                      kGridTop - kBodyTop);
    p.drawText(cell, Qt::AlignCenter, QString::fromUtf16(kFileLabels[f - 1]));
  }
  for (int r = 1; r <= 9; ++r) {
    const QRectF cell(kGridLeft + kGridW, C::KOMAY_START_FORDES + (r - 1) * C::KOMADY_FORDES,
                      kBodyRight - kGridLeft - kGridW, C::KOMADY_FORDES);
    p.drawText(cell, Qt::AlignCenter, QString::fromUtf16(kRankLabels[r - 1]));
  }
}

void drawSmallBoard(QPainter& p) {
  cachedPaint(p, QStringLiteral("desban"),
              QRectF(kBodyLeft - 8, kBodyTop - 8, kBodyRight - kBodyLeft + 16, kBodyBottom - kBodyTop + 20),
              drawBoardPicture);
}

// The main hand tray fitted around the viewer's hand spots.
void drawSmallTray(QPainter& p) {
  const double mainLeft = 4, mainRight = 476, mainTop = board::kTrayTop + 3, mainBottom = board::kTrayBottom - 3;
  p.save();
  p.translate(kTrayLeft, kTrayTop);
  p.scale((kTrayRight - kTrayLeft) / (mainRight - mainLeft), (kTrayBottom - kTrayTop) / (mainBottom - mainTop));
  p.translate(-mainLeft, -mainTop);
  paintKomadai(p);
  p.restore();
}

// Paper under the page text, framed like the other panels.
void drawTextPaper(QPainter& p) {
  const rt::Rect& t = DescriptionMc::kTextBox;
  const QRectF r(t.x - 4, t.y - 3, t.w + 8, t.h + 4);
  dropShadow(p, r, 8, 100);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(252, 246, 230));
  g.setColorAt(1, QColor(240, 228, 200));
  p.setBrush(g);
  p.setPen(QPen(kGoldDeep, 1.2));
  p.drawRoundedRect(r, 8, 8);
}

void drawPageCounter(QPainter& p, const DescriptionMc& d) {
  if (d.pageCount() < 1) return;
  const QString text = QStringLiteral("%1/%2").arg(d.page).arg(d.pageCount());
  p.setFont(gothicFont(12, true));
  embossedText(p, QRectF(0, 4, kBodyLeft - 1, 24), Qt::AlignCenter, text, kCream);
}

// A small lacquer button with a chevron pointing left or right; dimmed on
// frame 2 (an end of the pages), where a press changes nothing.
void pageButton(QPainter& p, const rt::Clip& clip, int frame, bool next) {
  const QRectF r = boxOf(clip);
  if (frame == 2) p.setOpacity(p.opacity() * 0.35);
  lacquerButton(p, r, Tone::Plain);
  const QPointF c = r.center();
  const double s = next ? 1 : -1;
  p.setPen(QPen(kCream, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF(
      {QPointF(c.x() - s * 5, c.y() - 10), QPointF(c.x() + s * 5, c.y()), QPointF(c.x() - s * 5, c.y() + 10)}));
}

}  // namespace

VQT_ART("DescriptionMc") {
  if (frame != 2) return;
  lacquerGround(p, QRectF(0, 0, rt::kStageWidth, 710));
  drawSmallBoard(p);
  drawSmallTray(p);
  drawTextPaper(p);
  if (auto* d = dynamic_cast<const DescriptionMc*>(&clip)) drawPageCounter(p, *d);
}

VQT_ART("KomaForDesMc") {
  static const std::string none;
  const auto* k = dynamic_cast<const velmora::KomaForDesMc*>(&clip);
  paintKomaClip(p, clip.box(), k ? k->xybn : none, frame);
}

// The square the last move went to: a warm wash and a vermilion frame over
// the piece standing there.
VQT_ART("SelectionForDesMc") {
  const QRectF r = boxOf(clip).adjusted(1, 1, -1, -1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 120, 40, 46));
  p.drawRoundedRect(r, 4, 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 214, 120, 110), 5));
  p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
  p.setPen(QPen(QColor(206, 44, 26), 2.4));
  p.drawRoundedRect(r, 4, 4);
}

VQT_ART("PageBackMc") { pageButton(p, clip, frame, false); }
VQT_ART("PageNextMc") { pageButton(p, clip, frame, true); }

}  // namespace vqt
