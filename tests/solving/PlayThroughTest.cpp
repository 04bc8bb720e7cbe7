// Every answer line can be played to a solve through the board's own input:
// taps on pieces and squares, the prompt's buttons, the defender's delays.

#include "SolvingFixture.h"

namespace velmora::testing {
namespace {

// Plays the attacker moves of line `line` (from 0) of the work on the board
// by tapping, following the chosen line's replies; returns "" when the work
// ends solved, else what went wrong.
std::string playLine(FakeMain& m, int line) {
  rt::Stage& stage = *m.stage();
  AnswerMgr& a = m.board->answerMgr;
  MainBoard& b = m.mainBoard();
  std::string move = a.answerHand.at(static_cast<std::size_t>(line)).at(0);
  for (int guard = 0; guard < 40; ++guard) {
    if (move.size() != 5) return "no move at ply " + std::to_string(a.progress);
    const int fx = move[0] - '0', fy = move[1] - '0', tx = move[2] - '0', ty = move[3] - '0';
    KomaMc* piece = nullptr;
    if (fx == 0) {
      for (int n = 1; n <= 40 && !piece; ++n) {
        KomaMc* k = b.koma(n);
        if (code::isInHand(k->xybn) && code::isSente(k->xybn) && k->komaKindNumber == fy) piece = k;
      }
    } else {
      piece = b.getKoma(fx, fy);
    }
    if (!piece) return "no piece for " + move;
    rt::testing::tapClip(stage, *piece);
    if (!a.komaSelectionFlg) return "not selected for " + move;
    const rt::Point o = layout::squareOrigin(tx, ty);
    rt::testing::tap(stage, o.x + layout::kSquareW / 2, o.y + layout::kSquareH / 2);
    if (m.prompt->displayFlg)
      rt::testing::tapClip(stage, move[4] == '1' ? *m.prompt->btnNari() : *m.prompt->btnFuNari());
    if (a.ansInfo != move) return "played " + a.ansInfo + " for " + move;
    if (a.nowAnsKind == 0) return "not accepted: " + move;
    if (a.collectCounter != 0) {
      rt::testing::ticks(stage, 20);
      return m.calls["workIdPlus"] == 1 ? "" : "solved delay did not finish";
    }
    rt::testing::ticks(stage, 20);
    if (!a.tebanFlg) return "no reply after " + move;
    move = a.answerHand.at(static_cast<std::size_t>(a.nowAnsKind - 1)).at(static_cast<std::size_t>(a.progress));
  }
  return "too many moves";
}

void playEveryLine(const WorkSource& works, int workCount) {
  for (int id = 1; id <= workCount; ++id) {
    FakeMain probe;
    probe.board->setWorkSource(&works);
    probe.board->executeAnswerFromUnit(id);
    const int lines = probe.board->answerMgr.answerKindCnt;
    ASSERT_GT(lines, 0) << "work " << id;
    for (int line = 0; line < lines; ++line) {
      FakeMain m;
      m.board->setWorkSource(&works);
      m.board->executeAnswerFromUnit(id);
      EXPECT_EQ(playLine(m, line), "") << "work " << id << " line " << line + 1;
      // The title bar's length of the mate is the number of moves just played.
      EXPECT_EQ(m.board->progressCntTxt()->text(), tsumeLengthText(m.board->answerMgr.progress))
          << "work " << id << " line " << line + 1;
      EXPECT_EQ(m.storedMissCount, "0") << "work " << id << " line " << line + 1;
      EXPECT_TRUE(m.reports.empty()) << "work " << id << " line " << line + 1;
    }
  }
}

TEST(PlayThrough, EveryLineOfTheFixtureWorks) {
  const TableWorkSource works(fixtureWorks());
  playEveryLine(works, 3);
}

TEST(PlayThrough, EveryLineOfTheBuiltInWorks) {
  ASSERT_NE(builtInWorks(), nullptr);
  playEveryLine(*builtInWorks(), 50);
}

}  // namespace
}  // namespace velmora::testing
