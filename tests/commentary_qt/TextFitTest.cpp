// The commentary pages as a reader meets them: every page of every built-in
// work laid out with the app's own fonts and painter must fit its box, and
// the box must stand clear of the board, the buttons and the banner strip.
// A long work's first, middle and last pages are saved to SHOTS_DIR.

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commentary/DescriptionMc.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "vqt/Art.h"

using namespace velmora;

namespace {

struct Pages : ::testing::Test {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<Velmora> v;
  std::unique_ptr<rt::Stage> stage;

  void SetUp() override {
    v = std::make_unique<Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
  }
  void TearDown() override {
    stage.reset();
    v.reset();
  }
  DescriptionMc& des() const { return *v->descriptionMc(); }

  // Opens work `id` as from the list and walks to `page`.
  void open(int id, int page = 1) {
    v->unDisplayTopMenu();
    v->onDeswork(id);
    while (des().page < page) des().onPageNext();
  }
};

QRectF stageRect(const rt::Clip& c) {
  const rt::Point tl = c.localToStage({c.box().x, c.box().y});
  const rt::Point br = c.localToStage({c.box().x + c.box().w, c.box().y + c.box().h});
  return QRectF(QPointF(tl.x, tl.y), QPointF(br.x, br.y));
}

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The text as the painter lays it out: "\r" breaks a line, word wrap inside
// the field less its 2-unit gutter.
constexpr double kGutter = 2;
constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

QRectF laidOut(const rt::TextField& f) {
  QString text = qs(f.text());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  const QFontMetricsF fm(vqt::gothicFont(f.fontSize(), f.bold()));
  return fm.boundingRect(QRectF(0, 0, f.box().w - 2 * kGutter, 1e5), kWrap, text);
}

// Bounds of everything the field's painter inks, in stage units, painted at
// `scale` device pixels per unit; empty when nothing is inked.
QRectF inked(const rt::TextField& f, double scale) {
  QImage img(static_cast<int>(rt::kStageWidth * scale), static_cast<int>(rt::kStageHeight * scale),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    const rt::Point o = f.parent()->localToStage({0, 0});
    p.translate(o.x, o.y);
    vqt::paintTree(p, f);
  }
  int left = img.width(), top = img.height(), right = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(row[x]) > 8) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
  }
  if (right < 0) return {};
  return QRectF(left / scale, top / scale, (right + 1 - left) / scale, (bottom + 1 - top) / scale);
}

TEST_F(Pages, TheTextBoxStandsClearOfBoardButtonsAndBannerAndIsReadable) {
  const rt::TextField& f = *des().descriptionTxt();
  const QRectF box = stageRect(f);
  EXPECT_GE(box.top(), velmora::VelmoraConst::KOMADAI_SENTE_FORDES + velmora::VelmoraConst::KOMADY_FORDES)
      << "below the hand row";
  EXPECT_LE(box.bottom(), 710) << "above the banner strip";
  EXPECT_GE(box.left(), 0);
  EXPECT_LE(box.right(), rt::kStageWidth);
  for (const rt::Clip* b :
       {static_cast<const rt::Clip*>(des().pageBackMc()), static_cast<const rt::Clip*>(des().pageNextMc()),
        static_cast<const rt::Clip*>(des().closeMc()), static_cast<const rt::Clip*>(v->gameCloseMc())})
    EXPECT_FALSE(stageRect(*b).intersects(box)) << b->name() << " covers the text";
  // No smaller than the hand labels of either board.
  for (int k = 1; k <= 7; ++k) {
    EXPECT_GE(f.fontSize(), v->mainBoard().kcTxt(k)->fontSize());
    EXPECT_GE(f.fontSize(), des().kcTxt(k)->fontSize());
  }
  // What the box holds: full-width characters per line and lines.
  const QFontMetricsF fm(vqt::gothicFont(f.fontSize(), f.bold()));
  const double innerW = f.box().w - 2 * kGutter, innerH = f.box().h - 2 * kGutter;
  int perLine = 0, lines = 0;
  while (fm.boundingRect(QRectF(0, 0, innerW, 1e5), kWrap, QString(perLine + 1, QChar(0x3042))).height() <
         fm.lineSpacing() * 1.5)
    ++perLine;
  QString column = QStringLiteral("あ");
  while (fm.boundingRect(QRectF(0, 0, innerW, 1e5), kWrap, column).height() <= innerH) {
    ++lines;
    column += QStringLiteral("\nあ");
  }
  std::printf("text box %.0f x %.0f, %s %.0f px, line %.2f px: %d full-width characters per line, %d lines\n", innerW,
              innerH, qPrintable(vqt::gothicFamily()), f.fontSize(), fm.lineSpacing(), perLine, lines);
  EXPECT_GE(perLine, 20);
  EXPECT_GE(lines, 8);
}

