/*
 * Loads the source works from a directory into SourceWork records. readWorks picks and orders the
 * files and parseWork converts each one, leaving the text format itself to the works namespace.
 * The first failure ends the load with a message, and out then keeps the works read before it.
 */
#include "contentgen/Source.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace velmora::contentgen {

std::string answerText(const std::vector<std::vector<std::string>>& lines) { return works::answerText(lines); }

// Counts code points by skipping continuation bytes, which have the form 10xxxxxx: "三a" is four
// bytes and counts as 2.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool parseWork(const std::string& text, const std::string& file, SourceWork& out, std::string* error) {
  out = SourceWork{};
  out.file = file;
  works::Work w;
  if (!works::parseWork(text, w, error, works::Check::Strict, file)) return false;
  // The strict check has read every value below, so none of these can fail.
  out.id = w.id;
  out.title = w.title;
  out.level = w.level;
  out.sfen = w.sfen;
  out.start = *shogi::fromSfen(w.sfen, nullptr);
  out.progressCnt = w.progressCnt;
  for (const std::string& l : w.lines) out.lines.push_back(*works::lineCodes(out.start, l));
  out.answer = w.answer;
  for (const std::string& v : w.wrong) {
    WrongMove m;
    // An empty entry still adds a default WrongMove, so the indexes of out.wrong match those of
    // w.wrong.
    if (!v.empty()) {
      works::parseWrongMove(v, m);
      // Without a code of its own, the entry gets one from its USI move, read against the starting
      // position.
      if (m.code.empty()) m.code = shogi::moveCode(*shogi::fromUsi(out.start, m.move));
    }
    out.wrong.push_back(std::move(m));
  }
  out.themes = works::themeList(w.themes);
  out.nodes = (long long)w.nodes;
  out.timeMs = (long long)w.ms;
  return true;
}

bool readWorks(const std::string& dir, std::vector<SourceWork>& out, std::string* error) {
  namespace fs = std::filesystem;
  out.clear();
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && std::regex_match(e.path().filename().string(), std::regex("w[0-9]{2}\\.work")))
      files.push_back(e.path());
  if (ec) {
    if (error) *error = dir + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified. With two-digit numbers, sorting by name also sorts by id.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    std::string text;
    if (!works::readFile(p.string(), text)) {
      if (error) *error = p.string() + ": cannot read";
      return false;
    }
    SourceWork w;
    if (!parseWork(text, p.filename().string(), w, error)) return false;
    // The pattern above guarantees two digits here, so stoi cannot throw: w07.work gives 7.
    const int fileId = std::stoi(p.filename().string().substr(1, 2));
    if (w.id != fileId) {
      if (error) *error = p.filename().string() + ": id " + std::to_string(w.id) + " does not match the file name";
      return false;
    }
    out.push_back(std::move(w));
  }
  return true;
}

}  // namespace velmora::contentgen
