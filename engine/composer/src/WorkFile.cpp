/*
 * Turns a solved position and its verdict into the text fields of a work source, each wrong move
 * becoming one record of " ; "-separated fields.
 */
#include "composer/WorkFile.h"

namespace velmora::composer {

WorkSource fromVerdict(const Position& p, const Verdict& v, const std::string& seed) {
  WorkSource w;
  w.sfen = p.toSfenWithHands();
  w.progressCnt = v.length;
  for (const auto& l : v.lines) w.lines.push_back(lineUsi(l));
  w.answer = answerText(v.lines);
  for (const WrongMove& m : v.wrong) {
    std::string s = "move=" + shogi::toUsi(m.move) + " ; code=" + shogi::moveCode(m.move);
    // Only the first refuting move is written; without one the field is left out.
    if (!m.refutation.empty()) s += " ; refute=" + shogi::toUsi(m.refutation[0]);
    s += " ; why=" + m.why;
    if (!m.arrows.empty()) {
      s += " ; arrows=";
      // Keeps at most three arrows: a, b, c, d gives a@b@c.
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

}  // namespace velmora::composer
