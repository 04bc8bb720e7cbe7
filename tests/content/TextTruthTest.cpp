// Every kind of sentence the built-in texts say, held against what the solver proves on all
// fifty works: the wrong-move explanations, the pages of the commentary.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>

#include "contentgen/Analyzer.h"
#include "contentgen/AppBoard.h"
#include "contentgen/BuiltIn.h"
#include "contentgen/Notation.h"
#include "contentgen/Themes.h"

using namespace velmora;
using namespace velmora::contentgen;

namespace {

// Every analyzer in these tests is built with this budget. A solve that aborts comes back from
// mateLength as -1, which satisfies neither "equals 0" nor "greater than 0", so an undecided
// search fails a test instead of passing as "no mate".
constexpr unsigned long long kNodeLimit = 2'000'000;
// The depth, in plies, used when a text speaks of a mate without a bound. "詰みません" is therefore
// held to mean no mate within 31 plies, and "手数が延びます" that one exists within them.
constexpr int kFar = 31;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The main line is the part of the answer before the first '@', or the whole answer if there is
// none. Codes are five characters with one separator between them, so the step is six. The bound
// of five lets in the last code, which has no separator after it: 17 characters give starts 0, 6
// and 12, three moves.
std::vector<std::string> mainLine(const WorkTables& w) {
  std::vector<std::string> moves;
  const std::string first = w.work.answer.substr(0, w.work.answer.find('@'));
  for (size_t i = 0; i + 5 <= first.size(); i += 6) moves.push_back(first.substr(i, 5));
  return moves;
}

// The move among `moves` whose notation from `pos` is `text`.
std::optional<Move> byNotation(const Position& pos, const std::vector<Move>& moves, int side, int prevTo,
                               const std::string& text) {
  // The text is not parsed: each candidate is written out in notation and compared whole. `pos`
  // must be the position before the move and `prevTo` the target of the move before it, or the
  // same move may be written differently and not be found.
  for (const Move& m : moves)
    if (moveNotation(pos, m, side, prevTo) == text) return m;
  // Callers treat no match as a failure: the text names a move that is not in the list.
  return std::nullopt;
}

// Attacker to move: the exact length of the shortest mate, 0 for none, -1 unknown.
int mateLength(Analyzer& a, int max) {
  // The result covers `max` plies, so 0 means no mate within that depth. The aborted case is
  // tested first so that it is never read as "none".
  const MateResult r = a.solve(max);
  return r.aborted ? -1 : r.mate ? r.plies : 0;
}

// Walks the main line of work i with the solver; calls visit(ply, position before, move) with
// the analyzer standing before the move.
void walkMainLine(int i, Analyzer& analyzer,
                  const std::function<void(size_t, const Position&, const Move&, int prevTo)>& visit) {
  const WorkTables w = builtInWork(i);
  AppBoard codes;
  std::string why;
  ASSERT_TRUE(codes.load(w.work.position, &why)) << why;
  // The analyzer is reset from the same position that `pos` holds, defender's hand included, so
  // the visitor's `before` and the solver agree on which drops exist.
  Position pos = withFullDefenderHand(codes.position());
  ASSERT_TRUE(analyzer.reset(pos, &why)) << why;
  const auto line = mainLine(w);
  // No move comes before the first one, and 0 stands for that. Later it holds the last target.
  int prevTo = 0;
  // Plies count from 0 with the attacker first, so even plies are the attacker's and odd ones the
  // defender's. The visitors rely on this parity.
  for (size_t p = 0; p < line.size(); ++p) {
    const Move m = *shogi::fromMoveCode(line[p]);
    // The visitor runs before the move is played. Whatever it plays on the analyzer it must undo,
    // because the line's own move follows on the same analyzer.
    visit(p, pos, m, prevTo);
    ASSERT_TRUE(analyzer.play(m));
    pos.apply(m);
    prevTo = target(m);
  }
}

// Element 0 of descriptionData comes before the first move, so ply p is told in element p + 1,
// which the messages call page p + 2. The text proper follows the first '\r'. A page without one
// gives an empty string, in which no phrase is found.
std::string pageText(const WorkTables& w, size_t ply) {
  const std::string& t = w.descriptionData[ply + 1];
  const size_t br = t.find('\r');
  return br == std::string::npos ? "" : t.substr(br + 1);
}

}  // namespace

