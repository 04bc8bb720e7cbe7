// The report form in-process: what the app can send is accepted field for
// field, everything else is refused, and the pages escape what they show.

#include <gtest/gtest.h>

#include <QString>

#include "TestHttp.h"
#include "content/WorkData.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "server/Pages.h"
#include "server/ReportForm.h"
#include "services/MgrConnectMc.h"
#include "vqt/Services.h"

using namespace velmora;
using namespace velmora::server;
using testhttp::enc;

namespace {

const QString kKey = QStringLiteral("aZ09bY18cX27dW36eV45");

// Every played line the app can report for a work: each odd prefix of each
// answer line (a wrong move may come after any of the defender's replies and
// has the same form as the right one) and each line the content explains.
std::vector<std::string> appLines(int workId) {
  const auto& w = WorkData::work[static_cast<std::size_t>(workId - 1)];
  std::vector<std::string> out;
  for (const QString& line : QString::fromStdString(w.answer).split(QLatin1Char('@'), Qt::SkipEmptyParts)) {
    QStringList moves = line.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (qsizetype n = 1; n <= moves.size(); n += 2) out.push_back(moves.first(n).join(QLatin1Char('_')).toStdString());
  }
  for (const std::string& s : WorkData::missAnswerCsv[static_cast<std::size_t>(workId - 1)])
    if (s != "xyxyn" && !s.empty()) out.push_back(s);
  return out;
}

}  // namespace

