/*
 * Turns a form-encoded body into a Report, or into a message naming the first check that failed.
 * parseReport splits the raw bytes into fields, decodes each, then checks presence, key, game,
 * work and line in that order. A line is tested for its form alone; whether its moves are possible
 * in the work is not looked at. The page code relies on isMoveCode too, before it uses the digits
 * as indexes.
 */
#include "server/ReportForm.h"

#include <QList>
#include <QStringDecoder>

#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"

namespace velmora::server {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Compares with ASCII digits, where QChar::isDigit() would also accept those of other scripts and
// break the subtraction of '0'.
bool digitIn(QChar c, char lo, char hi) { return c >= QLatin1Char(lo) && c <= QLatin1Char(hi); }

// A work number as the app writes it: decimal, no leading zero, 1 to WORK_CNT.
std::optional<int> workNumber(QStringView s) {
  // Two characters at most keep the sum small. Barring a leading zero gives each work one
  // spelling: "7" passes, "07" does not.
  if (s.isEmpty() || s.size() > 2 || s[0] == QLatin1Char('0')) return std::nullopt;
  int n = 0;
  for (QChar c : s) {
    if (!digitIn(c, '0', '9')) return std::nullopt;
    n = n * 10 + (c.unicode() - '0');
  }
  if (n < 1 || n > VelmoraConst::WORK_CNT) return std::nullopt;
  return n;
}

}  // namespace

// Collects bytes first and reads them as UTF-8 at the end, since one character may span several
// escapes: %E8%A9%B0 is 詰.
std::optional<QString> formDecode(QByteArrayView raw) {
  QByteArray bytes;
  bytes.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%') {
      // Both hex digits must lie inside the input, so a value ending in "%4" is refused.
      if (i + 2 >= raw.size()) return std::nullopt;
      const int hi = hexValue(raw[i + 1]), lo = hexValue(raw[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // %2B gives 2 * 16 + 11 = 43, a plus sign. It goes straight to the output and is not turned
      // into a space.
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      bytes += c;
    }
  }
  // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
  // back for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The conversion runs when the result is assigned to a QString, so hasError() has to be asked
  // after this line.
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

// Five digits: origin, target, promotion. "54551" moves from 54 to 55 and promotes; "05550" drops
// kind 5 on 55. A drop cannot promote, so "05551" is refused.
bool isMoveCode(QStringView m) {
  if (m.size() != 5) return false;
  const bool drop = m[0] == QLatin1Char('0');
  if (drop) {
    if (!digitIn(m[1], '1', '7') || m[4] != QLatin1Char('0')) return false;
  } else if (!digitIn(m[0], '1', '9') || !digitIn(m[1], '1', '9')) {
    return false;
  }
  return digitIn(m[2], '1', '9') && digitIn(m[3], '1', '9') && digitIn(m[4], '0', '1');
}

bool isPlayedLine(QStringView line) {
  qsizetype moves = 0;
  for (QStringView code : line.tokenize(QLatin1Char('_'))) {
    if (!isMoveCode(code)) return false;
    ++moves;
  }
  // The attacker moves first, so an odd count means the line ends on the attacker's move. An empty
  // line has already failed as an empty code.
  return moves % 2 == 1;
}

ReportParse parseReport(const QByteArray& body) {
  if (body.size() > kMaxReportBody) return {std::nullopt, QStringLiteral("body over 16 KiB")};
  std::optional<QString> key, game, value;
  // Split before decoding, so an escaped %26 or %3D stays part of a value. An empty body or a
  // trailing '&' yields an empty field, which is refused.
  for (const QByteArray& pairBytes : body.split('&')) {
    const QByteArrayView pair(pairBytes);
    const qsizetype eq = pair.indexOf('=');
    if (eq < 0) return {std::nullopt, QStringLiteral("a field without '='")};
    const std::optional<QString> name = formDecode(pair.first(eq));
    const std::optional<QString> text = formDecode(pair.sliced(eq + 1));
    if (!name || !text) return {std::nullopt, QStringLiteral("a bad percent-escape")};
    std::optional<QString>* slot = nullptr;
    if (*name == QLatin1String("session_key"))
      slot = &key;
    else if (*name == QLatin1String("game_id"))
      slot = &game;
    else if (*name == QLatin1String("value"))
      slot = &value;
    else
      return {std::nullopt, QStringLiteral("unknown field")};
    // A field given with an empty value counts as given, so repeating it is refused as well.
    if (*slot) return {std::nullopt, QStringLiteral("a field given twice")};
    *slot = *text;
  }
  if (!key || !game || !value) return {std::nullopt, QStringLiteral("a field is missing")};
  if (!VelmoraUtil::isSessionKey(key->toStdString()))
    return {std::nullopt, QStringLiteral("session_key is not a report key")};
  if (*game != QString::number(VelmoraConst::GAME_ID)) return {std::nullopt, QStringLiteral("unknown game_id")};
  // Splits at the first colon. A second one ends up in the line, where isPlayedLine refuses it.
  const qsizetype colon = value->indexOf(QLatin1Char(':'));
  if (colon < 0) return {std::nullopt, QStringLiteral("value is not work:line")};
  const std::optional<int> work = workNumber(QStringView(*value).first(colon));
  if (!work) return {std::nullopt, QStringLiteral("value names no work")};
  const QString line = value->sliced(colon + 1);
  if (!isPlayedLine(line)) return {std::nullopt, QStringLiteral("value holds no played line")};
  return {Report{*key, VelmoraConst::GAME_ID, *work, line}, {}};
}

}  // namespace velmora::server