// Each explanation is replayed: the wrong move, then the reply named in the text, then a solve of
// what is left. The phrases about the reply are compared with the board and the phrases about the
// outcome with the solver.
TEST(TextsAreTrue, WrongMoveExplanationsSayWhatFollowsTheRefutation) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  int explained = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    for (size_t slot = 0; slot < 2; ++slot) {
      if (w.missAnswerCsv[slot] == kEmptyMissAnswer) continue;
      const std::string& text = w.missHintCsv[slot];
      const std::string at = "work " + std::to_string(i + 1) + " slot " + std::to_string(slot) + ": " + text;
      AppBoard codes;
      ASSERT_TRUE(codes.load(w.work.position, nullptr));
      Position pos = withFullDefenderHand(codes.position());
      // The wrong move below is never undone. This reset gives each slot a fresh start.
      ASSERT_TRUE(analyzer->reset(pos, nullptr));
      const Move m = *shogi::fromMoveCode(w.missAnswerCsv[slot]);
      // The text must open with the notation of the very move it explains; rfind with position 0
      // is a prefix test.
      ASSERT_EQ(text.rfind(moveNotation(pos, m, kAttacker, 0), 0), 0u) << at;
      ASSERT_TRUE(analyzer->play(m)) << at;
      // Whatever the words, the move does not mate within the work's length.
      EXPECT_EQ(analyzer->mateWithin(w.work.progressCnt - 1), Analyzer::Within::NoMate) << at;
      pos.apply(m);
      ++explained;
      std::smatch reply;
      // Takes the shortest run from "△" up to the first "と" or "で" as the reply. A text that names
      // no reply may only say that there is no mate in the given number of plies.
      if (!std::regex_search(text, reply, std::regex("(△.+?)(と|で)"))) {
        EXPECT_TRUE(has(text, "手で詰みません")) << at;
        continue;
      }
      const auto r = byNotation(pos, analyzer->legalMoves(), kDefender, target(m), reply[1].str());
      ASSERT_TRUE(r.has_value()) << at << ": no such reply";
      // `pos` already has the wrong move but not yet the reply, so a piece on the reply's target
      // is the one it captures.
      const Piece taken = pieceAt(pos, r->to().file, r->to().rank);
      // A drop has no square of origin, so isDrop is tested before the board is read there.
      const bool king = !r->isDrop() && kindOf(pieceAt(pos, r->from().file, r->from().rank)) == 8;
      // "と取られて" tells of the capture of the piece just moved, so the reply has to land on its
      // square. "を取られて" below asks merely that something is captured.
      if (has(text, "と取られて")) {
        EXPECT_EQ(target(*r), target(m)) << at;
      }
      if (has(text, "を取られて")) {
        EXPECT_FALSE(taken.empty()) << at;
      }
      if (has(text, "逃げられて")) {
        EXPECT_TRUE(king && taken.empty()) << at;
      }
      if (has(text, "合駒されて")) {
        EXPECT_TRUE(!king && taken.empty()) << at;
      }
      // The reverse direction: a reply that captures may not be told merely as a flight or an
      // interposition.
      if (!taken.empty()) {
        EXPECT_TRUE(has(text, "取られて")) << at << ": a capture told otherwise";
      }
      ASSERT_TRUE(analyzer->play(*r));
      const int after = mateLength(*analyzer, kFar);
      // `after` is kept as a number, so the reply can be taken back before the phrases are
      // checked.
      analyzer->undo();
      if (has(text, "詰みません")) {
        EXPECT_EQ(after, 0) << at << ": it mates after the refutation";
      }
      if (has(text, "手数が延びます")) {
        EXPECT_GT(after, 0) << at << ": no mate after the refutation";
      }
    }
  }
  // A lower bound on the work done: without it the test would also pass if the slots were empty
  // and the loop skipped them all.
  EXPECT_GT(explained, 50);
}

TEST(TextsAreTrue, TheLastPageSaysTheHandWasUsedUpOnlyWhenThereWasOne) {
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    AppBoard codes;
    ASSERT_TRUE(codes.load(w.work.position, nullptr));
    // The hand is read from the position as loaded. Only the attacker's pieces count here.
    const bool hand = handTotal(codes.position(), kAttacker) > 0;
    const std::string& last = w.descriptionData.back();
    // An equality of two truths checks both directions: a work with a hand must say it was used
    // up, and a work without one must not.
    EXPECT_EQ(has(last, "持駒を使い切って") || has(last, "最後の持駒を打って"), hand) << "work " << i + 1;
    // The claim that the last piece in hand was dropped needs a final move whose code begins with
    // "0".
    if (has(last, "最後の持駒を打って")) {
      EXPECT_EQ(mainLine(w).back().substr(0, 1), "0") << "work " << i + 1;
    }
    EXPECT_EQ(has(w.descriptionData.front(), "持駒なし"), !hand) << "work " << i + 1;
    if (has(w.descriptionData.front(), "盤の端で詰み")) {
      const std::string finalKing = w.descriptionCsv.back().substr(38 * 5, 1);
      // Files 1 and 9 are the outer ones of the nine.
      EXPECT_TRUE(finalKing == "1" || finalKing == "9") << "work " << i + 1;
    }
  }
}

// At the last ply each other legal move is tried. Those that mate at once must be named on the
// last page, and those that do not must be absent.
TEST(TextsAreTrue, TheLastPageNamesTheOtherMatesAndOnlyThose) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const auto line = mainLine(w);
    walkMainLine(i, *analyzer, [&](size_t p, const Position& before, const Move& m, int prevTo) {
      if (p + 1 != line.size()) return;
      const std::string& text = w.descriptionData.back();
      for (const Move& c : analyzer->legalMoves()) {
        if (c == m || !analyzer->play(c)) continue;
        // The defender is to move after `c`, and zero plies are allowed, so this asks whether the
        // mate already stands on the board.
        const bool mates = analyzer->mateWithin(0) == Analyzer::Within::Mate;
        analyzer->undo();
        // A named move is followed by "、" inside the list or by "でも" at its end. Searching with
        // the mark attached keeps a short notation from being found inside a longer one that
        // starts the same way.
        EXPECT_EQ(has(text, moveNotation(before, c, kAttacker, prevTo) +
                                (has(text, moveNotation(before, c, kAttacker, prevTo) + "、") ? "、" : "でも")),
                  mates)
            << "work " << i + 1 << ": " << text << " / " << shogi::moveCode(c);
      }
    });
  }
}

