#pragma once
// Keys for the headless main screen: "Down Down Enter", with 'text for typed
// characters ("'8483 Enter" types 8, 4, 8, 3 and presses Enter).

#include <sstream>
#include <string>

#include "ShellFixture.h"
#include "model/AnswerRules.h"
#include "model/KomaMc.h"
#include "model/TypedMove.h"
#include "shell/KeyPlay.h"
#include "shell/SoundSwitch.h"
#include "solving/Layout.h"

namespace keystest {

inline rt::Key keyNamed(const std::string& n) {
  static const std::pair<const char*, rt::Key> names[] = {
      {"Back", rt::Key::Back},         {"Left", rt::Key::Left},
      {"Right", rt::Key::Right},       {"Up", rt::Key::Up},
      {"Down", rt::Key::Down},         {"Enter", rt::Key::Enter},
      {"Space", rt::Key::Space},       {"Tab", rt::Key::Tab},
      {"BackTab", rt::Key::BackTab},   {"PageUp", rt::Key::PageUp},
      {"PageDown", rt::Key::PageDown}, {"Home", rt::Key::Home},
      {"End", rt::Key::End},           {"Backspace", rt::Key::Backspace}};
  for (const auto& [name, key] : names)
    if (n == name) return key;
  ADD_FAILURE() << "no key named " << n;
  return rt::Key::Other;
}

struct Keys : shelltest::Shell {
  // Each key is followed by a tick, as keys and the clock interleave in the app.
  void keys(const std::string& seq) {
    std::istringstream in(seq);
    for (std::string tok; in >> tok;) {
      if (tok[0] == '\'') {
        for (std::size_t i = 1; i < tok.size(); ++i) stage->keyDown(rt::Key::Other, std::string(1, tok[i]));
      } else if (tok.rfind("ticks", 0) == 0) {
        rt::testing::ticks(*stage, std::stoi(tok.substr(5)));
        continue;
      } else {
        stage->keyDown(keyNamed(tok));
      }
      rt::testing::ticks(*stage, 1);
    }
  }
  velmora::KeyPlay& kp() const { return v->keyPlay(); }
  std::string focusName() const { return kp().focus() ? kp().focus()->name() : "(none)"; }
  velmora::AnswerMgr& am() const { return v->shogibanMc()->answerMgr; }

  // The typed form of the attacker's move `code` on the board as it stands:
  // "=" only where the move could promote.
  std::string typedOf(const std::string& code) const {
    bool may = false;
    if (code[0] != '0')
      if (const velmora::KomaMc* k = v->mainBoard().getKoma(code[0] - '0', code[1] - '0'))
        may = velmora::AnswerRules::isKomanari(k->xybn, k->komaKindNumber, code[3] - '0');
    return velmora::typed::fromMoveCode(code, may);
  }

  // Plays the open work's main line (following the lines the judge picks) by typing;
  // returns "" when it ends solved.
  std::string typeMainLine() {
    for (int guard = 0; guard < 40; ++guard) {
      const auto& a = am();
      const std::size_t line = a.nowAnsKind > 0 ? static_cast<std::size_t>(a.nowAnsKind - 1) : 0;
      const std::string move = a.answerHand.at(line).at(static_cast<std::size_t>(a.progress));
      if (move.size() != 5) return "no move at ply " + std::to_string(a.progress);
      std::string seq = "'";
      seq += typedOf(move);
      seq += " Enter";
      keys(seq);
      if (am().ansInfo != move) return "typed " + typedOf(move) + " made " + am().ansInfo + ", not " + move;
      keys("ticks21");
      if (v->workBtnMc()->currentFrame() >= 3) return "";
    }
    return "never solved";
  }
};

// The same, outside a test of its own (two of them side by side).
struct KeyRun : Keys {
  void TestBody() override {}
};

}  // namespace keystest
