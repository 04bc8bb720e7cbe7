/*
 * Builds the server's HTML pages and its JSON report as complete UTF-8 byte arrays. The banner,
 * works and author pages are fixed text; the report page and the JSON take the same totals and
 * lines, group the lines by work id and then walk the totals in the order given, so a line whose
 * work has no total does not appear. Both turn stored move codes into readable notation through
 * lineNotation(), which keeps results for the whole process under a mutex. The replay behind it
 * uses a board kept per thread, so it runs without holding that lock.
 */
#include "server/Pages.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <mutex>

#include "content/WorkData.h"
#include "contentgen/AppBoard.h"
#include "contentgen/Notation.h"
#include "model/VelmoraConst.h"

namespace velmora::server {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The colours of the app: dark wood, gold leaf, cream paper, ink, vermilion.
const char* kPageStyle = R"css(
  :root { color-scheme: dark; }
  body { margin: 0; background: #1c130d linear-gradient(#3a261a, #1c130d 320px) no-repeat;
         color: #fae8c8; font-family: "Noto Sans CJK JP", "IPAGothic", sans-serif; line-height: 1.7; }
  main { max-width: 640px; margin: 0 auto; padding: 28px 20px 40px; }
  h1 { font-family: "Noto Serif CJK JP", serif; color: #e8c170; font-size: 28px; margin: 0 0 4px;
       text-shadow: 0 2px 0 #000; }
  .lead { color: #d9c39a; margin: 0 0 20px; }
  .paper { background: linear-gradient(#fbf4e2, #eee0c2); color: #2c1c12; border-radius: 10px;
           border: 2px solid #b08034; padding: 18px 22px; box-shadow: 0 6px 18px rgba(0,0,0,.5); }
  .paper h2 { font-family: "Noto Serif CJK JP", serif; font-size: 19px; margin: 18px 0 6px;
              border-bottom: 1px solid rgba(176,128,52,.5); }
  .paper h2:first-child { margin-top: 0; }
  .paper p { margin: 0 0 10px; }
  footer { color: #a08a66; font-size: 12px; margin-top: 18px; text-align: center; }
)css";

// Title and lead are plain text and get escaped here; bodyHtml goes in as it is, so callers must
// escape whatever they put into it.
QByteArray page(const QString& title, const QString& lead, const QString& bodyHtml, const char* extraCss = "") {
  QString html;
  html +=
      u("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  // extraCss follows kPageStyle so that its rules win at equal specificity: the report page's
  // 900px width for main replaces the 640px one.
  html += u("<title>") + htmlEscape(title) + u("</title><style>") + QString::fromUtf8(kPageStyle) +
          QString::fromUtf8(extraCss) + u("</style></head><body><main>");
  html += u("<h1>") + htmlEscape(title) + u("</h1>");
  if (!lead.isEmpty()) html += u("<p class=\"lead\">") + htmlEscape(lead) + u("</p>");
  html += bodyHtml;
  html += u("<footer>ヴァントレルの詰将棋</footer></main></body></html>\n");
  return html.toUtf8();
}

// Takes plain text, not markup: each entry is escaped and becomes one p element.
QString paragraphs(std::initializer_list<const char*> texts) {
  QString out;
  for (const char* t : texts) out += u("<p>") + htmlEscape(u(t)) + u("</p>");
  return out;
}

}  // namespace

// Qt's toHtmlEscaped() leaves the single quote alone, so it is added for text inside single-quoted
// attributes. The replace has to come second, or the & of its entity would be escaped again.
QString htmlEscape(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), u("&#39;")); }

// Work ids start at 1 and the array at 0, so id 1 reads work[0]. An id out of range gives an empty
// string, which the report page takes as "no title".
QString workTitle(int workId) {
  if (workId >= 1 && workId <= WorkData::kWorkCnt)
    return QString::fromStdString(WorkData::work[static_cast<std::size_t>(workId - 1)].title);
  return {};
}

namespace {

// Turns codes joined by '_' into notation joined by spaces. The attacker moves first and the sides
// alternate. A move that cannot be played on the board is shown by its squares instead, without
// giving up on the rest of the line.
QString replayed(int workId, const QString& line) {
  const bool known = workId >= 1 && workId <= WorkData::kWorkCnt;
  // The work's starting position on the app's own board, which plays each code as the board screen did.
  // Made once per thread: making the board's screen costs more than laying out a position on it.
  thread_local contentgen::AppBoard board;
  // The range test must come first, as it guards the array index. If it or the load fails, the
  // whole line is written by squares.
  const bool laidOut = known && board.load(WorkData::work[static_cast<std::size_t>(workId - 1)].position);
  QStringList moves;
  int side = contentgen::kAttacker;
  int prevTo = 0;
  for (QStringView m : QStringView(line).tokenize(QLatin1Char('_'))) {
    // Gives back the whole raw line, dropping moves already converted, so a result never mixes
    // notation with codes.
    if (!isMoveCode(m)) return line;  // only stored lines get here; never guess at others
    const std::string code = m.toString().toStdString();
    const shogi::Move move = contentgen::moveOf(code);
    std::string shown;
    if (laidOut) {
      // Copied before play() changes the board, because the notation is worked out from the
      // position the move was made in.
      const shogi::Position before = board.position();
      // A drop has no starting square, so the mover stays empty and the ownership test below is
      // skipped for it.
      const shogi::Piece mover = move.isDrop() ? shogi::Piece{} : before.pieceAt(move.from());
      // play() stands last so that a move from an empty square or of the other side's piece never
      // reaches the board. The moves after it are then tried on the unchanged position.
      if ((move.isDrop() || (!mover.empty() && contentgen::sideOf(mover) == side)) && board.play(code, side))
        shown = contentgen::moveNotation(before, move, side, prevTo);
    }
    // Also reached when the position was not laid out or the board refused the move.
    if (shown.empty()) {
      // No piece of the mover's where the code starts: the move by its squares.
      shown = side == contentgen::kAttacker ? "▲" : "△";
      const shogi::Square to = move.to();
      if (move.isDrop()) {
        shown +=
            contentgen::squareName(to.file, to.rank) + contentgen::kindName(contentgen::dropKind(move), false) + "打";
      } else {
        shown += contentgen::squareName(move.from().file, move.from().rank) + "→" +
                 contentgen::squareName(to.file, to.rank) + (move.promote() ? "成" : "");
      }
    }
    moves.append(QString::fromStdString(shown));
    // Target and side advance even when the move was not played, so they follow the line and not
    // the board: moves 1, 3 and 5 are the attacker's whatever happened before.
    prevTo = contentgen::target(move);
    side = side == contentgen::kAttacker ? contentgen::kDefender : contentgen::kAttacker;
  }
  // reportsPage() splits on this space to wrap each move by itself.
  return moves.join(QLatin1Char(' '));
}

}  // namespace

// May be called from several threads at once. The key includes the work id because the same codes
// can read differently from another starting position.
QString lineNotation(int workId, const QString& line) {
  // The pages show the same few hundred lines again and again, and a line's
  // notation never changes: replay each once (up to a bound on what is kept).
  static std::mutex m;
  static QHash<QString, QString> known;
  const QString key = QString::number(workId) + QLatin1Char(':') + line;
  {
    // The lock ends with this block, so a slow replay does not hold up other threads. Two threads
    // may miss the same key and both replay it; the second insert just stores the same text again.
    std::lock_guard lock(m);
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  }
  QString shown = replayed(workId, line);
  std::lock_guard lock(m);
  // Nothing is evicted singly: at 8192 entries the cache is emptied, and the insert below leaves
  // it with one.
  if (known.size() >= 8192) known.clear();
  known.insert(key, shown);
  return shown;
}

// A document of its own, not built by page(). The raw string needs its html delimiter because the
// SVG contains url(#wood) followed by a quote, which would end a plain one.
QByteArray bannerPage() {
  // 480 x 100 CSS px, the strip at the foot of the app's stage. Plain links:
  // the app opens a tapped one in the browser and reloads the strip.
  return u(R"html(<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8">
<meta name="viewport" content="width=480, initial-scale=1">
<title>ヴァントレルの詰将棋</title>
<style>
  html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #1c130d; }
  .strip { box-sizing: border-box; width: 480px; height: 100px; margin: 0 auto; position: relative;
           display: flex; align-items: center; gap: 12px; padding: 0 12px 0 14px;
           background: linear-gradient(#432c1e, #241810 70%, #1c130d);
           border-top: 2px solid #e8c170; font-family: "Noto Sans CJK JP", "IPAGothic", sans-serif; }
  .strip::after { content: ""; position: absolute; inset: 5px 4px 4px; pointer-events: none;
                  border: 1px solid rgba(232,193,112,.35); border-radius: 6px; }
  svg { flex: none; filter: drop-shadow(0 3px 2px rgba(0,0,0,.6)); }
  .words { flex: 1; min-width: 0; }
  .title { font-family: "Noto Serif CJK JP", serif; font-weight: bold; font-size: 21px; color: #e8c170;
           letter-spacing: 1px; text-shadow: 0 2px 0 #000; white-space: nowrap; }
  .sub { font-size: 12px; color: #fae8c8; opacity: .9; margin-top: 2px; white-space: nowrap; }
  .links { flex: none; display: flex; flex-direction: column; gap: 7px; }
  a { display: block; width: 118px; height: 29px; line-height: 29px; text-align: center;
      border-radius: 15px; font-size: 13px; font-weight: bold; text-decoration: none; color: #fae8c8;
      border: 1.5px solid #e8c170; box-shadow: inset 0 1px 0 rgba(255,255,255,.25), 0 2px 3px rgba(0,0,0,.5); }
  a.works { background: linear-gradient(#de563a, #b62e1e 50%, #861c14); }
  a.author { background: linear-gradient(#5c3e2c, #3e281c 50%, #281912); }
</style></head>
<body><div class="strip">
<svg width="62" height="72" viewBox="0 0 62 72" aria-hidden="true">
  <defs><linearGradient id="wood" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#fce2a8"/><stop offset="1" stop-color="#d6a65c"/></linearGradient></defs>
  <path d="M31 2 L53 12 L60 70 L2 70 L9 12 Z" fill="url(#wood)" stroke="#784c1e" stroke-width="1.5"/>
  <path d="M31 7 L49 15.5 L55 65 L7 65 L13 15.5 Z" fill="none" stroke="rgba(120,76,30,.35)" stroke-width="1"/>
  <text x="31" y="52" text-anchor="middle" font-size="31" font-weight="bold" fill="#2c1c12"
        font-family="Noto Serif CJK JP, serif">詰</text>
</svg>
<div class="words">
  <div class="title">ヴァントレルの詰将棋</div>
  <div class="sub">王手の連続で玉を詰ます、五十の作品</div>
  <div class="sub">５手詰から２３手詰まで、短い順に</div>
</div>
<div class="links">
  <a class="works" href="/trelkan/pages/works">作品集の紹介</a>
  <a class="author" href="/trelkan/pages/author">作者について</a>
</div>
</div></body></html>
)html")
      .toUtf8();
}

// The number of works and the move counts are written into the text here and in bannerPage(), not
// read from WorkData, so a change to the collection means editing both.
QByteArray worksPage() {
  // Neighbouring literals without a comma join into one paragraph; only a comma starts the next,
  // so each paragraphs() call here gives two.
  const QString body =
      u("<div class=\"paper\"><h2>") + htmlEscape(u("五十の作品")) + u("</h2>") +
      paragraphs({"ヴァントレルの詰将棋には、五十の詰将棋作品が収められています。"
                  "第1問の5手詰から第50問の23手詰まで、手数の短いものから順に並んでいます。",
                  "一問解くごとに次の作品へ進めます。解き終えた作品は作品一覧から何度でも解き直せ、"
                  "一手ずつの解説も読めます。"}) +
      u("<h2>") + htmlEscape(u("詰将棋の決まり")) + u("</h2>") +
      paragraphs({"攻め方の指す手は、すべて王手でなければなりません。王手にならない手は受け付けられず、"
                  "指し直しになります。",
                  "王手でも正解の手順から外れた手を指すと、その作品は初めからやり直しです。"
                  "いくつかの紛れには、どこが違うのかを教える説明が用意されています。"}) +
      u("</div>");
  return page(u("作品集の紹介"), u("王手の連続で玉を詰ます、五十の作品"), body);
}

// Holds no link: the blog section only tells the reader where in the app to find it.
QByteArray authorPage() {
  const QString body =
      u("<div class=\"paper\"><h2>") + htmlEscape(u("ヴァントレル")) + u("</h2>") +
      paragraphs({"詰将棋作家。実戦に現れそうな自然な配置から、鮮やかな捨て駒で詰み上がる作品を好んで作っています。",
                  "この作品集の五十問は、番号が進むにつれて少しずつ手数が増えていきます。"}) +
      u("<h2>") + htmlEscape(u("作者のブログ")) + u("</h2>") +
      paragraphs({"作者のブログへは、アプリの作者の画面にある「作者のブログを見る」から進めます。"}) + u("</div>");
  return page(u("作者について"), u("詰将棋作家ヴァントレルの紹介"), body);
}

QByteArray reportsPage(const QList<WorkTotal>& totals, const QList<LineCount>& lines) {
  // Holds pointers into the caller's list, which outlives this call. Lines keep their given order
  // within a work, and the rank column merely counts that order, so the caller must pass them
  // already sorted.
  QMap<int, QList<const LineCount*>> byWork;
  for (const LineCount& l : lines) byWork[l.workId].append(&l);
  // Summed from the totals, not from the rows listed, so it also counts reports whose lines are
  // not shown.
  qint64 all = 0;
  for (const WorkTotal& t : totals) all += t.reports;

  QString body;
  if (totals.isEmpty()) {
    body += u("<div class=\"paper\"><p>") + htmlEscape(u("まだ報告はありません。")) + u("</p></div>");
  }
  for (const WorkTotal& t : totals) {
    QString heading = u("第%1問").arg(t.workId);
    const QString title = workTitle(t.workId);
    if (!title.isEmpty()) heading += u("　") + title;
    // arg() fills in the number before the heading is appended, so a % sign in a title is never
    // taken for a placeholder. The id lets a link jump to a work, as in #work7.
    body += u("<section class=\"paper\" id=\"work%1\"><h2>").arg(t.workId) + htmlEscape(heading) + u("</h2>");
    body += u("<p class=\"count\">") + htmlEscape(u("報告 %1 件、異なる手順 %2 通り").arg(t.reports).arg(t.lines)) +
            u("</p>");
    body +=
        u("<table><thead><tr><th>#</th><th>誤りの手順</th><th class=\"n\">報告</th><th class=\"n\">人数</th>"
          "<th>最後の報告 (UTC)</th></tr></thead><tbody>");
    int rank = 0;
    // A work without lines yields an empty list here and a table with only its header.
    for (const LineCount* l : byWork.value(t.workId)) {
      // Each move kept whole on a narrow screen; the time to the second.
      QString moves;
      // The space after each span stays outside it, giving the browser a place to break between
      // moves while the nowrap style keeps each one together.
      for (const QString& m : lineNotation(l->workId, l->line).split(QLatin1Char(' ')))
        moves += u("<span>") + htmlEscape(m) + u("</span> ");
      // Keeps YYYY-MM-DDThh:mm:ss, 10 + 1 + 8 = 19 characters, and cuts any fraction or zone after
      // it.
      QString when = l->lastReceived.left(19);
      when.replace(QLatin1Char('T'), QLatin1Char(' '));
      body += u("<tr><td>%1</td><td><div class=\"moves\">").arg(++rank) + moves.trimmed() +
              u("</div><div class=\"codes\">") + htmlEscape(l->line) +
              u("</div></td><td class=\"n\">%1</td><td class=\"n\">%2</td><td class=\"when\">")
                  .arg(l->reports)
                  .arg(l->players) +
              htmlEscape(when) + u("</td></tr>");
    }
    body += u("</tbody></table></section>");
  }
  static const char* css = R"css(
  main { max-width: 900px; }
  section.paper { margin-bottom: 18px; }
  table { border-collapse: collapse; width: 100%; font-size: 14px; }
  th, td { border-bottom: 1px solid rgba(176,128,52,.4); padding: 5px 6px; text-align: left; vertical-align: top; }
  th { font-weight: bold; color: #784c1e; }
  .moves span { white-space: nowrap; }
  .n { text-align: right; white-space: nowrap; }
  .when { font-size: 12px; color: #806040; }
  .codes { font-family: "Noto Sans Mono CJK JP", monospace; font-size: 11px; color: #806040; word-break: break-all; }
  .count { color: #784c1e; }
)css";
  // The "top" figure is only text: nothing here trims the lines, so the caller has to keep to
  // kLinesPerWork.
  return page(
      u("誤答の報告"),
      u("作品ごとに、よく報告される誤りの手順 (上位 %1 件)。報告は合わせて %2 件。").arg(kLinesPerWork).arg(all), body,
      css);
}

// Carries the same data as reportsPage(), but unescaped, since QJsonDocument does the quoting that
// JSON needs.
QByteArray reportsJson(const QList<WorkTotal>& totals, const QList<LineCount>& lines) {
  QMap<int, QJsonArray> byWork;
  for (const LineCount& l : lines) {
    // "value" joins work id and line, so line X of work 7 becomes 7:X and equal lines of different
    // works stay distinct.
    byWork[l.workId].append(QJsonObject{{"line", l.line},
                                        {"value", QString::number(l.workId) + QLatin1Char(':') + l.line},
                                        {"notation", lineNotation(l.workId, l.line)},
                                        {"reports", l.reports},
                                        {"players", l.players},
                                        {"last_received", l.lastReceived}});
  }
  QJsonArray works;
  // A work without lines still gets top_lines, as an empty array.
  for (const WorkTotal& t : totals) {
    works.append(QJsonObject{{"work_id", t.workId},
                             {"title", workTitle(t.workId)},
                             {"reports", t.reports},
                             {"distinct_lines", t.lines},
                             {"top_lines", byWork.value(t.workId)}});
  }
  return QJsonDocument(QJsonObject{{"game_id", VelmoraConst::GAME_ID}, {"works", works}})
      .toJson(QJsonDocument::Compact);
}

}  // namespace velmora::server
