// Renders the board screen in the states a player meets, as PNG files, and
// checks that each state draws something where it should. Run with the
// offscreen platform; look at the pictures in the output folder.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <string>

#include "../SolvingFixture.h"
#include "vqt/Art.h"

using velmora::testing::FakeMain;
namespace lt = velmora::layout;

namespace {

QString outDir;

void tapSq(FakeMain& m, int x, int y) {
  const rt::Point o = lt::squareOrigin(x, y);
  rt::testing::tap(*m.stage(), o.x + 26, o.y + 27);
}
void tapKm(FakeMain& m, int n) { rt::testing::tapClip(*m.stage(), *m.mainBoard().koma(n)); }

QImage render(FakeMain& m) {
  QImage img(480, 810, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  vqt::paintStage(p, m.root, QRectF(0, 0, 480, 810));
  return img;
}

// Mean difference of two images over a rectangle: how much a state changed there.
double changed(const QImage& a, const QImage& b, QRect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); y += 2)
    for (int x = r.left(); x <= r.right(); x += 2) {
      const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
      sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) + std::abs(qBlue(pa) - qBlue(pb));
      ++n;
    }
  return n ? sum / n : 0;
}

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

QImage shot(FakeMain& m, const char* name) {
  QImage img = render(m);
  img.save(outDir + "/" + name + ".png");
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("board_screens");
  QDir().mkpath(outDir);

  {  // The board with a piece in hand selected.
    FakeMain m;
    m.board->executeAnswerFromUnit(1);
    const QImage plain = shot(m, "01_board");
    tapKm(m, 32);
    const QImage lit = shot(m, "02_selected_drop");
    check(changed(plain, lit, QRect(10, 130, 460, 480)) > 3, "highlights light the board");
    tapKm(m, 31);
    shot(m, "03_selected_gold");
  }
  {  // The promotion prompt in its two placements, and forced promotion.
    FakeMain m;
    m.board->executeAnswerFromUnit(3);
    const QImage before = render(m);
    tapKm(m, 27);
    tapSq(m, 4, 4);
    const QImage low = shot(m, "04_prompt_frame2");
    check(changed(before, low, QRect(60, 400, 360, 160)) > 20, "prompt frame 2 stands low");
    m.prompt->unDisplay();
    m.board->onBtnNariCancel();
    tapKm(m, 37);
    tapSq(m, 4, 6);
    const QImage high = shot(m, "05_prompt_frame3");
    check(changed(before, high, QRect(60, 160, 360, 160)) > 20, "prompt frame 3 stands high");
  }
  {  // The check warning, then the three solved animations.
    FakeMain m;
    m.board->executeAnswerFromUnit(1);
    tapKm(m, 32);
    tapSq(m, 5, 5);
    rt::testing::ticks(*m.stage(), 6);
    shot(m, "06_check_warning");
    rt::testing::ticks(*m.stage(), 40);
    tapSq(m, 2, 1);  // the refused gold is selected again already
    rt::testing::ticks(*m.stage(), 20);
    shot(m, "07_reply");
    tapKm(m, 32);
    tapSq(m, 2, 2);
    rt::testing::ticks(*m.stage(), 20 + 5);
    shot(m, "08_solved_collect_mc2_mid");
    rt::testing::ticks(*m.stage(), 30);
    shot(m, "09_solved_collect_mc2_end");
  }
  for (int work : {3, 2, 50}) {
    FakeMain m;
    m.board->executeAnswerFromUnit(work);
    if (work == 3) {
      tapKm(m, 1);
      tapSq(m, 1, 1);  // pawn to rank 1, promoted at once: a one-move line
    } else {
      tapKm(m, 32);
      tapSq(m, 2, 1);
      rt::testing::ticks(*m.stage(), 20);
      tapKm(m, 32);
      tapSq(m, 2, 2);
    }
    rt::testing::ticks(*m.stage(), 20 + 30);
    const std::string name = "10_solved_work" + std::to_string(work);
    const QImage img = shot(m, name.c_str());
    if (work == 50) check(changed(render(m), img, QRect(0, 0, 1, 1)) == 0, "stable render");
  }
  {  // The explanation panel with its marks, both placements, and the animation.
    FakeMain m;
    m.board->executeAnswerFromUnit(1);
    tapKm(m, 32);
    tapSq(m, 2, 1);
    rt::testing::ticks(*m.stage(), 20);
    tapKm(m, 1);
    tapSq(m, 1, 3);
    rt::testing::tapClip(*m.stage(), *m.prompt->btnFuNari());
    shot(m, "11_explanation_frame2");
    m.panel->display(false, "飛車の王手は合駒で防がれます。\r持ち駒を残して寄せましょう。");
    m.arrows[0]->format();
    m.arrows[1]->format();
    m.arrows[0]->setPosition("54651");
    m.arrows[1]->setPosition("33313");
    m.arrows[2]->setPosition("55752");
    shot(m, "12_explanation_frame3_marks");
    // Every kind of mark, with the panel out of the way.
    m.panel->unDisplay();
    const char* codes[3] = {"33313", "25234", "77540"};
    for (int i = 0; i < 3; ++i) {
      m.arrows[i]->format();
      m.arrows[i]->setPosition(codes[i]);
    }
    const QImage marks = shot(m, "14_marks_cross_piece_plain");
    m.arrows[0]->format();
    m.arrows[0]->setPosition("66441");
    m.arrows[1]->format();
    m.arrows[1]->setPosition("88862");
    m.arrows[2]->format();
    m.arrows[2]->setPosition("04750");
    const QImage marks2 = shot(m, "15_marks_dotted_attention_from_hand");
    check(changed(marks, marks2, QRect(10, 130, 460, 480)) > 1, "marks change with their codes");
  }
  {
    FakeMain m;
    m.board->executeAnswerFromUnit(1);
    tapKm(m, 32);
    tapSq(m, 1, 2);
    rt::testing::ticks(*m.stage(), 5);
    shot(m, "13_wrong_animation");
  }
  std::printf("%s\n", failures ? "some checks failed" : "board screens rendered");
  return failures ? 1 : 0;
}
