// The whole road of a report: the real main screen on a headless stage, the
// app's Qt HTTP client, a wrong check in work 1 played by taps, and the line
// on velmora-services' report page.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "TestHttp.h"
#include "content/WorkData.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "progress/SavedProgress.h"
#include "rt/Stage.h"
#include "rt/testing/Doubles.h"
#include "server/Pages.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "solving/Layout.h"
#include "solving/ShogibanMc.h"
#include "vqt/Services.h"

using namespace testhttp;

TEST(AppReport, AWrongCheckInWork1AppearsOnTheReportsPage) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();

  rt::testing::TestServices t;
  vqt::QtHttpClient http(5000);
  rt::Services s = t.services();
  s.http = &http;
  t.settings.set("collection_host", "127.0.0.1:" + std::to_string(service.port()));
  {
    auto v = std::make_unique<velmora::Velmora>(s);
    auto stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
    rt::testing::tapClip(*stage, *v->btnAnswerMc());
    ASSERT_EQ(v->shogibanMc()->nowWorkId, 1);

    // Work 1's first explained wrong line: a checking move of the promoted silver.
    const std::string wrong = velmora::WorkData::missAnswerCsv[0].at(0);
    ASSERT_EQ(wrong.size(), 5u);
    velmora::KomaMc* piece = v->mainBoard().getKoma(wrong[0] - '0', wrong[1] - '0');
    ASSERT_NE(piece, nullptr);
    rt::testing::tapClip(*stage, *piece);
    const rt::Point o = velmora::layout::squareOrigin(wrong[2] - '0', wrong[3] - '0');
    rt::testing::tap(*stage, o.x + velmora::layout::kSquareW / 2, o.y + velmora::layout::kSquareH / 2);

    QJsonObject top;
    QElapsedTimer clock;
    clock.start();
    while (top.isEmpty() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      const QJsonArray works =
          QJsonDocument::fromJson(get(service.port(), "/reports.json").body).object().value("works").toArray();
      if (!works.isEmpty()) top = works.at(0).toObject().value("top_lines").toArray().at(0).toObject();
    }
    EXPECT_EQ(top.value("value").toString().toStdString(), "1:" + wrong);
    EXPECT_EQ(top.value("reports").toInt(), 1);
    // And the author's page shows it in notation, under the work's title.
    const QString html = QString::fromUtf8(get(service.port(), "/reports").body);
    EXPECT_TRUE(html.contains(QString::fromUtf8("第1問　") + velmora::server::workTitle(1)));
    EXPECT_TRUE(html.contains(QString::fromStdString(wrong) + QStringLiteral("</div>"))) << html.toStdString();
    stage.reset();
    v.reset();
  }
}