TEST(TextsAreTrue, AttackerPagesTellEachMoveByWhatItDoes) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const auto line = mainLine(w);
    walkMainLine(i, *analyzer, [&](size_t p, const Position& before, const Move& m, int) {
      // Defender plies and the final move have pages of another kind, which other tests check.
      if (p % 2 == 1 || p + 1 == line.size()) return;
      const std::string text = pageText(w, p);
      const std::string at = "work " + std::to_string(i + 1) + " page " + std::to_string(p + 2) + ": " + text;
      Position after = before;
      after.apply(m);
      // A dropped piece leaves no square behind and so cannot uncover a line: its check is always
      // direct.
      const CheckKind kind = m.isDrop() ? CheckKind::Direct : checkKind(after, m);
      EXPECT_EQ(has(text, "両王手"), kind == CheckKind::Double) << at;
      EXPECT_EQ(has(text, "開き王手"), kind == CheckKind::Discovered) << at;
      const Move reply = *shogi::fromMoveCode(line[p + 1]);
      // A sacrifice is judged by the line itself: the defender's next move lands on the square
      // just moved to. The page must say "捨て" exactly then.
      const bool sacrifice = target(reply) == target(m);
      EXPECT_EQ(has(text, "捨て"), sacrifice) << at;
      Position afterReply = after;
      afterReply.apply(reply);
      // The origin is read on `after`, where the replying piece still stands on its old square.
      const bool kingReplies = !reply.isDrop() && kindOf(pieceAt(after, reply.from().file, reply.from().rank)) == 8;
      const std::string replySquare = squareName(reply.to().file, reply.to().rank);
      if (has(text, "へ呼びます")) {
        EXPECT_TRUE(sacrifice && kingReplies && has(text, "玉を" + replySquare + "へ")) << at;
      }
      if (has(text, "離れて王手")) {
        auto k = defenderKing(after);
        ASSERT_TRUE(k.has_value());
        // Distance is the larger of the file and rank gaps, so 1 means adjacent. A king on 2,1
        // checked from 2,4 gives max(0, 3) = 3, which counts as a check from afar.
        EXPECT_GE(std::max(std::abs(k->first - m.to().file), std::abs(k->second - m.to().rank)), 2) << at;
      }
      if (has(text, "へ釣り出します")) {
        EXPECT_TRUE(sacrifice && !kingReplies && has(text, replySquare + "へ釣り出")) << at;
      }
      // The defender's taker leaves its square and the attacker's next move goes there. Reading
      // line[p + 2] relies on the main line ending with an attacker's move: an attacker ply that
      // is not the last has two more after it.
      if (has(text, "を空けさせます")) {
        const Move next = *shogi::fromMoveCode(line[p + 2]);
        EXPECT_TRUE(sacrifice && next.to().file == reply.from().file && next.to().rank == reply.from().rank &&
                    has(text, squareName(next.to().file, next.to().rank) + "を空けさせ"))
            << at;
      }
      // Here it is the attacker's own piece that clears its square, so a drop cannot qualify.
      if (has(text, "を空けます")) {
        EXPECT_TRUE(sacrifice && !m.isDrop() && has(text, squareName(m.from().file, m.from().rank) + "を空け")) << at;
        // A later long-range move or check of the attacker passes the square the piece left.
        bool passes = false;
        Position q = afterReply;
        // Replays the rest of the line from after the reply. `q` is the position before each move
        // and `next` the one after it.
        for (size_t j = p + 2; j < line.size(); ++j) {
          const Move n = *shogi::fromMoveCode(line[j]);
          const bool attacker = j % 2 == 0;
          Position next = q;
          next.apply(n);
          // True if the piece on the first square reaches the second and the vacated square lies
          // strictly between them. From 5,9 to 5,3 the step is (0, -1) and the squares 5,8 to 5,4
          // are looked at.
          auto onLine = [&](const Position& at2, int ff, int fr, int tf, int tr) {
            if (!at2.reaches(Square{ff, fr}, Square{tf, tr})) return false;
            // Stepping by signs would miss the target of a jump and the loop below would not end
            // there, so moves neither straight nor diagonal are left out.
            if (ff != tf && fr != tr && std::abs(tf - ff) != std::abs(tr - fr)) return false;  // a knight's jump
            const int df = (tf > ff) - (tf < ff), dr = (tr > fr) - (tr < fr);
            for (int f = ff + df, r = fr + dr; f != tf || r != tr; f += df, r += dr)
              if (f == m.from().file && r == m.from().rank) return true;
            return false;
          };
          // The path of a move is tested on `q`, where the piece is still on its origin. The
          // checking lines below are tested on `next`, after it has arrived.
          if (attacker && !n.isDrop()) passes |= onLine(q, n.from().file, n.from().rank, n.to().file, n.to().rank);
          if (attacker)
            if (auto k = defenderKing(next))
              for (int f = 1; f <= 9; ++f)
                for (int r = 1; r <= 9; ++r)
                  if (!pieceAt(next, f, r).empty() && sideOf(pieceAt(next, f, r)) == kAttacker)
                    passes |= onLine(next, f, r, k->first, k->second);
          q = next;
        }
        EXPECT_TRUE(passes) << at;
      }
      // A chase is a king's move to an empty square; a king that captures is told with other
      // words.
      if (has(text, "へ追います")) {
        EXPECT_TRUE(kingReplies && pieceAt(after, reply.to().file, reply.to().rank).empty() &&
                    has(text, "玉を" + replySquare + "へ"))
            << at;
      }
      // The taker must end up next to its own king, since only there does it occupy a square the
      // king could have fled to.
      if (has(text, "逃げ道を塞ぎます")) {
        auto k = defenderKing(afterReply);
        ASSERT_TRUE(k.has_value());
        EXPECT_TRUE(sacrifice && !kingReplies &&
                    std::max(std::abs(k->first - reply.to().file), std::abs(k->second - reply.to().rank)) == 1)
            << at;
        // A taker taken at once blocks nothing.
        EXPECT_NE(target(*shogi::fromMoveCode(line[p + 2])), target(reply)) << at;
      }
      std::smatch guard;
      if (std::regex_search(text, guard, std::regex("の(.+?)への利きをそらします"))) {
        ASSERT_GT(p + 2, 0u);
        const Move next = *shogi::fromMoveCode(line[p + 2]);
        EXPECT_EQ(guard[1].str(), squareName(next.to().file, next.to().rank)) << at;
        // Diverting a guard differs from emptying a square: the attacker's next target must not be
        // the one the taker left. The taker has to reach that target from its old square and no
        // longer from its new one.
        EXPECT_FALSE(next.to().file == reply.from().file && next.to().rank == reply.from().rank) << at;
        EXPECT_TRUE(after.reaches(Square{reply.from().file, reply.from().rank}, Square{next.to().file, next.to().rank}))
            << at;
        EXPECT_FALSE(
            afterReply.reaches(Square{reply.to().file, reply.to().rank}, Square{next.to().file, next.to().rank}))
            << at;
      }
      // Why the piece does not promote: no check, or a refutation proven by the solver.
      EXPECT_EQ(has(text, "成ると"), isNonPromotion(before, m, kAttacker)) << at;
      if (has(text, "成ると")) {
        Move promoted = m;
        promoted = withPromotion(promoted, true);
        // The analyzer still stands before the move, so the promoted form can be played in its
        // place. The matching undo below runs only if this play succeeded.
        const bool legal = analyzer->play(promoted);
        const bool checks = legal && analyzer->defenderInCheck();
        if (has(text, "王手になりません")) {
          EXPECT_FALSE(checks) << at;
        }
        std::smatch r;
        if (checks && std::regex_search(text, r, std::regex("成ると(△.+?)で"))) {
          Position p2 = before;
          p2.apply(promoted);
          const auto refute = byNotation(p2, analyzer->legalMoves(), kDefender, target(m), r[1].str());
          ASSERT_TRUE(refute.has_value()) << at;
          ASSERT_TRUE(analyzer->play(*refute));
          // Plies left to the attacker once the promotion and its refutation are played. In a line
          // of 7 at ply 2 that is 7 - 2 - 2 = 3. The refutation holds if there is no mate within
          // them.
          const int left = int(line.size() - p) - 2;
          const int inTime = left >= 1 ? mateLength(*analyzer, left) : 0;
          const int ever = mateLength(*analyzer, kFar);
          analyzer->undo();
          EXPECT_EQ(inTime, 0) << at;
          if (has(text, "詰みません")) {
            EXPECT_EQ(ever, 0) << at;
          }
          if (has(text, "手数が延びます")) {
            EXPECT_GT(ever, 0) << at;
          }
        }
        if (legal) analyzer->undo();
      }
    });
  }
}

