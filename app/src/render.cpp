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
#include "rt/CommandLine.h"
#include "vqt/Art.h"

#include <vector>
#include "commentary/DescriptionMc.h"
#include "content/WorkData.h"
#include "rt/testing/Doubles.h"
#include "shell/Velmora.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: velmora-render (--csv <position CSV> | --work N | --sample | --app [--tap x,y | --ticks N]...\n"
               "                      | --description N [--page P])\n"
               "                      --out <file.png> "
               "[--scale S] [--crop x,y,w,h]\n");
  return 2;
}

// Refuses an option's value: the message quotes it as given.
int refuse(const char* option, const char* value, const char* wanted) {
  std::fprintf(stderr, "velmora-render: %s takes %s, not '%s'\n", option, wanted, rt::cli::printable(value).c_str());
  return 2;
}

// "a,b,..." as exactly `n` finite numbers, each in [lo, hi].
bool parseList(std::string_view text, int n, double lo, double hi, double* out) {
  for (int k = 0; k < n; ++k) {
    const bool last = k + 1 == n;
    const std::size_t comma = last ? text.size() : text.find(',');
    if (comma == std::string_view::npos) return false;
    auto v = rt::cli::parseNumber(text.substr(0, comma), lo, hi);
    if (!v) return false;
    out[k] = *v;
    if (!last) text.remove_prefix(comma + 1);
  }
  return true;
}

// A position CSV: 39 piece codes, each four digits (file 0-9, rank 0-9, side
// 0 or 1, promotion 1 or 2) and "_"; file 0 (in hand) goes with rank 0.
bool isPositionCsv(std::string_view csv) {
  if (csv.size() != 39 * 5) return false;
  for (std::size_t k = 0; k < 39; ++k) {
    const std::string_view c = csv.substr(k * 5, 5);
    const bool digits = c[0] >= '0' && c[0] <= '9' && c[1] >= '0' && c[1] <= '9';
    if (!digits || (c[0] == '0') != (c[1] == '0') || (c[2] != '0' && c[2] != '1') || (c[3] != '1' && c[3] != '2') ||
        c[4] != '_')
      return false;
  }
  return true;
}

// The most ticks one --ticks may run: about fifteen hours of the clock.
constexpr int kMaxTicks = 1'000'000;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string csv, out;
  double scale = 1;
  bool haveCsv = false;
  bool appMode = false;
  int descriptionWork = 0;
  int descriptionPage = 1;
  const char* pageText = nullptr;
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
      if (!isPositionCsv(v)) return refuse("--csv", v, "39 piece codes (four digits each) joined by '_'");
      csv = v;
      haveCsv = true;
    } else if (a == "--app") {
      appMode = true;
    } else if (a == "--description") {
      const char* v = next();
      if (!v) return usage();
      auto n = rt::cli::parseWhole<int>(v, 1, velmora::WorkData::kWorkCnt);
      if (!n) return refuse("--description", v, "a work number from 1 to 50");
      descriptionWork = *n;
      appMode = true;
    } else if (a == "--page") {
      // Checked against the work's pages once the work is known.
      pageText = next();
      if (!pageText) return usage();
      appMode = true;
    } else if (a == "--tap") {
      const char* v = next();
      if (!v) return usage();
      double xy[2];
      if (!parseList(v, 2, 0, std::max(rt::kStageWidth, rt::kStageHeight), xy) || xy[0] > rt::kStageWidth ||
          xy[1] > rt::kStageHeight)
        return refuse("--tap", v, "x,y on the stage (0 to 480, 0 to 810)");
      steps.push_back({true, xy[0], xy[1], 0});
    } else if (a == "--ticks") {
      const char* v = next();
      if (!v) return usage();
      auto n = rt::cli::parseWhole<int>(v, 0, kMaxTicks);
      if (!n) return refuse("--ticks", v, "a whole number from 0 to 1000000");
      steps.push_back({false, 0, 0, *n});
    } else if (a == "--sample") {
      csv = velmora::app::samplePosition();
      haveCsv = true;
    } else if (a == "--work") {
      const char* v = next();
      if (!v) return usage();
      auto n = rt::cli::parseWhole<int>(v, 1, velmora::WorkData::kWorkCnt);
      if (!n) return refuse("--work", v, "a work number from 1 to 50");
      csv = velmora::WorkData::work[static_cast<std::size_t>(*n - 1)].position;
      haveCsv = true;
    } else if (a == "--out") {
      const char* v = next();
      if (!v) return usage();
      out = v;
    } else if (a == "--crop") {
      // x,y,w,h in stage units: write only that part of the stage.
      const char* v = next();
      if (!v) return usage();
      if (!parseList(v, 4, 0, std::max(rt::kStageWidth, rt::kStageHeight), crop) || crop[2] <= 0 || crop[3] <= 0 ||
          crop[0] + crop[2] > rt::kStageWidth || crop[1] + crop[3] > rt::kStageHeight)
        return refuse("--crop", v, "x,y,w,h of a part of the stage (480 by 810)");
      haveCrop = true;
    } else if (a == "--scale") {
      const char* v = next();
      if (!v) return usage();
      auto f = rt::cli::parseNumber(v, 0.1, 8);
      if (!f) return refuse("--scale", v, "a number from 0.1 to 8");
      scale = *f;
    } else {
      std::fprintf(stderr, "velmora-render: unknown option '%s'\n", rt::cli::printable(a).c_str());
      return usage();
    }
  }
  if ((!haveCsv && !appMode) || (haveCsv && appMode) || out.empty()) return usage();
  if (pageText) {
    if (descriptionWork == 0) {
      std::fprintf(stderr, "velmora-render: --page goes with --description\n");
      return usage();
    }
    const int pages =
        static_cast<int>(velmora::WorkData::descriptionCsv[static_cast<std::size_t>(descriptionWork - 1)].size());
    auto n = rt::cli::parseWhole<int>(pageText, 1, pages);
    if (!n) {
      const std::string wanted =
          "a page of work " + std::to_string(descriptionWork) + "'s commentary, from 1 to " + std::to_string(pages);
      return refuse("--page", pageText, wanted.c_str());
    }
    descriptionPage = *n;
  }

  QGuiApplication app(argc, argv);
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
    std::fprintf(stderr, "velmora-render: cannot write '%s'\n", rt::cli::printable(out).c_str());
    return 1;
  }
  return 0;
}
