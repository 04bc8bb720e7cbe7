#pragma once
// The pages the service serves: the banner strip, the two pages its links
// lead to, and the report tables. All HTML is built here and every text that
// comes from a request or the database goes through htmlEscape.

#include <QByteArray>
#include <QList>
#include <QString>

#include "model/VelmoraConst.h"
#include "server/ReportStore.h"

namespace velmora::server {

// The paths the app asks for.
inline constexpr const char* kBannerPath = VelmoraConst::URL_AD_BANNER_PATH;
inline constexpr const char* kWorksPagePath = "/trelkan/pages/works";
inline constexpr const char* kAuthorPagePath = "/trelkan/pages/author";
inline constexpr const char* kReportPath = VelmoraConst::URL_DATA_COLLECTION;
inline constexpr const char* kReportsPagePath = "/reports";
inline constexpr const char* kReportsJsonPath = "/reports.json";

// Lines shown per work on the report pages.
inline constexpr int kLinesPerWork = 10;

QString htmlEscape(const QString& text);
// A played line of a work in book notation, replayed on the work's starting
// position as the app's board plays it: "▲８三馬 △９一玉 ▲８一歩成 △同玉".
// A move whose piece is not where its code says (or a work without built-in
// content) is written by its squares: "▲８四→８三", a drop "▲９四歩打".
QString lineNotation(int workId, const QString& line);
// The work's title, or empty when the content is not built in.
QString workTitle(int workId);

QByteArray bannerPage();
QByteArray worksPage();
QByteArray authorPage();
QByteArray reportsPage(const QList<WorkTotal>& totals, const QList<LineCount>& lines);
QByteArray reportsJson(const QList<WorkTotal>& totals, const QList<LineCount>& lines);

}  // namespace velmora::server