// Goes through the defender's legal replies apart from the one played and the futile drops. Each
// must be named with its exact mate length and a move that achieves it, or else the page must say
// that the other replies mate too.
TEST(TextsAreTrue, DefenderPagesNameEveryRealReplyWithTheMateTheSolverProves) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  int named = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const auto line = mainLine(w);
    walkMainLine(i, *analyzer, [&](size_t p, const Position& before, const Move& m, int prevTo) {
      if (p % 2 == 0) return;
      const std::string text = pageText(w, p);
      const std::string at = "work " + std::to_string(i + 1) + " page " + std::to_string(p + 2) + ": " + text;
      const std::vector<Move> futile = analyzer->futileDrops();
      bool unnamed = false, real = false;
      for (const Move& a : analyzer->legalMoves()) {
        if (a == m) continue;
        if (a.isDrop() && std::find(futile.begin(), futile.end(), a) != futile.end()) continue;
        // Set before the search in the text, so it records that an alternative exists whether or
        // not it is named. The phrases for a forced reply are checked against it.
        real = true;
        // Named alone ("△１二玉なら"), in a list ("△１二玉か"), or as a drop on its square.
        const std::string n = moveNotation(before, a, kDefender, prevTo);
        const std::string sq = squareName(a.to().file, a.to().rank);
        size_t pos = std::string::npos;
        // The notation must be followed by one of these marks, so that it is not found as the
        // beginning of a longer one.
        for (const char* after : {"なら", "には", "か", "、"})
          if (pos == std::string::npos) pos = text.find(n + after);
        // Drops may be told together by their square, either as any interposition there or as a
        // list of kinds.
        if (pos == std::string::npos && a.isDrop()) {
          pos = text.find(sq + "の合駒");
          std::smatch kinds;
          const std::regex list("△" + sq + "への(.+?)合");
          std::string::const_iterator from = text.begin();
          while (pos == std::string::npos && std::regex_search(from, text.end(), kinds, list)) {
            // Both sides are wrapped in "・" so that a kind matches as a whole item: "金・銀" becomes
            // "・金・銀・", which contains "・銀・".
            if (has("・" + kinds[1].str() + "・", "・" + kindName(dropKind(a), false) + "・"))
              pos = size_t(kinds[0].first - text.begin());
            // Goes on behind this match, since a page may hold several lists for the same square.
            from = kinds[0].second;
          }
        }
        if (pos == std::string::npos) {
          unnamed = true;
          continue;
        }
        // The sentence it is in: "…なら▲Ｘまで。" or "…には▲Ｘ以下Ｎ手で詰み。"
        const size_t end = text.find("。", pos);
        const std::string sentence = text.substr(pos, end - pos);
        std::smatch mate;
        ASSERT_TRUE(std::regex_search(sentence, mate, std::regex("(?:なら|には)(▲.+?)(まで|以下(.+?)手で詰み)"))) << at;
        // "まで" means the attacker's answer mates at once, one ply. Otherwise the number in the
        // sentence counts from that answer.
        int plies = 1;
        if (mate[3].matched) {
          static const std::vector<std::string> digits = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
          std::string d = mate[3].str();
          plies = 0;
          for (size_t c = 0; c < d.size(); c += 3)
            plies = plies * 10 + int(std::find(digits.begin(), digits.end(), d.substr(c, 3)) - digits.begin());
        }
        ASSERT_TRUE(analyzer->play(a));
        // The length must be exact: a shorter mate fails as well as a longer one.
        EXPECT_EQ(mateLength(*analyzer, kFar), plies) << at << ": " << n;
        Position alt = before;
        alt.apply(a);
        const auto c = byNotation(alt, analyzer->legalMoves(), kAttacker, target(a), mate[1].str());
        EXPECT_TRUE(c.has_value()) << at << ": " << mate[1].str();
        if (c) {
          ASSERT_TRUE(analyzer->play(*c));
          // The named answer is itself the first of the counted plies, so the mate must follow
          // within one fewer.
          EXPECT_EQ(analyzer->mateWithin(plies - 1), Analyzer::Within::Mate) << at << ": " << mate[1].str();
          analyzer->undo();
        }
        analyzer->undo();
        ++named;
      }
      EXPECT_EQ(has(text, "ほかの応手も詰みます"), unnamed) << at;
      EXPECT_EQ(has(text, "無駄合い"), !futile.empty()) << at;
      EXPECT_EQ(has(text, "一手です") || has(text, "しかありません"), !real) << at;
      const bool king = !m.isDrop() && kindOf(pieceAt(before, m.from().file, m.from().rank)) == 8;
      // The defender faces the higher ranks, so moving up means a growing rank and drawing back a
      // falling one.
      if (has(text, "玉は上がる")) {
        EXPECT_TRUE(king && m.to().rank > m.from().rank) << at;
      }
      if (has(text, "玉は引く")) {
        EXPECT_TRUE(king && m.to().rank < m.from().rank) << at;
      }
      if (has(text, "玉は横へ")) {
        EXPECT_TRUE(king && m.to().rank == m.from().rank) << at;
      }
      if (has(text, "端へ")) {
        EXPECT_TRUE(king && (m.to().file == 1 || m.to().file == 9)) << at;
      }
      if (has(text, "隅へ")) {
        EXPECT_TRUE(king && (m.to().file == 1 || m.to().file == 9) && (m.to().rank == 1 || m.to().rank == 9)) << at;
      }
      // `before` does not have the reply yet, so an occupied target square means a capture.
      if (has(text, "取る一手")) {
        EXPECT_FALSE(pieceAt(before, m.to().file, m.to().rank).empty()) << at;
      }
    });
  }
  EXPECT_GT(named, 100);
}

