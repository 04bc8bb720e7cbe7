/*
 * Turns a work's text into a Work and back, and holds the file and move helpers that go with it.
 * parseWork reads line by line into the struct and notes where each move line and wrong move
 * stood. A lenient read ends there; a strict one then replays those entries on the start position
 * through lineCodes and parseWrongMove, and compares the stored answer with answerText. Those
 * legality checks wait for the end because keys may come in any order, so a move line can precede
 * its sfen.
 */
#include "works/WorkFile.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace velmora::works {

namespace {

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool onlyDigits(const std::string& s) {
  // Nine digits at most, so the largest value, 999999999, fits a 32-bit int and the later stoi
  // cannot overflow.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Where a value was read, for the checks that need the whole file first.
struct Placed {
  int line = 0;
  std::string value;
};

}  // namespace

std::vector<std::string> themeList(const std::string& themes) {
  std::vector<std::string> out;
  std::istringstream in(themes);
  // Empty tags are dropped: "a, ,b" gives a and b.
  for (std::string t; std::getline(in, t, ',');)
    if (!(t = trim(t)).empty()) out.push_back(t);
  return out;
}

bool parseWrongMove(const std::string& value, WrongMove& out, std::string* error) {
  // Starts from a blank struct, so nothing of an earlier value survives in a reused one.
  out = WrongMove{};
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  size_t start = 0;
  while (start <= value.size()) {
    // The separator is a semicolon with a space on both sides, so a bare ";" inside the why text
    // does not split it. In "move=2823+ ; why=x" the separator is at 10 and the next field starts
    // at 13.
    const size_t sep = value.find(" ; ", start);
    const std::string field = trim(value.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (!field.empty()) {
      // Only the first "=" splits name from value; later ones stay in the value.
      const size_t eq = field.find('=');
      if (eq == std::string::npos) return fail("wrong-move field without '='");
      const std::string name = trim(field.substr(0, eq)), v = trim(field.substr(eq + 1));
      if (name == "move")
        out.move = v;
      else if (name == "code")
        out.code = v;
      else if (name == "refute")
        out.refute = words(v);
      else if (name == "why")
        out.why = v;
      else if (name == "arrows")
        out.arrows = v;
      else if (name == "hint")
        out.hint = v;
    }
    if (sep == std::string::npos) break;
    start = sep + 3;
  }
  if (out.move.empty()) return fail("wrong move without move=");
  return true;
}

std::optional<std::vector<std::string>> lineCodes(const shogi::Position& start, const std::string& usiLine,
                                                  std::string* bad) {
  // Works on a copy, since each move is read against the position left by the moves before it. A
  // blank line gives an empty list, not nullopt, so callers that need a move must test for that.
  shogi::Position p = start;
  std::vector<std::string> codes;
  for (const std::string& usi : words(usiLine)) {
    const std::optional<shogi::Move> m = shogi::fromUsi(p, usi);
    if (!m) {
      if (bad) *bad = usi;
      return std::nullopt;
    }
    codes.push_back(shogi::moveCode(*m));
    p.apply(*m);
  }
  return codes;
}

std::string answerText(const std::vector<std::vector<std::string>>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) s += '@';
    // The "_" follows the last code too: lines {28231, 04520} and {28231} give
    // "28231_04520_@28231_".
    for (const auto& m : lines[i]) s += m + "_";
  }
  return s;
}

