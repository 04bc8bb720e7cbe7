/*
 * Carries a checked work between its verdict and a text file of "key: value" lines. fromVerdict
 * fills the record, formatWork prints it and parseWork reads that text back, while the two file
 * functions move whole texts to and from disk. The key names in formatWork and parseWork must stay
 * in step, because unknown keys are skipped without an error.
 */
#include "composer/WorkFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace velmora::composer {

// A rejected verdict is converted too. If it has no lines, the printed text has no line entry and
// parseWork will refuse it.
WorkSource fromVerdict(const Position& p, const Verdict& v, const std::string& seed) {
  WorkSource w;
  w.sfen = p.toSfenWithHands();
  w.progressCnt = v.length;
  for (const auto& l : v.lines) w.lines.push_back(lineUsi(l));
  w.answer = answerText(v.lines);
  for (const WrongMove& m : v.wrong) {
    std::string s = "move=" + shogi::toUsi(m.move) + " ; code=" + shogi::moveCode(m.move);
    if (!m.refutation.empty()) s += " ; refute=" + shogi::toUsi(m.refutation[0]);
    s += " ; why=" + m.why;
    if (!m.arrows.empty()) {
      s += " ; arrows=";
      for (std::size_t i = 0; i < m.arrows.size() && i < 3; ++i) s += (i ? "@" : "") + m.arrows[i];
    }
    w.wrong.push_back(s);
  }
  for (std::size_t i = 0; i < v.themes.size(); ++i) w.themes += (i ? ", " : "") + v.themes[i];
  w.nodes = v.nodes;
  w.ms = v.ms;
  w.seed = seed;
  return w;
}

std::string formatWork(const WorkSource& w) {
  std::ostringstream o;
  if (w.id) o << "id: " << w.id << "\n";
  if (!w.title.empty()) o << "title: " << w.title << "\n";
  if (w.level) o << "level: " << w.level << "\n";
  o << "sfen: " << w.sfen << "\n";
  o << "progressCnt: " << w.progressCnt << "\n";
  for (const auto& l : w.lines) o << "line: " << l << "\n";
  o << "answer: " << w.answer << "\n";
  // Numbering starts at 1, and parseWork reads back only wrong1 and wrong2.
  for (std::size_t i = 0; i < w.wrong.size(); ++i) o << "wrong" << (i + 1) << ": " << w.wrong[i] << "\n";
  o << "themes: " << w.themes << "\n";
  o << "nodes: " << w.nodes << "\n";
  char ms[32];
  // Whole milliseconds only: 12.7 is written as 13, so the fraction is lost on reading back.
  std::snprintf(ms, sizeof ms, "%.0f", w.ms);
  o << "time_ms: " << ms << "\n";
  if (!w.seed.empty()) o << "seed: " << w.seed << "\n";
  return o.str();
}

bool parseWork(const std::string& text, WorkSource& w, std::string* error) {
  // The record is cleared first, so after a failure it holds whatever was read before the bad
  // line.
  w = WorkSource{};
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first colon and space split the line, so "title: a: b" keeps "a: b" as its value.
    auto colon = line.find(": ");
    std::string key, value;
    if (colon == std::string::npos) {
      // An empty value may have lost its trailing space, so "themes:" still counts as a key.
      if (line.back() != ':') {
        if (error) *error = "line " + std::to_string(n) + ": no key";
        return false;
      }
      key = line.substr(0, line.size() - 1);
    } else {
      key = line.substr(0, colon);
      value = line.substr(colon + 2);
    }
    // The number conversions throw on text without a leading number and on values out of range;
    // both end up as "bad number".
    try {
      if (key == "id")
        w.id = std::stoi(value);
      else if (key == "title")
        w.title = value;
      else if (key == "level")
        w.level = std::stoi(value);
      else if (key == "sfen")
        w.sfen = value;
      else if (key == "progressCnt")
        w.progressCnt = std::stoi(value);
      else if (key == "line")
        w.lines.push_back(value);
      else if (key == "answer")
        w.answer = value;
      else if (key == "wrong1" || key == "wrong2")
        w.wrong.push_back(value);
      else if (key == "themes")
        w.themes = value;
      else if (key == "nodes")
        w.nodes = std::stoull(value);
      else if (key == "time_ms")
        w.ms = std::stod(value);
      else if (key == "seed")
        w.seed = value;
    } catch (const std::exception&) {
      if (error) *error = "line " + std::to_string(n) + ": bad number";
      return false;
    }
  }
  if (w.sfen.empty() || w.lines.empty()) {
    if (error) *error = "missing sfen or line";
    return false;
  }
  return true;
}

bool readFile(const std::string& path, std::string& out) {
  // Binary mode keeps the bytes as they are, which is why parseWork strips carriage returns
  // itself.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

bool writeFileAtomic(const std::string& path, const std::string& text) {
  // The temporary file sits beside the target, so the rename stays within one folder and replaces
  // the old file in one step.
  std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace velmora::composer