namespace {

// "１７" as a number.
int fullWidth(const std::string& d) {
  static const std::vector<std::string> digits = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  int n = 0;
  for (size_t c = 0; c < d.size(); c += 3)
    n = n * 10 + int(std::find(digits.begin(), digits.end(), d.substr(c, 3)) - digits.begin());
  return n;
}

// The closing "。" is not part of the pieces, which lets the patterns below anchor with "$". Text
// after the last "。" is dropped.
std::vector<std::string> sentences(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0, end; (end = text.find("。", at)) != std::string::npos; at = end + std::string("。").size())
    out.push_back(text.substr(at, end - at));
  return out;
}

// Whether ply `drop` of the line drops a piece of `kind`, the first such drop after ply `from`,
// with no piece of that kind taken by the attacker in between.
bool firstDropOfKind(const std::vector<std::string>& line, const Position& start, size_t from, size_t drop, int kind) {
  Position q = start;
  for (size_t j = 0; j < line.size(); ++j) {
    const Move n = *shogi::fromMoveCode(line[j]);
    if (j > from && j % 2 == 0) {
      if (n.isDrop() && dropKind(n) == kind) return j == drop;
      if (!n.isDrop() && kindOf(pieceAt(q, n.to().file, n.to().rank)) == kind) return false;
    }
    q.apply(n);
  }
  return false;
}

