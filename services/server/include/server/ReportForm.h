#pragma once
// The answer report as the app posts it: a form-encoded body with exactly the
// fields session_key, game_id and value. Anything else is refused whole, so a
// stored row always reads back as a line the app could have played.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmora::server {

// Bodies above this are refused unread; a real report is under 300 bytes.
inline constexpr qsizetype kMaxReportBody = 16 * 1024;

struct Report {
  QString sessionKey;  // 20 letters and digits, the install's report key
  int gameId = 0;      // always the app's game number
  int workId = 0;      // 1 to 50
  QString line;        // move codes of both sides joined by "_", ending with the wrong move
};

struct ReportParse {
  std::optional<Report> report;
  QString error;  // why the body was refused, for the 400 answer
};

ReportParse parseReport(const QByteArray& body);

// One component of a form body: "+" is a space, "%XX" a byte; a "%" not
// followed by two hex digits, or bytes that are not UTF-8, give nothing.
std::optional<QString> formDecode(QByteArrayView raw);

// A played sequence as the app reports it: one or more five-digit move codes
// joined by "_", an odd number of them (the wrong move is the attacker's).
bool isPlayedLine(QStringView line);
// One move code: from file and rank 1-9 (or "0" and a kind 1-7 for a drop,
// which never promotes), to file and rank 1-9, promote flag 0 or 1.
bool isMoveCode(QStringView code);

}  // namespace velmora::server
