/*
 * Serialises one work as a JSON object written straight to a stream. writeWorkJson emits the
 * punctuation and keys by hand and sends every string through jsonString, directly or by way of
 * writeList, so quoting and escaping happen in one place.
 */
#include "contentgen/Json.h"

#include <cstdio>

namespace velmora::contentgen {

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xE4 would be negative, pass
  // the c < 0x20 test below and be escaped instead of copied.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);  // UTF-8 passes through unchanged
        }
    }
  }
  return out + "\"";
}

namespace {

void writeList(std::ostream& out, const WorkData::PerWork& list) {
  out << "[";
  for (size_t i = 0; i < list.size(); ++i) out << (i ? "," : "") << jsonString(list[i]);
  out << "]";
}

}  // namespace

void writeWorkJson(std::ostream& out, int workId, const WorkTables& w) {
  const auto& r = w.work;
  out << "{\"workId\":" << workId << ",\"work\":[" << jsonString(r.title) << "," << jsonString(r.position) << ","
      << jsonString(r.answer) << "," << r.progressCnt << "," << r.level;
  // An unset arrayFlg adds no element, so the work array has either five entries or six.
  if (r.arrayFlg) out << "," << *r.arrayFlg;
  out << "],\"descriptionCsv\":";
  writeList(out, w.descriptionCsv);
  out << ",\"descriptionData\":";
  writeList(out, w.descriptionData);
  out << ",\"descriptionSelection\":";
  writeList(out, w.descriptionSelection);
  out << ",\"missAnswerCsv\":";
  writeList(out, w.missAnswerCsv);
  out << ",\"missArrowCsv\":";
  writeList(out, w.missArrowCsv);
  out << ",\"missHintCsv\":";
  writeList(out, w.missHintCsv);
  out << "}";
}

}  // namespace velmora::contentgen