// Attacker to move at pos, a mate in `plies`: the fewest pieces the attacker can be left holding
// at the mate, the defender choosing among its longest replies the one that leaves it most.
int fewestLeft(Analyzer& a, const Position& pos, int plies) {
  // Stays at 99 if no check mates in `plies`; any real count of pieces in hand is smaller.
  int best = 99;
  for (const Move& c : a.checks()) {
    Position after = pos;
    after.apply(c);
    if (!a.play(c)) continue;
    // -1 marks a check that does not mate in time, which the last step of the loop leaves out of
    // the minimum.
    int worst = -1;
    if (a.mateWithin(plies - 1) == Analyzer::Within::Mate) {
      if (plies == 1) {
        worst = handTotal(after, kAttacker);
      } else {
        const std::vector<Move> futile = a.futileDrops();
        worst = 0;
        for (const Move& r : a.legalMoves()) {
          if (std::find(futile.begin(), futile.end(), r) != futile.end()) continue;
          a.play(r);
          // Keeps the defender's longest replies: after one of them the mate takes plies - 2. With
          // 7 plies that is 5, and a reply that allows mate within 3 is shorter and skipped. With
          // 3 plies a single one remains, so nothing can be shorter.
          if (plies < 5 || a.mateWithin(plies - 4) != Analyzer::Within::Mate) {
            Position next = after;
            next.apply(r);
            worst = std::max(worst, fewestLeft(a, next, plies - 2));
          }
          a.undo();
        }
      }
    }
    a.undo();
    if (worst >= 0) best = std::min(best, worst);
  }
  return best;
}

}  // namespace

