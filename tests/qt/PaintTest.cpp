// What the player sees: the tree painted into an image, checked pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "rt/Clip.h"
#include "vqt/Art.h"
#include "vqt/BoardArt.h"

#include "model/MainBoard.h"

namespace {

// A painter that fills the clip's box with one colour by frame.
VQT_ART("TestSwatch") {
  const rt::Rect& b = clip.box();
  p.fillRect(QRectF(b.x, b.y, b.w, b.h), frame == 2 ? QColor(0, 0, 255) : QColor(255, 0, 0));
}

QImage paint(const rt::Clip& root, double scale = 1) {
  QImage img(static_cast<int>(480 * scale), static_cast<int>(810 * scale), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  vqt::paintStage(p, root, QRectF(0, 0, img.width(), img.height()));
  return img;
}

QImage paintPlain(const rt::Clip& root) {
  // The tree alone on white, without the stage background.
  QImage img(480, 810, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  vqt::paintTree(p, root);
  return img;
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40; }
bool isWhite(QRgb c) { return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250; }
int luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// Darkest pixel inside a stage rectangle.
int darkest(const QImage& img, QRectF r, double scale = 1) {
  int best = 255;
  const QRect px = QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale).toRect();
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) best = std::min(best, luminance(img.pixel(x, y)));
  return best;
}

int countPixels(const QImage& img, QRectF r, bool (*pred)(QRgb)) {
  int n = 0;
  const QRect px = r.toRect();
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) n += pred(img.pixel(x, y)) ? 1 : 0;
  return n;
}

TEST(PaintTree, TransformAlphaVisibilityAndOrder) {
  rt::Clip root("root", "Root");
  auto* a = root.add<rt::Clip>("a", "TestSwatch");
  a->setBox({0, 0, 10, 10});
  a->setPos(100, 50);
  a->setScale(2, 2);  // covers 100..120 x 50..70
  auto* hidden = root.add<rt::Clip>("h", "TestSwatch");
  hidden->setBox({0, 0, 10, 10});
  hidden->setPos(300, 300);
  hidden->setVisible(false);
  auto* rotated = root.add<rt::Clip>("r", "TestSwatch");
  rotated->setBox({0, 0, 40, 10});
  rotated->setPos(200, 200);
  rotated->setRotation(90);  // clockwise: covers x 190..200, y 200..240
  auto* nested = root.add<rt::Clip>("n", "Group");
  nested->setPos(50, 400);
  auto* child = nested->add<rt::Clip>("c", "TestSwatch");
  child->setBox({0, 0, 10, 10});
  child->setPos(5, 5);  // at 55..65 x 405..415
  child->gotoAndStop(1);
  auto* over = nested->add<rt::Clip>("o", "TestSwatch");
  over->setTotalFrames(2);
  over->gotoAndStop(2);  // blue, drawn after the red one
  over->setBox({0, 0, 5, 5});
  over->setPos(5, 5);
  auto* faded = root.add<rt::Clip>("f", "TestSwatch");
  faded->setBox({0, 0, 10, 10});
  faded->setPos(400, 100);
  faded->setAlpha(0.5);

  const QImage img = paintPlain(root);
  EXPECT_TRUE(isRed(img.pixel(110, 60)));
  EXPECT_TRUE(isRed(img.pixel(119, 69)));
  EXPECT_TRUE(isWhite(img.pixel(122, 60)));
  EXPECT_TRUE(isWhite(img.pixel(305, 305))) << "invisible clips paint nothing";
  EXPECT_TRUE(isRed(img.pixel(195, 230))) << "rotation is clockwise about the clip's origin";
  EXPECT_TRUE(isWhite(img.pixel(210, 205)));
  EXPECT_EQ(img.pixel(57, 407), qRgb(0, 0, 255)) << "later children paint over earlier ones";
  EXPECT_TRUE(isRed(img.pixel(62, 412)));
  const QRgb half = img.pixel(405, 105);
  EXPECT_NEAR(qRed(half), 255, 2);
  EXPECT_NEAR(qGreen(half), 128, 3) << "alpha 0.5 blends with what is beneath";
}