bool parseWork(const std::string& text, Work& w, std::string* error, Check check, const std::string& file) {
  w = Work{};
  const bool strict = check == Check::Strict;
  int n = 0;
  // Returns false, so callers can set the error and leave in one statement.
  auto failAt = [&](int line, const std::string& why) {
    if (error) *error = (file.empty() ? std::string("line") : file) + ":" + std::to_string(line) + ": " + why;
    return false;
  };
  auto fail = [&](const std::string& why) { return failAt(n, why); };
  bool haveId = false, haveTitle = false, haveLevel = false, haveCnt = false;
  std::optional<shogi::Position> start;
  std::vector<Placed> lines, wrongs;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    ++n;
    // Drops the carriage return of a CRLF file before the blank-line test, which would otherwise
    // miss such lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first ": ", so a value may hold further colons. A key with nothing after its
    // colon, such as "answer:", counts as an empty value.
    const size_t colon = line.find(": ");
    std::string key, value;
    if (colon == std::string::npos) {
      if (line.back() != ':') return fail("expected key: value");
      key = line.substr(0, line.size() - 1);
    } else {
      key = line.substr(0, colon);
      value = line.substr(colon + 2);
    }
    auto number = [&](const char* what, int& to) {
      if (strict && !onlyDigits(value)) return fail(std::string(what) + " is not a number");
      try {
        // In a lenient read stoi takes the leading digits, so "12abc" gives 12; text without any
        // throws.
        to = std::stoi(value);
      } catch (const std::exception&) {
        return fail(std::string(what) + " is not a number");
      }
      return true;
    };
    // stoull and stod throw on text with no leading number or one out of range; the catch reports
    // it at this line.
    try {
      if (key == "id") {
        if (!number("id", w.id)) return false;
        haveId = true;
      } else if (key == "title") {
        w.title = value;
        haveTitle = true;
      } else if (key == "level") {
        if (!number("level", w.level)) return false;
        haveLevel = true;
      } else if (key == "sfen") {
        w.sfen = value;
        std::string why;
        // The position is built in strict mode only, and a bad sfen returns at once. Past the
        // missing-sfen test below, a strict read can therefore dereference start.
        if (strict && !(start = shogi::fromSfen(value, &why))) return fail(why);
      } else if (key == "progressCnt") {
        if (!number("progressCnt", w.progressCnt)) return false;
        haveCnt = true;
      } else if (key == "line") {
        w.lines.push_back(value);
        lines.push_back({n, value});
      } else if (key == "answer") {
        w.answer = value;
      } else if (key == "wrong1" || key == "wrong2") {
        const size_t slot = key == "wrong1" ? 0 : 1;
        // A wrong2 without a wrong1 leaves slot 0 empty, keeping each value's index tied to its
        // key.
        if (w.wrong.size() <= slot) w.wrong.resize(slot + 1);
        w.wrong[slot] = value;
        wrongs.push_back({n, value});
      } else if (key == "themes") {
        w.themes = value;
      } else if (key == "nodes") {
        w.nodes = std::stoull(value);
      } else if (key == "time_ms") {
        w.ms = std::stod(value);
      } else if (key == "seed") {
        w.seed = value;
      }
    } catch (const std::exception&) {
      return fail(key + " is not a number");
    }
  }
  if (w.sfen.empty() || w.lines.empty()) return failAt(0, "missing sfen or line");
  if (!strict) return true;

  if (!haveId || !haveTitle || !haveLevel || !haveCnt) return failAt(0, "missing one of id, title, level, progressCnt");
  std::string why;
  std::vector<std::vector<std::string>> codes;
  for (const Placed& l : lines) {
    std::string bad;
    auto c = lineCodes(*start, l.value, &bad);
    if (!c) return failAt(l.line, "bad USI move " + bad + " (not a legal move there)");
    if (c->empty()) return failAt(l.line, "empty line");
    codes.push_back(std::move(*c));
  }
  // An exact text comparison, so the order of the lines counts too. An empty answer is accepted.
  if (!w.answer.empty() && w.answer != answerText(codes)) return failAt(0, "answer text does not match the lines");
  // Must match the whole text: "23520@41310" passes, while an empty value or a trailing "@" fails.
  static const std::regex arrowForm("[0-9]{5}(@[0-9]{5}){0,2}");
  for (const Placed& v : wrongs) {
    WrongMove m;
    if (!parseWrongMove(v.value, m, &why)) return failAt(v.line, why);
    // A wrong move is a first move, so it is tested on the start position.
    const std::optional<shogi::Move> legal = shogi::fromUsi(*start, m.move);
    if (!legal) return failAt(v.line, "bad USI wrong move " + m.move);
    const std::string code = shogi::moveCode(*legal);
    // The code may be left out, but one that is written must agree with the move.
    if (!m.code.empty() && m.code != code)
      return failAt(v.line, "wrong move code " + m.code + " does not match " + m.move);
    if (!std::regex_match(m.arrows, arrowForm))
      return failAt(v.line, "arrows must be one to three five-digit codes joined by @");
  }
  return true;
}

std::string formatWork(const Work& w) {
  std::ostringstream o;
  // Zero and empty values of the optional keys are skipped, as the reader's defaults restore them.
  if (w.id) o << "id: " << w.id << "\n";
  if (!w.title.empty()) o << "title: " << w.title << "\n";
  if (w.level) o << "level: " << w.level << "\n";
  o << "sfen: " << w.sfen << "\n";
  o << "progressCnt: " << w.progressCnt << "\n";
  for (const auto& l : w.lines) o << "line: " << l << "\n";
  // Written even when empty; it reads back as an empty value.
  o << "answer: " << w.answer << "\n";
  for (size_t i = 0; i < w.wrong.size(); ++i)
    if (!w.wrong[i].empty()) o << "wrong" << (i + 1) << ": " << w.wrong[i] << "\n";
  o << "themes: " << w.themes << "\n";
  o << "nodes: " << w.nodes << "\n";
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.0f", w.ms);
  o << "time_ms: " << ms << "\n";
  if (!w.seed.empty()) o << "seed: " << w.seed << "\n";
  return o.str();
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  // Assigned only after the file has opened, so a failed open leaves the caller's string alone.
  out = s.str();
  return true;
}

bool writeFileAtomic(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the temporary file before the rename below.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace velmora::works