// The sentences that tell why a move is played: the tempting check refuted, the piece won and
// where it is dropped, and on the defender's pages the variations as long as the main line.
TEST(TextsAreTrue, EveryAttackerPageSaysWhyAndWhatFails) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  int tempting = 0, won = 0, equal = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const auto line = mainLine(w);
    AppBoard codes;
    ASSERT_TRUE(codes.load(w.work.position, nullptr));
    const Position start = withFullDefenderHand(codes.position());
    walkMainLine(i, *analyzer, [&](size_t p, const Position& before, const Move& m, int prevTo) {
      if (p + 1 == line.size()) return;
      const std::string text = pageText(w, p);
      const std::string at = "work " + std::to_string(i + 1) + " page " + std::to_string(p + 2) + ": " + text;
      // Counts the move of this page too: in a line of 7 at ply 2 it is 5. After that move left -
      // 1 plies remain, and after the reply left - 2.
      const int left = int(line.size() - p);  // plies from this one to the mate
      std::smatch g;
      for (const std::string& sen : sentences(text)) {
        if (p % 2 == 1) {
          // "…以下Ｎ手で詰み（変同）": the reply lasts as long as the main one.
          if (!std::regex_search(sen, g,
                                 std::regex("^(.+?)(?:なら|には).*?(?:まで|以下(.+?)手で詰み)(（変同(・駒余り)?）)?$")))
            continue;
          const int plies = g[2].matched ? fullWidth(g[2].str()) : 1;
          // The mark "変同" must appear exactly when the variation equals the main line. In a line
          // of 7 at ply 1, `left` is 6, so a reply mated in 5 carries it and one mated in 3 does
          // not.
          EXPECT_EQ(g[3].matched, plies == left - 1) << at << ": " << sen;
          // "駒余り" is checked for a reply named alone. Groups joined by "合", "か" or "、" are not the
          // notation of one move and could not be looked up.
          if (g[4].matched && !has(g[1].str(), "合") && !has(g[1].str(), "か") && !has(g[1].str(), "、")) {
            const auto r = byNotation(before, analyzer->legalMoves(), kDefender, prevTo, g[1].str());
            ASSERT_TRUE(r.has_value()) << at;
            ASSERT_TRUE(analyzer->play(*r));
            Position alt = before;
            alt.apply(*r);
            EXPECT_GT(fewestLeft(*analyzer, alt, plies), 0) << at << ": every mate ends empty-handed";
            analyzer->undo();
          }
          equal += g[3].matched;
          continue;
        }
        if (std::regex_search(sen, g, std::regex("^(▲.+?)は(△.+?)で(詰みません|手数が延びます|間に合いません)$"))) {
          // The tempting check and its refutation.
          const auto c = byNotation(before, analyzer->checks(), kAttacker, prevTo, g[1].str());
          ASSERT_TRUE(c.has_value()) << at << ": no such check " << g[1].str();
          EXPECT_FALSE(*c == m) << at;
          ASSERT_TRUE(analyzer->play(*c));
          EXPECT_EQ(analyzer->mateWithin(left - 1), Analyzer::Within::NoMate) << at << ": " << g[1].str() << " mates";
          Position after = before;
          after.apply(*c);
          const auto r = byNotation(after, analyzer->legalMoves(), kDefender, target(*c), g[2].str());
          ASSERT_TRUE(r.has_value()) << at << ": no such reply " << g[2].str();
          ASSERT_TRUE(analyzer->play(*r));
          EXPECT_EQ(left >= 3 ? mateLength(*analyzer, left - 2) : 0, 0) << at;
          // "間に合いません" tells only what the line above holds: no mate in the plies left.
          if (g[3].str() != "間に合いません") {
            const int ever = mateLength(*analyzer, kFar);
            EXPECT_EQ(ever > 0, g[3].str() == "手数が延びます") << at;
          }
          // Two undos for the check and its refutation, so the analyzer stands before the main
          // move again for the next sentence.
          analyzer->undo();
          analyzer->undo();
          ++tempting;
        }
        if (std::regex_search(sen, g, std::regex("(..?.?.?.?.?)の(.+?)は釘付けで取れません"))) {
          // The piece stands there, reaches the checker, and may not take it under a single check.
          Position after = before;
          after.apply(m);
          bool found = false;
          for (int f = 1; f <= 9 && !found; ++f)
            for (int r = 1; r <= 9 && !found; ++r)
              if (has(g[1].str(), squareName(f, r))) {
                found = true;
                const Piece x = pieceAt(after, f, r);
                ASSERT_FALSE(x.empty()) << at;
                EXPECT_EQ(sideOf(x), kDefender) << at;
                EXPECT_TRUE(after.reaches(Square{f, r}, m.to())) << at;
                EXPECT_TRUE(m.isDrop() || checkKind(after, m) == CheckKind::Direct) << at;
                ASSERT_TRUE(analyzer->play(m));
                // With the move played, the defender's legal moves must not include that piece
                // capturing the checker, although the board says it reaches it.
                for (const Move& x2 : analyzer->legalMoves())
                  EXPECT_FALSE(!x2.isDrop() && x2.from() == (Square{f, r}) && x2.to() == m.to()) << at;
                analyzer->undo();
              }
          EXPECT_TRUE(found) << at;
        }
        if (std::regex_search(sen, g, std::regex("^(.+)を押さえます$"))) {
          // Each square: empty, beside the king, guarded by the moved piece alone and not before.
          Position after = before;
          after.apply(m);
          const auto k = defenderKing(after);
          ASSERT_TRUE(k.has_value());
          int named = 0;
          for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) {
              if (!has(g[1].str(), squareName(f, r))) continue;
              ++named;
              const Square sq{f, r};
              EXPECT_TRUE(pieceAt(after, f, r).empty()) << at;
              EXPECT_EQ(std::max(std::abs(f - k->first), std::abs(r - k->second)), 1) << at;
              EXPECT_TRUE(after.reaches(m.to(), sq)) << at;
              // A moved piece must not have guarded the square from its old place; for a drop
              // there is no old place to ask about.
              if (!m.isDrop()) {
                EXPECT_FALSE(before.reaches(m.from(), sq)) << at;
              }
              for (int f2 = 1; f2 <= 9; ++f2)
                for (int r2 = 1; r2 <= 9; ++r2) {
                  const Piece x = pieceAt(after, f2, r2);
                  if (x.empty() || sideOf(x) != kAttacker || (Square{f2, r2} == m.to())) continue;
                  EXPECT_FALSE(after.reaches(Square{f2, r2}, sq)) << at << ": guarded already";
                }
            }
          EXPECT_GT(named, 0) << at;
        }
        if (std::regex_search(sen, g, std::regex("取った(.+?)は(.+?)手目に打ちます"))) {
          const Piece victim = pieceAt(before, m.to().file, m.to().rank);
          ASSERT_FALSE(victim.empty()) << at << ": nothing is taken";
          EXPECT_EQ(g[1].str(), kindName(kindOf(victim), false)) << at;
          // With none of that kind in hand before the capture, a later drop of the kind must use a
          // piece won from here on.
          EXPECT_EQ(handOf(before, kAttacker, kindOf(victim)), 0) << at;
          // The text counts moves from 1 and the line from 0, so "９手目" is index 8.
          EXPECT_TRUE(firstDropOfKind(line, start, p, size_t(fullWidth(g[2].str()) - 1), kindOf(victim))) << at;
          ++won;
        }
        if (std::regex_search(sen, g, std::regex("を([^を、]+?)へ呼んで取(?:り、(.+?)手目に打ちます|ります)"))) {
          // The sentence spans three plies: the sacrifice at p, the taker at p + 1 and its capture
          // at p + 2. All three must share one target square.
          const Move reply = *shogi::fromMoveCode(line[p + 1]);
          const Move next = *shogi::fromMoveCode(line[p + 2]);
          EXPECT_EQ(target(reply), target(m)) << at << ": not a sacrifice";
          EXPECT_EQ(g[1].str(), squareName(reply.to().file, reply.to().rank)) << at;
          EXPECT_EQ(target(next), target(reply)) << at << ": the taker is not taken back";
          if (g[2].matched) {
            Position afterReply = before;
            afterReply.apply(m);
            // The taker's kind is read while it stands on its old square; once the reply is
            // applied that square is empty.
            const int kind = kindOf(pieceAt(afterReply, reply.from().file, reply.from().rank));
            afterReply.apply(reply);
            EXPECT_EQ(handOf(afterReply, kAttacker, kind), 0) << at;
            // The piece is won at p + 2, so the search for its first drop starts after that ply.
            EXPECT_TRUE(firstDropOfKind(line, start, p + 2, size_t(fullWidth(g[2].str()) - 1), kind)) << at;
            ++won;
          }
        }
      }
    });
  }
  // These floors make sure that the patterns still match real sentences; a change of wording would
  // otherwise leave the checks above unused.
  EXPECT_GT(tempting, 200);
  EXPECT_GT(won, 10);
  EXPECT_GT(equal, 0);
}

