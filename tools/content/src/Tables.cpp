#include "contentgen/Tables.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string_view>

#include "contentgen/Analyzer.h"
#include "contentgen/AppBoard.h"
#include "contentgen/Commentary.h"
#include "rt/CommandLine.h"

namespace velmora::contentgen {

namespace {

constexpr size_t kMinTitle = 3, kMaxTitle = 15;

// Printable characters only: a NUL would end the title in the generated
// tables, a control character would reach the screen.
bool isPrintableText(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c >= 0x20 && c < 0x7F ? 1 : c >= 0x80 ? rt::cli::printableUtf8Length(s, i) : 0;
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::vector<std::string> splitKeepEmpty(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// 39 codes each followed by "_", km39 the defender's unpromoted king on the
// board, no two pieces on one square, side and promotion digits in range, no
// promoted gold.
bool isPositionCsv(const std::string& csv) {
  static const std::regex form("([0-9]{4}_){39}");
  if (!std::regex_match(csv, form)) return false;
  bool taken[10][10] = {};
  for (int n = 1; n <= 39; ++n) {
    const std::string c = csv.substr(size_t(n - 1) * 5, 4);
    if (c[2] > '1' || c[3] < '1' || c[3] > '2') return false;
    if (c[0] == '0') {
      if (c[3] != '1') return false;
      continue;
    }
    if (c[1] == '0') return false;
    if (taken[c[0] - '0'][c[1] - '0']) return false;
    taken[c[0] - '0'][c[1] - '0'] = true;
    if (c[3] == '2' && (n >= 31 && n <= 34)) return false;
  }
  const std::string king = csv.substr(38 * 5, 4);
  return king[0] != '0' && king[2] == '1' && king[3] == '1';
}

}  // namespace

Position withFullDefenderHand(Position pos) {
  // A position with more of a kind than the forty is left as it is; the solver refuses it.
  pos.fillDefenderHand();
  return pos;
}

bool buildWork(const SourceWork& src, Analyzer& analyzer, WorkTables& out, std::string* error, bool texts) {
  auto fail = [&](const std::string& why) {
    if (error) *error = src.file + ": " + why;
    return false;
  };
  out = WorkTables{};
  std::string csv, why;
  if (!startCsv(src.start, defenderDropNeeds(src.start, src.lines), csv, &why)) return fail(why);

  size_t shortest = src.lines.front().size();
  for (const auto& l : src.lines) shortest = std::min(shortest, l.size());
  if (int(shortest) != src.progressCnt)
    return fail("progressCnt " + std::to_string(src.progressCnt) + " is not the shortest line (" +
                std::to_string(shortest) + ")");

  out.work.title = src.title;
  out.work.position = csv;
  out.work.answer = answerText(src.lines);
  out.work.progressCnt = src.progressCnt;
  out.work.level = src.level;

  std::vector<CommentaryPage> pages;
  if (!buildCommentary(src, csv, analyzer, pages, &why, texts)) return fail(why);
  for (const auto& p : pages) {
    out.descriptionCsv.push_back(p.csv);
    out.descriptionData.push_back(p.text);
    out.descriptionSelection.push_back(p.selection);
  }
  out.descriptionSelection.push_back("00");

  for (size_t slot = 0; slot < 2; ++slot) {
    if (slot < src.wrong.size() && !src.wrong[slot].move.empty()) {
      const WrongMove& w = src.wrong[slot];
      out.missAnswerCsv.push_back(w.code);
      out.missArrowCsv.push_back(w.arrows);
      out.missHintCsv.push_back(w.hint.empty() ? wrongMoveHint(src, w, analyzer) : w.hint);
    } else {
      out.missAnswerCsv.push_back(kEmptyMissAnswer);
      out.missArrowCsv.push_back(kEmptyMissArrow);
      out.missHintCsv.push_back(kEmptyMissHint);
    }
  }

  auto problems = checkForms(out, src.id);
  if (!problems.empty()) return fail(problems.front());
  return true;
}

bool buildAll(const std::vector<SourceWork>& works, Analyzer& analyzer, std::vector<WorkTables>& out,
              std::string* error, bool texts) {
  out.clear();
  if (works.size() != size_t(WorkData::kWorkCnt)) {
    if (error)
      *error = "expected " + std::to_string(WorkData::kWorkCnt) + " works, found " + std::to_string(works.size());
    return false;
  }
  size_t previousShortest = 0;
  for (size_t i = 0; i < works.size(); ++i) {
    if (works[i].id != int(i) + 1) {
      if (error) *error = works[i].file + ": expected work " + std::to_string(i + 1);
      return false;
    }
    WorkTables t;
    if (!buildWork(works[i], analyzer, t, error, texts)) return false;
    if (size_t(t.work.progressCnt) < previousShortest) {
      if (error) *error = works[i].file + ": works must be ordered by the length of their shortest line";
      return false;
    }
    previousShortest = size_t(t.work.progressCnt);
    out.push_back(std::move(t));
  }
  return true;
}

std::vector<std::string> checkForms(const WorkTables& w, int workId) {
  std::vector<std::string> p;
  auto bad = [&](const std::string& what) { p.push_back("work " + std::to_string(workId) + ": " + what); };
  const auto& r = w.work;
  const size_t titleLen = utf8Length(r.title);
  if (titleLen < kMinTitle || titleLen > kMaxTitle) bad("title length " + std::to_string(titleLen));
  if (!isPrintableText(r.title)) bad("title '" + rt::cli::printable(r.title) + "' holds a character that is not text");
  if (!isPositionCsv(r.position)) bad("starting position is not a position CSV");
  if (r.progressCnt < 5 || r.progressCnt > 25 || r.progressCnt % 2 == 0)
    bad("progressCnt " + std::to_string(r.progressCnt));
  if (r.level < 1 || r.level > 10) bad("level " + std::to_string(r.level));
  if (r.arrayFlg) bad("arrayFlg is set");

  // Answer lines: "@"-joined runs of move codes each followed by "_".
  static const std::regex lineForm("([0-9]{4}[01]_){5,25}");
  const auto lines = splitKeepEmpty(r.answer, '@');
  if (lines.empty() || lines.size() > 7) bad("number of lines " + std::to_string(lines.size()));
  if (r.answer.size() < 30 || r.answer.size() > 786) bad("answer text length " + std::to_string(r.answer.size()));
  size_t shortest = 1000, previous = 1000;
  for (const auto& l : lines) {
    if (!std::regex_match(l, lineForm) || (l.size() / 6) % 2 == 0) {
      bad("malformed answer line " + l);
      continue;
    }
    const size_t n = l.size() / 6;
    if (n > previous) bad("answer lines are not stored longest first");
    previous = n;
    shortest = std::min(shortest, n);
  }
  if (lines.size() == 1 && r.answer.find('@') != std::string::npos) bad("stray @ in the answer text");
  if (shortest != size_t(r.progressCnt)) bad("progressCnt is not the length of the shortest line");

  const size_t pages = w.descriptionCsv.size();
  if (pages < 6 || pages > 26) bad("pages " + std::to_string(pages));
  if (w.descriptionData.size() != pages) bad("descriptionData does not have one text per page");
  if (w.descriptionSelection.size() != pages + 1) bad("descriptionSelection is not one longer than the pages");
  for (const auto& csv : w.descriptionCsv)
    if (!isPositionCsv(csv)) bad("commentary position is not a position CSV");
  if (!w.descriptionCsv.empty() && w.descriptionCsv.front() != r.position)
    bad("page 1 does not show the starting position");
  for (const auto& t : w.descriptionData) {
    const size_t n = utf8Length(t);
    if (n < 3 || n > 87)
      bad("page text length " + std::to_string(n) + ": " + t);
    else if (!pageTextFits(t))
      bad("page text does not fit the viewer's box: " + t);
  }
  static const std::regex squareForm("[1-9][1-9]");
  for (size_t i = 0; i < w.descriptionSelection.size(); ++i) {
    const auto& s = w.descriptionSelection[i];
    const bool edge = i == 0 || i + 1 == w.descriptionSelection.size();
    if (edge ? s != "00" : !std::regex_match(s, squareForm))
      bad("descriptionSelection element " + std::to_string(i) + " " + s);
  }

  if (w.missAnswerCsv.size() != 2 || w.missArrowCsv.size() != 2 || w.missHintCsv.size() != 2) {
    bad("explanation tables do not have two slots");
    return p;
  }
  static const std::regex sequenceForm("[0-9]{4}[01](_[0-9]{4}[01])*");
  static const std::regex arrowForm("[0-9]{5}(@[0-9]{5}){0,2}");
  for (size_t i = 0; i < 2; ++i) {
    if (w.missAnswerCsv[i] == kEmptyMissAnswer) {
      if (w.missArrowCsv[i] != kEmptyMissArrow || w.missHintCsv[i] != kEmptyMissHint)
        bad("empty explanation slot " + std::to_string(i) + " without placeholders");
      continue;
    }
    if (!std::regex_match(w.missAnswerCsv[i], sequenceForm)) bad("wrong sequence " + w.missAnswerCsv[i]);
    if (!std::regex_match(w.missArrowCsv[i], arrowForm)) {
      bad("arrow list " + w.missArrowCsv[i]);
    } else {
      for (const auto& a : splitKeepEmpty(w.missArrowCsv[i], '@')) {
        auto place = [](char f, char rk) { return f == '0' ? (rk >= '1' && rk <= '7') : (f >= '1' && rk >= '1'); };
        const int kind = a[4] - '0';
        const int frame = (a[2] - '0') * 10 + (a[3] - '0');
        const bool pieceFrame = (frame >= 1 && frame <= 9) || (frame >= 21 && frame <= 29) ||
                                (frame % 10 != 5 && ((frame >= 11 && frame <= 17) || (frame >= 31 && frame <= 37)));
        if (kind > 4)
          bad("arrow " + a + ": unknown kind of mark");
        else if (!place(a[0], a[1]))
          bad("arrow " + a + ": no such starting place");
        else if (kind == 4 ? !pieceFrame : !place(a[2], a[3]))
          bad("arrow " + a + ": no such end");
        else if (kind != 4 && a[0] == a[2] && a[1] == a[3])
          bad("arrow " + a + ": both ends on one point");
      }
    }
    const size_t n = utf8Length(w.missHintCsv[i]);
    if (n < 3 || n > 87) bad("explanation text length " + std::to_string(n));
  }
  return p;
}

std::string cppLiteral(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '?':
        out += "\\?";
        break;  // no trigraphs by accident
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

void writeCpp(std::ostream& out, const std::vector<WorkTables>& works) {
  out << "// Generated by velmora-content-gen from content/works/; regenerate, do not edit.\n"
         "// NOLINTBEGIN\n"
         "#include \"content/WorkData.h\"\n\n"
         "namespace velmora {\n\n";
  out << "const std::array<WorkRecord, WorkData::kWorkCnt> WorkData::work = {{\n";
  for (size_t i = 0; i < works.size(); ++i) {
    const auto& r = works[i].work;
    out << "    // " << (i + 1) << "\n    {" << cppLiteral(r.title) << ",\n     " << cppLiteral(r.position)
        << ",\n     " << cppLiteral(r.answer) << ",\n     " << r.progressCnt << ", " << r.level << ", "
        << (r.arrayFlg ? std::to_string(*r.arrayFlg) : std::string("std::nullopt")) << "},\n";
  }
  out << "}};\n\n";
  auto table = [&](const char* name, auto member) {
    out << "const std::array<WorkData::PerWork, WorkData::kWorkCnt> WorkData::" << name << " = {{\n";
    for (size_t i = 0; i < works.size(); ++i) {
      out << "    {  // " << (i + 1) << "\n";
      for (const auto& s : works[i].*member) out << "        " << cppLiteral(s) << ",\n";
      out << "    },\n";
    }
    out << "}};\n\n";
  };
  table("descriptionCsv", &WorkTables::descriptionCsv);
  table("descriptionData", &WorkTables::descriptionData);
  table("descriptionSelection", &WorkTables::descriptionSelection);
  table("missAnswerCsv", &WorkTables::missAnswerCsv);
  table("missArrowCsv", &WorkTables::missArrowCsv);
  table("missHintCsv", &WorkTables::missHintCsv);
  out << "}  // namespace velmora\n// NOLINTEND\n";
}

}  // namespace velmora::contentgen
