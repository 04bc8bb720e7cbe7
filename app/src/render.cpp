// velmora-render: draws a position on the stage into a PNG, no display needed.
//   velmora-render --csv <position CSV> --out f.png [--scale 1]
//   velmora-render --work N --out f.png [--scale 1]
//   velmora-render --app [--tap x,y | --ticks N]... --out f.png
//     the main screen after start-up, driven by taps and ticks in order
//     (recording services: nothing is saved, sent or opened)
//   velmora-render --description N [--page P] --out f.png
//     the commentary of work N on page P (from 1), opened as from the list

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppRoot.h"
#include "vqt/Art.h"

#if VELMORA_HAVE_CONTENT
#include "content/WorkData.h"
#endif
#if VELMORA_HAVE_SHELL
#include "commentary/DescriptionMc.h"
#include "rt/testing/Doubles.h"
#include "shell/Velmora.h"
#endif
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: velmora-render (--csv <position CSV> | --work N | --sample | --app [--tap x,y | --ticks N]...\n"
               "                      | --description N [--page P])\n"
               "                      --out <file.png> "
               "[--scale S] [--crop x,y,w,h]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string csv, out;
  double scale = 1;
  bool haveCsv = false;
  bool appMode = false;
  int descriptionWork = 0;
  int descriptionPage = 1;
  struct Step {
    bool tap;
    double x, y;
    int ticks;
  };
  std::vector<Step> steps;
  double crop[4] = {0, 0, 0, 0};
  bool haveCrop = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--csv") {
      const char* v = next();
      if (!v) return usage();
      csv = v;
      haveCsv = true;
    } else if (a == "--app") {
      appMode = true;
    } else if (a == "--description" || a == "--page") {
      const char* v = next();
      const int n = v ? std::atoi(v) : 0;
      if (n < 1 || (a == "--description" && n > 50)) return usage();
      (a == "--page" ? descriptionPage : descriptionWork) = n;
      appMode = true;
    } else if (a == "--tap") {
      const char* v = next();
      Step s{true, 0, 0, 0};
      if (!v || std::sscanf(v, "%lf,%lf", &s.x, &s.y) != 2) return usage();
      steps.push_back(s);
    } else if (a == "--ticks") {
      const char* v = next();
      if (!v) return usage();
      steps.push_back({false, 0, 0, std::max(0, std::atoi(v))});
    } else if (a == "--sample") {
      csv = velmora::app::samplePosition();
      haveCsv = true;
    } else if (a == "--work") {
      const char* v = next();
      if (!v) return usage();
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
#if VELMORA_HAVE_CONTENT
      if (!end || *end || n < 1 || n > velmora::WorkData::kWorkCnt) {
        std::fprintf(stderr, "velmora-render: --work takes 1 to %d\n", velmora::WorkData::kWorkCnt);
        return 2;
      }
      csv = velmora::WorkData::work[static_cast<std::size_t>(n - 1)].position;
      haveCsv = true;
#else
      (void)n;
      std::fprintf(stderr, "velmora-render: this build has no built-in works\n");
      return 2;
#endif
    } else if (a == "--out") {
      const char* v = next();
      if (!v) return usage();
      out = v;
    } else if (a == "--crop") {
      // x,y,w,h in stage units: write only that part of the stage.
      const char* v = next();
      if (!v || std::sscanf(v, "%lf,%lf,%lf,%lf", &crop[0], &crop[1], &crop[2], &crop[3]) != 4) return usage();
      haveCrop = true;
    } else if (a == "--scale") {
      const char* v = next();
      if (!v) return usage();
      scale = std::atof(v);
    } else {
      return usage();
    }
  }
  if ((!haveCsv && !appMode) || (haveCsv && appMode) || out.empty() || !(scale > 0 && scale <= 8)) return usage();

  QGuiApplication app(argc, argv);
#if VELMORA_HAVE_SHELL
  rt::testing::TestServices services;
  rt::Services handed = services.services();
  std::unique_ptr<rt::Clip> root;
  std::unique_ptr<rt::Stage> stage;
  if (appMode) {
    root = std::make_unique<velmora::Velmora>(handed);
    stage = std::make_unique<rt::Stage>(root.get());
    auto& v = static_cast<velmora::Velmora&>(*root);
    v.start(*stage);
    if (descriptionWork > 0) {
      v.unDisplayTopMenu();
      v.onDeswork(descriptionWork);
      for (int i = 1; i < descriptionPage; ++i) v.descriptionMc()->onPageNext();
    }
    for (const Step& s : steps) {
      if (s.tap)
        rt::testing::tap(*stage, s.x, s.y);
      else
        rt::testing::ticks(*stage, s.ticks);
    }
  } else {
    root = velmora::app::createPositionRoot(csv);
  }
#else
  if (appMode) {
    std::fprintf(stderr, "velmora-render: this build has no main screen\n");
    return 2;
  }
  auto root = velmora::app::createPositionRoot(csv);
#endif
  QImage img(static_cast<int>(rt::kStageWidth * scale + 0.5), static_cast<int>(rt::kStageHeight * scale + 0.5),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    vqt::paintStage(p, *root, QRectF(0, 0, img.width(), img.height()));
  }
  if (const int repeat = qEnvironmentVariableIntValue("VELMORA_RENDER_REPEAT"); repeat > 0) {
    // Timing aid: the cost of one full paint of this tree.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i) {
      QPainter p(&img);
      vqt::paintStage(p, *root, QRectF(0, 0, img.width(), img.height()));
    }
    std::fprintf(stderr, "paint: %.3f ms per full paint (%d paints)\n",
                 static_cast<double>(t.nsecsElapsed()) / 1e6 / repeat, repeat);
  }
  if (haveCrop) {
    const QRect r = QRectF(crop[0] * scale, crop[1] * scale, crop[2] * scale, crop[3] * scale).toAlignedRect();
    img = img.copy(r.intersected(img.rect()));
  }
  if (!img.save(QString::fromStdString(out), "PNG")) {
    std::fprintf(stderr, "velmora-render: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