// The last page: futile interpositions said to be futile where the defender has any, and the
// idea of the work told by what the main line plays.
TEST(TextsAreTrue, TheLastPageStatesTheIdeaAndTheFutileDrops) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  int futileWorks = 0;
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const auto line = mainLine(w);
    const std::string& text = w.descriptionData.back();
    const std::string at = "work " + std::to_string(i + 1) + ": " + text;
    // Names of the pieces the defender took right after they were moved or dropped, in order of
    // play and without repeats.
    std::vector<std::string> given;
    std::optional<std::pair<int, int>> from;
    walkMainLine(i, *analyzer, [&](size_t p, const Position& before, const Move& m, int) {
      if (p == 0) from = defenderKing(before);
      // The reply lands where the attacker just moved, so the piece given up is still on that
      // square in `before`.
      if (p % 2 == 1 && target(m) == target(*shogi::fromMoveCode(line[p - 1]))) {
        const Piece x = pieceAt(before, m.to().file, m.to().rank);
        // A promoted piece of kind 1 goes by its own name here and for the mating piece below.
        const std::string n = kindOf(x) == 1 && isPromoted(x) ? "と金" : kindName(kindOf(x), isPromoted(x));
        if (std::find(given.begin(), given.end(), n) == given.end()) given.push_back(n);
      }
      if (p + 1 != line.size()) return;
      Position end = before;
      end.apply(m);
      ASSERT_TRUE(analyzer->play(m));
      // The line has ended in mate, yet legal moves may remain. The page must call the
      // interpositions futile exactly when some do.
      EXPECT_EQ(has(text, "合駒はどれも無駄合いです"), !analyzer->legalMoves().empty()) << at;
      futileWorks += !analyzer->legalMoves().empty();
      analyzer->undo();
      std::smatch g;
      ASSERT_TRUE(std::regex_search(
          text, g, std::regex("狙い：(?:(.+?)を捨てて)?(?:その場の玉を|玉を(.+?)から(.+?)へ導き、)(.+?)で詰めます。$")))
          << at;
      if (g[1].matched) {
        std::string list;
        // The sentence names at most the first three: 銀, 金, 飛 and 角 are told as "銀・金・飛".
        for (size_t k = 0; k < given.size() && k < 3; ++k) list += (k ? "・" : "") + given[k];
        EXPECT_EQ(g[1].str(), list) << at;
      }
      const auto to = defenderKing(end);
      ASSERT_TRUE(from && to);
      if (g[2].matched) {
        EXPECT_EQ(g[2].str(), squareName(from->first, from->second)) << at;
        EXPECT_EQ(g[3].str(), squareName(to->first, to->second)) << at;
      } else {
        // Without the two squares the text says the king is mated where it stood, so its first and
        // last squares must agree.
        EXPECT_EQ(*from, *to) << at;
      }
      // Read after the final move, so a promotion on that move is part of the name.
      const Piece mater = pieceAt(end, m.to().file, m.to().rank);
      EXPECT_EQ(g[4].str(),
                kindOf(mater) == 1 && isPromoted(mater) ? "と金" : kindName(kindOf(mater), isPromoted(mater)))
          << at;
    });
  }
  EXPECT_GT(futileWorks, 0);
}

// Pages where a reader once found the point missing or a sentence false: each now says it (the
// tests above hold every such sentence to the solver).
TEST(TextsAreTrue, PagesThatOnceMissedThePointMakeIt) {
  // Work and page count from 1, as a reader sees them. `says` must occur on the page word for
  // word, and `never`, unless null, must not.
  struct Case {
    int work, page;
    const char* says;
    const char* never;
  };
  const Case cases[] = {
      // The silver is taken back at once: it blocks nothing, it is won for the drop at ply 9.
      {35, 4, "銀を３二へ呼んで取り、９手目に打ちます", "逃げ道を塞ぎます"},
      // Sacrifices whose capture wins a piece dropped again later.
      {28, 8, "取った金は９手目に打ちます", nullptr},
      {35, 6, "取った銀は９手目に打ちます", nullptr},
      {37, 4, "取った銀は５手目に打ちます", nullptr},
      {37, 10, "取った金は１１手目に打ちます", nullptr},
      {38, 6, "取った金は９手目に打ちます", nullptr},
      {41, 12, "取った銀は１３手目に打ちます", nullptr},
      {46, 4, "取った銀は５手目に打ちます", nullptr},
      {46, 12, "取った金は１３手目に打ちます", nullptr},
      {47, 16, "取った金は１７手目に打ちます", nullptr},
      {48, 12, "取った銀は１３手目に打ちます", nullptr},
      {50, 18, "取った歩は２１手目に打ちます", nullptr},
      // Defences as long as the main one.
      {13, 3, "△２一玉には▲１三桂不成以下５手で詰み（変同）", nullptr},
      {22, 3, "△３二玉には▲３四龍以下５手で詰み（変同・駒余り）", nullptr},
      // The drops left after the mate are futile.
      {29, 10, "合駒はどれも無駄合いです", nullptr},
      // The pinned guards.
      {44, 10, "４二の銀は釘付けで取れません", nullptr},
      {46, 2, "２一の成銀は釘付けで取れません", nullptr},
  };
  for (const Case& c : cases) {
    const WorkTables w = builtInWork(c.work - 1);
    // Checked before indexing, so a work with fewer pages fails here instead of being read past
    // its end.
    ASSERT_LT(size_t(c.page - 1), w.descriptionData.size()) << c.work;
    const std::string& text = w.descriptionData[size_t(c.page - 1)];
    EXPECT_TRUE(has(text, c.says)) << "work " << c.work << " page " << c.page << ": " << text;
    if (c.never) {
      EXPECT_FALSE(has(text, c.never)) << "work " << c.work << " page " << c.page << ": " << text;
    }
  }
}