// Both by the font's metrics and by what the painter inks: a page that needs
// more room than its box is named with the room it needs.
TEST_F(Pages, EveryPageOfEveryWorkFitsItsBox) {
  const rt::TextField& f = *des().descriptionTxt();
  const QRectF box = stageRect(f);
  const QFontMetricsF fm(vqt::gothicFont(f.fontSize(), f.bold()));
  const double innerW = f.box().w - 2 * kGutter, innerH = f.box().h - 2 * kGutter;
  std::vector<std::string> tooLong;
  int pages = 0, mostLines = 0;
  for (int id = 1; id <= velmora::VelmoraConst::WORK_CNT; ++id) {
    open(id);
    ASSERT_GE(des().pageCount(), 1) << "work " << id;
    for (int page = 1; page <= des().pageCount(); ++page) {
      if (page > 1) des().onPageNext();
      ++pages;
      const std::string where = "work " + std::to_string(id) + " page " + std::to_string(page);
      ASSERT_FALSE(f.text().empty()) << where;
      const QRectF r = laidOut(f);
      const int lines = static_cast<int>(std::lround(r.height() / fm.lineSpacing()));
      mostLines = std::max(mostLines, lines);
      if (r.width() > innerW + 0.01 || r.height() > innerH + 0.01)
        tooLong.push_back(where + ": " + std::to_string(lines) + " lines, " + std::to_string(std::lround(r.width())) +
                          " px wide");
      const QRectF ink = inked(f, 1);
      EXPECT_FALSE(ink.isEmpty()) << where;
      EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink))
          << where << ": ink at " << ink.left() << "," << ink.top() << " - " << ink.right() << "," << ink.bottom();
    }
    des().onDescriptionClose();
  }
  std::printf("%d pages, the longest %d lines\n", pages, mostLines);
  std::string list;
  for (const auto& line : tooLong) list += "\n  " + line;
  EXPECT_TRUE(tooLong.empty()) << tooLong.size() << " pages do not fit " << innerW << " x " << innerH << ":" << list;
}

// The fit check itself: a page that runs past the box bottom, and a run that
// cannot be broken, are both caught. The painter cuts such a run at the box's
// right edge (the rest is lost, not drawn outside), so the metrics catch it.
TEST_F(Pages, AnOverlongPageIsCaught) {
  rt::TextField& f = *des().descriptionTxt();
  const QRectF box = stageRect(f);
  std::string many;
  for (int i = 0; i < 240; ++i) many += "詰";
  f.setText(many);
  EXPECT_GT(laidOut(f).height(), f.box().h);
  EXPECT_FALSE(box.contains(inked(f, 1)));
  f.setText(std::string(80, 'W'));
  EXPECT_GT(laidOut(f).width(), f.box().w);
}

QImage renderStage(const Velmora& v, double scale) {
  QImage img(static_cast<int>(rt::kStageWidth * scale), static_cast<int>(rt::kStageHeight * scale),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  vqt::paintStage(p, v, QRectF(0, 0, img.width(), img.height()));
  return img;
}

// The longest work's first, middle and last pages: saved for a look, and the
// marked square carries the marker's vermilion.
TEST_F(Pages, ALongWorkFirstMiddleAndLastPages) {
  int longest = 1, most = 0;
  for (int id = 1; id <= velmora::VelmoraConst::WORK_CNT; ++id) {
    open(id);
    if (des().pageCount() > most) {
      most = des().pageCount();
      longest = id;
    }
    des().onDescriptionClose();
  }
  QDir().mkpath(SHOTS_DIR);
  for (int page : {1, (most + 1) / 2, most}) {
    open(longest, page);
    ASSERT_EQ(des().page, page);
    const QImage img = renderStage(*v, 2);
    img.save(QStringLiteral("%1/commentary_w%2_p%3.png").arg(SHOTS_DIR).arg(longest, 2, 10, QChar('0')).arg(page));
    const SelectionForDesMc& m = *des().selectionMc();
    if (page == 1) {
      EXPECT_GE(m.x(), rt::kStageWidth) << "no marker on the opening page";
    } else {
      // The ring's left side, halfway down the square.
      const QColor c = img.pixelColor(static_cast<int>((m.x() + 1) * 2), static_cast<int>((m.y() + m.box().h / 2) * 2));
      EXPECT_GT(c.red(), 150) << "page " << page;
      EXPECT_LT(c.green(), 120) << "page " << page;
    }
    des().onDescriptionClose();
  }
}

}  // namespace