TEST(ReportForm, EveryLineTheAppSendsIsAcceptedAsSent) {
  // The app's own sender and wire encoding, from the line to the body.
  rt::testing::TestServices t;
  t.settings.set("collection_host", "127.0.0.1:9");
  SavedProgress saved(t.stores, &t.random);
  rt::Services services = t.services();
  MgrConnectMc sender(services, saved);
  int checked = 0;
  for (int work = 1; work <= WorkData::kWorkCnt; ++work) {
    for (const std::string& line : appLines(work)) {
      const std::string value = std::to_string(work) + ":" + line;
      sender.sendData(value);
      ASSERT_FALSE(t.http.requests.empty());
      const QByteArray body = vqt::QtHttpClient::formBody(t.http.requests.back().fields);
      const ReportParse p = parseReport(body);
      ASSERT_TRUE(p.report) << value << " refused: " << p.error.toStdString();
      EXPECT_EQ(p.report->workId, work);
      EXPECT_EQ(p.report->line.toStdString(), line);
      EXPECT_EQ(p.report->gameId, 7);
      EXPECT_EQ(p.report->sessionKey.toStdString(), saved.getSessionKeyFromSo());
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

TEST(ReportForm, FieldsInAnyOrderAndSpellingsOfTheSameBytes) {
  const QByteArray line = "1:84830_92910_73820";
  for (const QByteArray& body : {
           QByteArray("value=1%3A84830_92910_73820&game_id=7&session_key=") + kKey.toLatin1(),
           QByteArray("session_key=") + kKey.toLatin1() + "&game_id=7&value=" + line,  // ':' raw
           QByteArray("s%65ssion_key=") + kKey.toLatin1() + "&game_id=%37&value=1%3a84830%5F92910_73820",
       }) {
    const ReportParse p = parseReport(body);
    ASSERT_TRUE(p.report) << body.toStdString() << ": " << p.error.toStdString();
    EXPECT_EQ(p.report->line, QStringLiteral("84830_92910_73820"));
  }
}

// The bodies the service must refuse; the process test posts the same table.
namespace velmora::server::testing {
std::vector<std::pair<std::string, QByteArray>> badBodies() {
  const QByteArray k = "session_key=" + kKey.toLatin1();
  const QByteArray g = "&game_id=7";
  auto v = [&](const QByteArray& value) { return k + g + "&value=" + value; };
  QByteArray longLine = "1%3A84830";
  while (longLine.size() <= kMaxReportBody) longLine += "_92910_84830";
  return {
      {"empty body", ""},
      {"missing session_key", "game_id=7&value=1%3A84830"},
      {"missing game_id", k + "&value=1%3A84830"},
      {"missing value", k + g},
      {"unknown key", v("1%3A84830") + "&extra=1"},
      {"key given twice", v("1%3A84830") + "&value=1%3A84830"},
      {"field without =", v("1%3A84830") + "&flag"},
      {"empty field", k + "&&" + g.mid(1) + "&value=1%3A84830"},
      {"bad escape %G1", v("1%G184830")},
      {"cut escape at end", v("1%3A84830%4")},
      {"lone % in key", "session%=x&" + v("1%3A84830")},
      {"not UTF-8", v("1%3A84830%FF")},
      {"session_key too short", "session_key=aZ09bY18cX27dW36eV4&game_id=7&value=1%3A84830"},
      {"session_key not alnum", "session_key=aZ09bY18cX27dW36eV4-&game_id=7&value=1%3A84830"},
      {"other game", k + "&game_id=8&value=1%3A84830"},
      {"game_id with zero", k + "&game_id=07&value=1%3A84830"},
      {"no colon", v("1-84830")},
      {"work 0", v("0%3A84830")},
      {"work 51", v("51%3A84830")},
      {"work with leading zero", v("01%3A84830")},
      {"no moves", v("1%3A")},
      {"even number of moves", v("1%3A84830_92910")},
      {"trailing _", v("1%3A84830_")},
      {"short code", v("1%3A8483")},
      {"letter in code", v("1%3A8483x")},
      {"rank 0 target", v("1%3A84800")},
      {"promote flag 2", v("1%3A84832")},
      {"drop that promotes", v("1%3A01941")},
      {"drop of kind 8", v("1%3A08940")},
      {"space in line", v("1%3A84830+92910_73820")},
      {"full-width digits", v("1%3A%EF%BC%98%EF%BC%94830")},
      {"body over 16 KiB", v(longLine)},
  };
}
}  // namespace velmora::server::testing
using velmora::server::testing::badBodies;

TEST(ReportForm, BadBodiesAreRefused) {
  for (const auto& [name, body] : badBodies()) {
    const ReportParse p = parseReport(body);
    EXPECT_FALSE(p.report) << name;
    EXPECT_FALSE(p.error.isEmpty()) << name;
  }
  // The size rule alone: the same line a little shorter is fine.
  QByteArray line = "84830";
  const QByteArray head = "session_key=" + kKey.toLatin1() + "&game_id=7&value=1%3A";
  while (head.size() + line.size() + 12 <= kMaxReportBody) line += "_92910_84830";
  EXPECT_TRUE(parseReport(head + line).report) << (head + line).size();
}

TEST(ReportForm, FormDecode) {
  EXPECT_EQ(formDecode("a+b%20c%2B"), QStringLiteral("a b c+"));
  EXPECT_EQ(formDecode("%E8%A9%B0"), QString::fromUtf8("詰"));
  EXPECT_EQ(formDecode(""), QString());
  for (const char* bad : {"%", "%2", "%zz", "%E8%A9", "%C0%AF"}) EXPECT_FALSE(formDecode(bad)) << bad;
}

TEST(Pages, LineNotation) {
  const struct {
    int work;
    const char* line;
    const char* shown;
  } cases[] = {
      // Work 1 (9/kP7/2+S6/1+B7/9/9/9/9/9): its whole answer, a capture back on the same square as 同.
      {1, "84830_92910_82811_91810_73820", "▲８三馬 △９一玉 ▲８一歩成 △同玉 ▲８二成銀"},
      // The other answer: the horse moves on as a horse.
      {1, "84830_92910_82811_91810_83820", "▲８三馬 △９一玉 ▲８一歩成 △同玉 ▲８二馬"},
      // Work 3 (1+R3+B3/9/k8/...): a drop no piece on the board could make is written without 打.
      {3, "01940_93940_41850_94930_85840", "▲９四歩 △同玉 ▲８五馬 △９三玉 ▲８四馬"},
      // No piece where the code starts: that move by its squares, the rest by name.
      {1, "55540_92910_84830", "▲５五→５四 △９一玉 ▲８三馬"},
      // A defender's code naming an attacker's piece is not played for it.
      {1, "84830_73720", "▲８三馬 △７三→７二"},
      // No work: squares only.
      {0, "84830_92910_01940", "▲８四→８三 △９二→９一 ▲９四歩打"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lineNotation(c.work, QString::fromLatin1(c.line)).toStdString(), std::string(c.shown))
        << c.work << ":" << c.line;
}

TEST(Pages, ReportsEscapeWhatTheyShow) {
  // Stored lines are checked on the way in; the pages escape them all the same.
  const QString hostile = QStringLiteral("<script>alert('x')</script>&\"");
  const QList<WorkTotal> totals{{3, 2, 1}};
  const QList<LineCount> lines{{3, hostile, 2, 1, QStringLiteral("<b>2026</b>")}};
  const QString html = QString::fromUtf8(reportsPage(totals, lines));
  EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
  EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
  EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;")));
  EXPECT_TRUE(html.contains(workTitle(3).toHtmlEscaped()));
}
