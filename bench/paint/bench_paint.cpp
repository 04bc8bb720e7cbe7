// bench_paint: what one full repaint of the stage costs.
//   bench_paint [--frames N] [--only layer|direct]
// Paints the board of work 1 with a piece selected, and the top menu, into
// images of three window sizes: through paintStage (the tree drawn into a
// layer of the stage's size, then blitted) and, for comparison, straight onto
// the image under a clip rectangle. Prints milliseconds per paint, the best
// of five rounds.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "rt/Stage.h"
#include "rt/testing/Doubles.h"
#include "shell/Velmora.h"
#include "vqt/Art.h"

namespace {

template <class F>
double bestMsPerPaint(QImage& img, int frames, F&& paint) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i) {
      img.fill(QColor(18, 14, 12));
      QPainter p(&img);
      paint(p);
    }
    best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6 / frames);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int frames = 200;
  std::string only;  // "layer" or "direct": time that one alone (for a profiler)
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
  }
  QGuiApplication app(argc, argv);

  rt::testing::TestServices t;
  rt::Services s = t.services();
  velmora::Velmora v(s);
  rt::Stage stage(&v);
  v.start(stage);

  struct Size {
    const char* name;
    int w, h;
  };
  const Size sizes[] = {
      {"480x810 (stage size)", 480, 810}, {"1400x900 (wide window)", 1400, 900}, {"1080x1920 (phone)", 1080, 1920}};
  std::printf("%-24s %-10s %12s %12s\n", "window", "screen", "layer ms", "direct ms");
  for (int screen = 0; screen < 2; ++screen) {
    if (screen == 1) {
      v.onBtnAnswer();
      for (int n = 1; n <= 39; ++n) {
        const velmora::KomaMc* k = v.mainBoard().koma(n);
        if (velmora::code::isSente(k->xybn) && !velmora::code::isInHand(k->xybn)) {
          rt::testing::tapClip(stage, *k);
          break;
        }
      }
    }
    const char* screenName = screen == 0 ? "top menu" : "board";
    for (const Size& z : sizes) {
      QImage img(z.w, z.h, QImage::Format_ARGB32_Premultiplied);
      const double sc = std::min(z.w / rt::kStageWidth, z.h / rt::kStageHeight);
      const QRectF target((z.w - rt::kStageWidth * sc) / 2, (z.h - rt::kStageHeight * sc) / 2, rt::kStageWidth * sc,
                          rt::kStageHeight * sc);
      const double layer =
          only == "direct" ? 0 : bestMsPerPaint(img, frames, [&](QPainter& p) { vqt::paintStage(p, v, target); });
      const double direct =
          only == "layer" ? 0 : bestMsPerPaint(img, frames, [&](QPainter& p) { vqt::paintStageClipped(p, v, target); });
      std::printf("%-24s %-10s %12.3f %12.3f\n", z.name, screenName, layer, direct);
    }
  }
  return 0;
}