// Artwork that throws the painter's clip away and paints far beyond the stage.
VQT_ART("TestClipBreaker") {
  p.setClipping(false);
  p.fillRect(QRectF(-2000, -2000, 6000, 6000), QColor(0, 255, 0));
  p.setClipRect(QRectF(-1000, -1000, 4000, 4000), Qt::ReplaceClip);
  p.fillRect(QRectF(-1000, -1000, 4000, 4000), QColor(0, 255, 0));
}

TEST(PaintStage, NoArtworkPaintsOutsideTheStageWhateverItDoesToItsClip) {
  rt::Clip root("root", "Root");
  root.add<rt::Clip>("x", "TestClipBreaker")->setPos(600, 0);  // parked off the stage
  struct Case {
    const char* name;
    QRectF target;  // where the stage goes in a 1000 x 1000 image
    double dpr;
  };
  for (const Case& c : {Case{"bars left and right", QRectF(260.5, 0, 480 * 1000.0 / 810, 1000), 1},
                        Case{"bars above and below", QRectF(0, 200.25, 1000, 810 * 1000.0 / 480 / 2), 1},
                        Case{"HiDPI, stage in the middle", QRectF(100, 100, 240, 405), 2}}) {
    QImage img(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(c.dpr);
    img.fill(Qt::black);
    {
      QPainter p(&img);
      vqt::paintStage(p, root, c.target);
    }
    const QRectF inside(c.target.x() * c.dpr - 1, c.target.y() * c.dpr - 1, c.target.width() * c.dpr + 2,
                        c.target.height() * c.dpr + 2);
    int outside = 0, green = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb px = img.pixel(x, y);
        if (inside.contains(x + 0.5, y + 0.5))
          green += qGreen(px) > 250 && qRed(px) < 5;
        else
          outside += (px & 0xffffff) != 0;
      }
    EXPECT_EQ(outside, 0) << c.name;
    EXPECT_GT(green, 0) << c.name << ": the artwork itself is drawn on the stage";
  }
}

TEST(PaintTree, UnknownClassesAndEmptyTreesPaintNothing) {
  rt::Clip root("root", "Root");
  auto* c = root.add<rt::Clip>("x", "NoSuchArt");
  c->setBox({0, 0, 480, 810});
  const QImage img = paintPlain(root);
  EXPECT_EQ(countPixels(img, QRectF(0, 0, 480, 810), [](QRgb p) { return !isWhite(p); }), 0);
}

TEST(PaintTree, TextFieldsDrawTheirTextInColourAndBreakLines) {
  rt::Clip root("root", "Root");
  auto* t = root.add<rt::TextField>("t", rt::Rect{0, 0, 200, 80}, 20, 0xffff0000, rt::TextAlign::Left);
  t->setPos(20, 20);
  t->setText("漢字\r二行目");
  const QImage img = paintPlain(root);
  // Both lines are drawn: red ink in the first and in the second line's band.
  EXPECT_GT(countPixels(img, QRectF(20, 20, 200, 24), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80; }), 20);
  EXPECT_GT(countPixels(img, QRectF(20, 46, 200, 24), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80; }), 20);
  // A halo rings the glyphs in its own colour and leaves their ink as it was.
  const auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 80; };
  const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80; };
  const int inkBefore = countPixels(img, QRectF(20, 20, 200, 24), red);
  EXPECT_EQ(countPixels(img, QRectF(0, 0, 300, 120), green), 0);
  t->setHaloColor(0xff00ff00);
  const QImage haloed = paintPlain(root);
  EXPECT_GT(countPixels(haloed, QRectF(0, 0, 300, 120), green), 40);
  EXPECT_GT(countPixels(haloed, QRectF(20, 20, 200, 24), red), inkBefore / 2);
  t->setText("");
  const QImage empty = paintPlain(root);
  EXPECT_EQ(countPixels(empty, QRectF(0, 0, 300, 120), [](QRgb p) { return !isWhite(p); }), 0);
}

TEST(Fonts, JapaneseFamiliesAreNamedExplicitly) {
  const QString g = vqt::gothicFamily();
  EXPECT_TRUE(g == "IPAGothic" || g == "Noto Sans CJK JP") << g.toStdString();
  EXPECT_EQ(vqt::gothicFont(12).family(), g);
}

