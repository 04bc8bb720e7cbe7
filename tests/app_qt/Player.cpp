/*
 * Turns five-character move codes into taps on the board and checks the outcome in the answer
 * manager's state. playLine takes its opening move from lineMoves, hands each move to tapMove, and
 * between moves lets the driver run the clock. Failures come back as text, so an empty string
 * means success. The work must already be open, with the attacker to move.
 */
#include "Player.h"

#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "rt/testing/Doubles.h"
#include "shell/Velmora.h"
#include "solving/Controls.h"
#include "solving/Layout.h"
#include "solving/ShogibanMc.h"

namespace apptest {

using velmora::KomaMc;
using velmora::Velmora;

rt::Point centre(const rt::Clip& c) { return rt::testing::centreOnStage(c); }

rt::Point squareCentre(int x, int y) {
  const rt::Point o = velmora::layout::squareOrigin(x, y);
  return {o.x + velmora::layout::kSquareW / 2, o.y + velmora::layout::kSquareH / 2};
}

// The first two digits name the source: "34" is the piece on file 3, rank 4, while "03" is an
// attacker's piece of kind 3 in hand. Reads both characters unchecked; tapMove tests the length
// first.
KomaMc* pieceFor(Velmora& v, const std::string& move) {
  const int fx = move[0] - '0', fy = move[1] - '0';
  velmora::MainBoard& b = v.mainBoard();
  if (fx != 0) return b.getKoma(fx, fy);
  for (int n = 1; n <= 40; ++n) {
    KomaMc* k = b.koma(n);
    if (velmora::code::isInHand(k->xybn) && velmora::code::isSente(k->xybn) && k->komaKindNumber == fy) return k;
  }
  return nullptr;
}

std::string tapMove(Velmora& v, Driver& d, const std::string& move, const Hooks& hooks) {
  if (move.size() != 5) return "not a move: '" + move + "'";
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  KomaMc* piece = pieceFor(v, move);
  if (!piece) return "no piece for " + move;
  d.tap(centre(*piece));
  if (!a.komaSelectionFlg) return "tap on the piece selected nothing for " + move;
  if (hooks.selected) hooks.selected(move);
  d.tap(squareCentre(move[2] - '0', move[3] - '0'));
  velmora::NariAlertMc& prompt = *v.nariAlertMc();
  if (prompt.displayFlg) {
    if (hooks.prompt) hooks.prompt(move);
    d.tap(centre(move[4] == '1' ? *prompt.btnNari() : *prompt.btnFuNari()));
    if (prompt.displayFlg) return "the prompt stayed after its button for " + move;
  }
  // Catches a tap that landed elsewhere or a promotion digit that differs. A wrong answer still
  // passes here; playLine judges that by nowAnsKind.
  if (a.ansInfo != move) return "played '" + a.ansInfo + "' for " + move;
  return "";
}

std::vector<std::string> lineMoves(Velmora& v, int line) {
  const auto& hands = v.shogibanMc()->answerMgr.answerHand;
  if (line < 0 || static_cast<std::size_t>(line) >= hands.size()) return {};
  std::vector<std::string> out;
  for (const auto& m : hands[static_cast<std::size_t>(line)])
    if (!m.empty()) out.push_back(m);
  return out;
}

std::string playLine(Velmora& v, Driver& d, int line, const Hooks& hooks) {
  velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
  const std::vector<std::string> first = lineMoves(v, line);
  if (first.empty()) return "no line " + std::to_string(line);
  std::string move = first[0];
  for (int guard = 0; guard < 40; ++guard) {
    if (std::string e = tapMove(v, d, move, hooks); !e.empty()) return e;
    // Must come before the lookup below, which uses nowAnsKind - 1 as an index.
    if (a.nowAnsKind == 0) return "not accepted: " + move + " at ply " + std::to_string(a.progress);
    if (a.collectCounter != 0) {
      const int bar = v.workBtnMc()->currentFrame();
      if (bar != 2) return "the bar left its solving frame before the solved delay";
      if (!d.runUntil([&] { return a.collectCounter == 0 && v.workBtnMc()->currentFrame() >= 3; }, 22))
        return "the solved delay did not end in a solve";
      return "";
    }
    if (!d.runUntil([&] { return a.tebanFlg; }, 22)) return "no reply after " + move;
    // The board may settle on another line with the same opening, so later moves follow its
    // choice, not `line`.
    const auto& chosen = a.answerHand.at(static_cast<std::size_t>(a.nowAnsKind - 1));
    move = chosen.at(static_cast<std::size_t>(a.progress));
  }
  return "too many moves";
}

void StageDriver::tap(rt::Point p) { rt::testing::tap(stage_, p.x, p.y); }

// `done` is tested before each tick and once after the last, so a condition already true costs no
// tick.
bool StageDriver::runUntil(const std::function<bool()>& done, int ticks) {
  for (int i = 0; i < ticks && !done(); ++i) stage_.tick();
  return done();
}

}  // namespace apptest
