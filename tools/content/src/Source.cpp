/*
 * Reads work files of "key: value" lines into checked records and converts moves between USI and
 * the five-digit codes. The folder reader picks the files by name, parses each one and compares
 * its id with the name. Parsing stops at the first error; checks that need the whole file, such as
 * required keys and the answer text against the lines, wait until the last line is read, so keys
 * may come in any order.
 */
#include "contentgen/Source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace velmora::contentgen {

namespace {

// The index is the kind digit, 6 for R and 7 for B; the leading space fills index 0.
constexpr const char* kUsiKinds = " PLNSGRB";

std::string trim(const std::string& s) {
  // The carriage return is included because getline removes only the newline, and the files are
  // opened in binary mode.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> splitSpaces(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Takes digits only, so a sign or a decimal point is refused. A number too large for long long
// makes stoll throw, which also ends as false.
bool toInt(const std::string& s, long long& v) {
  if (s.empty()) return false;
  size_t i = 0;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  try {
    v = std::stoll(s);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

// "2c2b+" becomes 23221 and "G*5b" becomes 05520: a drop has 0 and the kind digit in place of the
// starting square.
std::string usiToCode(const std::string& usi) {
  auto sq = [](char f, char r, std::string& out) {
    if (f < '1' || f > '9' || r < 'a' || r > 'i') return false;
    out += f;
    out += char('1' + (r - 'a'));
    return true;
  };
  std::string code;
  if (usi.size() == 4 && usi[1] == '*') {
    int kind = 0;
    for (int k = 1; k <= 7; ++k)
      if (kUsiKinds[k] == usi[0]) kind = k;
    if (!kind) return "";
    code += '0';
    code += char('0' + kind);
    if (!sq(usi[2], usi[3], code)) return "";
    return code + "0";
  }
  // A drop with a plus sign passes this length test but fails in sq, as its first character is no
  // file.
  if (usi.size() != 4 && !(usi.size() == 5 && usi[4] == '+')) return "";
  if (!sq(usi[0], usi[1], code) || !sq(usi[2], usi[3], code)) return "";
  return code + (usi.size() == 5 ? "1" : "0");
}

// The reverse of usiToCode: 23221 gives "2c2b+". A malformed code gives an empty string.
std::string codeToUsi(const std::string& code) {
  auto m = parseMoveCode(code);
  if (!m) return "";
  std::string s;
  auto sq = [&](int f, int r) {
    s += char('0' + f);
    s += char('a' + r - 1);
  };
  if (m->isDrop()) {
    s += kUsiKinds[m->dropKind()];
    s += '*';
    sq(m->toFile, m->toRank);
    return s;
  }
  sq(m->fromFile, m->fromRank);
  sq(m->toFile, m->toRank);
  if (m->promote) s += '+';
  return s;
}

// The underscore also follows the last move of a line, so two lines read like
// "23221_05520_@23221_".
std::string answerText(const std::vector<std::vector<std::string>>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) s += '@';
    for (const auto& m : lines[i]) s += m + "_";
  }
  return s;
}

size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool parseWork(const std::string& text, const std::string& file, SourceWork& out, std::string* error) {
  // Clears whatever the caller passed in. On failure the record may be partly filled.
  out = SourceWork{};
  out.file = file;
  std::istringstream in(text);
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  bool haveId = false, haveTitle = false, haveLevel = false, haveSfen = false, haveCnt = false;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first colon only, so a value may hold more of them.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return fail("expected key: value");
    const std::string key = trim(line.substr(0, colon));
    const std::string value = trim(line.substr(colon + 1));
    long long num = 0;
    if (key == "id") {
      if (!toInt(value, num)) return fail("id is not a number");
      out.id = int(num);
      haveId = true;
    } else if (key == "title") {
      out.title = value;
      haveTitle = true;
    } else if (key == "level") {
      if (!toInt(value, num)) return fail("level is not a number");
      out.level = int(num);
      haveLevel = true;
    } else if (key == "sfen") {
      std::string why;
      auto pos = Position::fromSfen(value, &why);
      if (!pos) return fail(why);
      // The second SFEN field is the side to move.
      if (splitSpaces(value).size() < 2 || splitSpaces(value)[1] != "b")
        return fail("the attacker (b) must be to move");
      out.sfen = value;
      out.start = *pos;
      haveSfen = true;
    } else if (key == "progressCnt") {
      if (!toInt(value, num)) return fail("progressCnt is not a number");
      out.progressCnt = int(num);
      haveCnt = true;
    } else if (key == "line") {
      std::vector<std::string> codes;
      for (const auto& usi : splitSpaces(value)) {
        std::string c = usiToCode(usi);
        if (c.empty()) return fail("bad USI move " + usi);
        codes.push_back(c);
      }
      if (codes.empty()) return fail("empty line");
      // Each line key appends, so the first one in the file becomes the main line. For
      // single-value keys a repeat overwrites the earlier value.
      out.lines.push_back(std::move(codes));
    } else if (key == "answer") {
      out.answer = value;
    } else if (key == "wrong1" || key == "wrong2") {
      WrongMove w;
      size_t start = 0;
      while (start <= value.size()) {
        // The separator includes its spaces, so a semicolon without a space on both sides stays
        // part of a hint.
        size_t sep = value.find(" ; ", start);
        std::string field = trim(value.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (!field.empty()) {
          // Splits at the first equals sign; later ones belong to the value.
          size_t eq = field.find('=');
          if (eq == std::string::npos) return fail("wrong-move field without '='");
          std::string name = trim(field.substr(0, eq)), v = trim(field.substr(eq + 1));
          if (name == "move")
            w.move = v;
          else if (name == "code")
            w.code = v;
          else if (name == "refute")
            w.refute = splitSpaces(v);
          else if (name == "why")
            w.why = v;
          else if (name == "arrows")
            w.arrows = v;
          else if (name == "hint")
            w.hint = v;
        }
        if (sep == std::string::npos) break;
        start = sep + 3;
      }
      if (w.move.empty()) return fail("wrong move without move=");
      std::string c = usiToCode(w.move);
      if (c.empty()) return fail("bad USI wrong move " + w.move);
      // The code may be left out and is then derived from the USI move; if given, it must agree
      // with it.
      if (w.code.empty()) w.code = c;
      if (w.code != c) return fail("wrong move code " + w.code + " does not match " + w.move);
      // An empty value does not match, so arrows are required for each wrong move.
      if (!std::regex_match(w.arrows, std::regex("[0-9]{5}(@[0-9]{5}){0,2}")))
        return fail("arrows must be one to three five-digit codes joined by @");
      const size_t slot = key == "wrong1" ? 0 : 1;
      // With only wrong2 present, slot 0 stays as a blank entry whose move is empty; buildWork
      // writes placeholders for it.
      if (out.wrong.size() <= slot) out.wrong.resize(slot + 1);
      out.wrong[slot] = w;
    } else if (key == "themes") {
      std::string t;
      std::istringstream ts(value);
      while (std::getline(ts, t, ',')) {
        t = trim(t);
        if (!t.empty()) out.themes.push_back(t);
      }
    } else if (key == "nodes") {
      // A malformed number is passed over without an error here and for time_ms, leaving 0 if
      // nothing was set before.
      if (toInt(value, num)) out.nodes = num;
    } else if (key == "time_ms") {
      if (toInt(value, num)) out.timeMs = num;
    }
  }
  lineNo = 0;
  if (!haveId || !haveTitle || !haveLevel || !haveSfen || !haveCnt)
    return fail("missing one of id, title, level, sfen, progressCnt");
  if (out.lines.empty()) return fail("no answer line");
  // Checked last because the answer key may come before the line keys.
  if (!out.answer.empty() && out.answer != answerText(out.lines)) return fail("answer text does not match the lines");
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
  // A folder that cannot be opened sets ec and gives no entries, so the test can follow the loop.
  if (ec) {
    if (error) *error = dir + ": " + ec.message();
    return false;
  }
  // With two digits in each name, path order is also number order.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // Catches a file that could not be opened, since that leaves the stream failed.
    if (!f) {
      if (error) *error = p.string() + ": cannot read";
      return false;
    }
    SourceWork w;
    if (!parseWork(ss.str(), p.filename().string(), w, error)) return false;
    // "w07.work" gives 7. The name pattern guarantees two digits, so stoi cannot throw.
    const int fileId = std::stoi(p.filename().string().substr(1, 2));
    // Keeps ids unique and the result sorted by id, as the files were sorted by name.
    if (w.id != fileId) {
      if (error) *error = p.filename().string() + ": id " + std::to_string(w.id) + " does not match the file name";
      return false;
    }
    out.push_back(std::move(w));
  }
  return true;
}

}  // namespace velmora::contentgen