struct BoardScene {
  rt::Clip root{"root", "Root"};
  std::unique_ptr<velmora::MainBoard> board;
  BoardScene() {
    root.add<rt::Clip>("ban_mc", "BanMc")->setBox({0, 92, 480, 532});
    root.add<rt::Clip>("komadai_mc", "KomadaiMc")->setBox({0, 624, 480, 68});
    board = std::make_unique<velmora::MainBoard>(root);
  }
};

std::string csvWith(std::vector<std::pair<int, std::string>> codes) {
  std::vector<std::string> all(39, "0011");
  for (auto& [n, c] : codes) all[static_cast<std::size_t>(n - 1)] = c;
  std::string csv;
  for (auto& c : all) csv += c + "_";
  return csv;
}

QRectF squareRect(int file, int rank) {
  return QRectF(vqt::board::squareLeft(file), vqt::board::squareTop(rank), vqt::board::kSquareW, vqt::board::kSquareH);
}

TEST(PaintBoard, PiecesKanjiEmptySquaresAndHandLabels) {
  BoardScene s;
  // Defender's king on 5a, attacker's gold on 5c, a promoted rook on 2b,
  // three pawns in the attacker's hand.
  s.board->setDefaultKoma(csvWith({{39, "5111"}, {31, "5301"}, {35, "2202"}, {1, "0001"}, {2, "0001"}, {3, "0001"}}));
  for (double scale : {1.0, 2.0}) {
    const QImage img = paint(s.root, scale);
    // A dark kanji stroke in the middle of the gold and of the king.
    EXPECT_LT(darkest(img, squareRect(5, 3).adjusted(14, 16, -14, -10), scale), 60) << scale;
    EXPECT_LT(darkest(img, squareRect(5, 1).adjusted(14, 10, -14, -16), scale), 60) << scale;
    // An empty square is bare wood: warm, light, no ink.
    const QRectF empty = squareRect(7, 6).adjusted(8, 8, -8, -8);
    EXPECT_GT(darkest(img, empty, scale), 120) << scale;
    const QRgb wood =
        img.pixel(static_cast<int>(empty.center().x() * scale), static_cast<int>(empty.center().y() * scale));
    EXPECT_GT(qRed(wood), qGreen(wood));
    EXPECT_GT(qGreen(wood), qBlue(wood) + 30);
    EXPECT_GT(qRed(wood), 190);
  }
  const QImage img = paint(s.root);
  // The promoted rook's kanji is red.
  int red = 0;
  const QRect r = squareRect(2, 2).adjusted(10, 10, -10, -8).toRect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      red += (qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70) ? 1 : 0;
    }
  EXPECT_GT(red, 15);
  // The hand label of the pawns shows its count in ink over the tray.
  rt::TextField* count = s.board->kcTxt(1);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "3");
  const QRectF label(count->x(), count->y(), count->box().w, count->box().h);
  EXPECT_LT(darkest(img, label), 110);
  // With no pawns in hand the label area is bare tray again.
  s.board->setDefaultKoma(csvWith({{39, "5111"}}));
  const QImage none = paint(s.root);
  EXPECT_EQ(s.board->kcTxt(1)->text(), "");
  EXPECT_GT(darkest(none, label.adjusted(2, 2, -2, -2)), darkest(img, label) + 20);
}

TEST(PaintBoard, DefenderPiecesPointTowardTheAttacker) {
  BoardScene s;
  s.board->setDefaultKoma(csvWith({{39, "5511"}, {31, "5801"}}));
  const QImage img = paint(s.root);
  // An attacker's piece is pointed at the top: its top corners show the wood
  // and its foot corners the piece. A defender's piece is the other way up.
  auto face = [&](QPointF p) {
    const QRgb c = img.pixel(p.toPoint());
    return qRed(c) > 225 && qGreen(c) > 185;  // the pale boxwood of a piece
  };
  const QRectF atk = squareRect(5, 8), def = squareRect(5, 5);
  EXPECT_TRUE(face({atk.left() + 8, atk.bottom() - 8}));
  EXPECT_FALSE(face({atk.left() + 8, atk.top() + 6}));
  EXPECT_TRUE(face({def.left() + 8, def.top() + 8}));
  EXPECT_FALSE(face({def.left() + 8, def.bottom() - 6}));
}

}  // namespace
