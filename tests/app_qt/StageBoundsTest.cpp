// Nothing is drawn outside the stage: every screen, painted by the stage
// widget in windows wider and taller than the stage, leaves the letterbox bars
// their plain colour, whatever the artwork of hidden or parked clips does.

#include <QImage>

#include "AppFixture.h"
#include "commentary/DescriptionMc.h"
#include "content/WorkData.h"
#include "progress/WorklistMc.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"

using namespace apptest;
using velmora::Velmora;
using velmora::WorkData;

namespace {

const QRgb kLetterbox = qRgb(18, 14, 12);

// Pixels outside the stage rectangle (grown by one pixel for its
// anti-aliased edge) that are not the letterbox colour; the first one found.
struct Stray {
  int count = 0;
  QPoint first;
};

Stray straysOutsideStage(vqt::StageWidget& w) {
  const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal dpr = img.devicePixelRatio();
  const QRectF stage = w.stageRect();
  const QRectF inside(stage.x() * dpr - 1, stage.y() * dpr - 1, stage.width() * dpr + 2, stage.height() * dpr + 2);
  Stray s;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if (inside.contains(x + 0.5, y + 0.5) || (line[x] & 0xffffff) == (kLetterbox & 0xffffff)) continue;
      if (s.count++ == 0) s.first = QPoint(x, y);
    }
  }
  return s;
}

struct BoundsApp {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::unique_ptr<Velmora> v;
  std::unique_ptr<rt::Stage> stage;
  vqt::StageWidget widget;
  std::unique_ptr<StageDriver> d;

  explicit BoundsApp(int solvedCount = 0) {
    if (solvedCount > 0)
      t.stores.preload("trevallo_velmora4_answer_count", "answer_count", std::to_string(solvedCount));
    v = std::make_unique<Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    widget.setStage(stage.get());
    v->start(*stage);
    d = std::make_unique<StageDriver>(*stage);
  }
  ~BoundsApp() {
    widget.setStage(nullptr);
    stage.reset();
    v.reset();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) stage->tick();
  }

  // The screen in a wide and in a tall window; a screenshot of the wide one.
  void expectInside(const std::string& screen) {
    for (QSize size : {QSize(1400, 900), QSize(640, 1500)}) {
      widget.resize(size);
      const Stray stray = straysOutsideStage(widget);
      EXPECT_EQ(stray.count, 0) << screen << " in " << size.width() << "x" << size.height() << ": first stray pixel at "
                                << stray.first.x() << "," << stray.first.y();
    }
    QDir().mkpath(SHOTS_DIR);
    widget.resize(1400, 900);
    widget.grab().save(QStringLiteral(SHOTS_DIR "/bounds_") + QString::fromStdString(screen) + ".png");
  }
};

rt::Clip* findClass(const rt::Clip& root, const std::string& className) {
  for (const auto& c : root.children()) {
    if (c->className() == className) return c.get();
    if (rt::Clip* f = findClass(*c, className)) return f;
  }
  return nullptr;
}

TEST(StageBounds, EveryScreenStaysInsideTheStage) {
  BoundsApp app;
  Velmora& v = *app.v;
  StageDriver& d = *app.d;
  app.expectInside("top_menu");

  d.tap(centre(*v.btnRuleMc()));
  ASSERT_GE(v.ruleMc()->currentFrame(), 2);
  app.expectInside("rules");
  v.onBtnTopBack();
  d.tap(centre(*v.btnAuthorMc()));
  ASSERT_GE(v.authorMc()->currentFrame(), 2);
  app.expectInside("author");
  v.onBtnTopBack();
  d.tap(centre(*v.btnWorkListMc()));
  ASSERT_GE(v.worklistMc()->currentFrame(), 2);
  app.expectInside("list");
  v.onBtnTopBack();

  // The board with a piece selected, then an explained wrong check.
  d.tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(v.shogibanMc()->currentFrame(), 2);
  const std::string explained = WorkData::missAnswerCsv[0].at(0);
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  Hooks h;
  h.selected = [&](const std::string&) { app.expectInside("board_selected"); };
  ASSERT_EQ(tapMove(v, d, explained, h), "");
  app.ticks(3);
  ASSERT_GE(v.unCollectDesMc()->currentFrame(), 2);
  app.expectInside("explanation");
  d.tap(centre(*v.unCollectDesMc()->btnClose()));
  ASSERT_TRUE(a.tebanFlg);

  // The solve: the result animation in full swing, then at rest, then the commentary.
  ASSERT_EQ(playLine(v, d, 0), "");
  app.ticks(6);
  app.expectInside("result");
  app.ticks(60);
  app.expectInside("solved_at_rest");
  d.tap(centre(*v.workBtnMc()->btnDescription()));
  ASSERT_GE(v.descriptionMc()->currentFrame(), 2);
  app.expectInside("commentary");
}

TEST(StageBounds, TheCompletionPictureStaysInsideTheStage) {
  BoundsApp app(49);
  Velmora& v = *app.v;
  app.d->tap(centre(*v.btnAnswerMc()));
  ASSERT_EQ(v.shogibanMc()->workIdTxt()->text(), "50");
  ASSERT_EQ(playLine(v, *app.d, 0), "");
  app.ticks(60);
  ASSERT_EQ(v.conMc()->x(), 108);
  app.expectInside("completed");
}

}  // namespace
