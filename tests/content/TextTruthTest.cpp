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

// Passed to every analyzer made here. A search that gives up comes back from mateLength as -1,
// which fails the "no mate" checks as well as the "longer mate" ones, so an unfinished proof
// cannot pass for either.
constexpr unsigned long long kNodeLimit = 2'000'000;
// Horizon in plies for "mates at all": where a text says there is no mate, the tests prove none
// within 31 plies. It is odd because a mate ends on an attacker's move.
constexpr int kFar = 31;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Cuts the part of the answer before the first '@' into five-character codes with one separator
// between them. Eleven characters give codes at 0 and 6; the bound i + 5 lets the last code stand
// without a separator.
std::vector<std::string> mainLine(const WorkTables& w) {
  std::vector<std::string> moves;
  const std::string first = w.work.answer.substr(0, w.work.answer.find('@'));
  for (size_t i = 0; i + 5 <= first.size(); i += 6) moves.push_back(first.substr(i, 5));
  return moves;
}

// The move among `moves` whose notation from `pos` is `text`.
std::optional<Move> byNotation(const Position& pos, const std::vector<Move>& moves, int side, int prevTo,
                               const std::string& text) {
  // prevTo is the target of the move just before, 0 at the start. `pos` has to be the position
  // before the candidate is played, since that is what the notation is written from.
  for (const Move& m : moves)
    if (moveNotation(pos, m, side, prevTo) == text) return m;
  return std::nullopt;
}

// Attacker to move: the exact length of the shortest mate, 0 for none, -1 unknown.
int mateLength(Analyzer& a, int max) {
  // `max` is in plies. Callers compare with 0 or demand more than 0, so the -1 of an aborted
  // search fails either way.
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
  // One position feeds both the analyzer and `pos`; from here the two advance together, so
  // notation and proof always speak of the same board.
  Position pos = withFullDefenderHand(codes.position());
  ASSERT_TRUE(analyzer.reset(pos, &why)) << why;
  const auto line = mainLine(w);
  int prevTo = 0;
  for (size_t p = 0; p < line.size(); ++p) {
    const Move m = *shogi::fromMoveCode(line[p]);
    // The visitor may play on the analyzer but must undo all of it: the next line plays the main
    // move from wherever the analyzer then stands.
    visit(p, pos, m, prevTo);
    ASSERT_TRUE(analyzer.play(m));
    pos.apply(m);
    prevTo = target(m);
  }
}

// Entry 0 is the page shown before any move, so ply p is told on entry p + 1, which the messages
// count from one as page p + 2. The text starts after the first '\r'; a page without one gives an
// empty string.
std::string pageText(const WorkTables& w, size_t ply) {
  const std::string& t = w.descriptionData[ply + 1];
  const size_t br = t.find('\r');
  return br == std::string::npos ? "" : t.substr(br + 1);
}

}  // namespace

// Plays each wrong move, reads the defender's refutation out of the sentence, plays that too and
// lets the solver judge what the sentence claims about the position reached.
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
      ASSERT_TRUE(analyzer->reset(pos, nullptr));
      const Move m = *shogi::fromMoveCode(w.missAnswerCsv[slot]);
      // rfind with position 0 is a "starts with" test: the explanation must open with the wrong
      // move's own notation.
      ASSERT_EQ(text.rfind(moveNotation(pos, m, kAttacker, 0), 0), 0u) << at;
      ASSERT_TRUE(analyzer->play(m)) << at;
      // Whatever the words, the move does not mate within the work's length.
      EXPECT_EQ(analyzer->mateWithin(w.work.progressCnt - 1), Analyzer::Within::NoMate) << at;
      // Applied only now because the notation above is written from the position before the move,
      // while the reply below is read from the one after it.
      pos.apply(m);
      ++explained;
      std::smatch reply;
      // The lazy group takes the reply from △ up to the first と or で. A text that names no reply
      // must instead state that there is no mate in the given number of moves.
      if (!std::regex_search(text, reply, std::regex("(△.+?)(と|で)"))) {
        EXPECT_TRUE(has(text, "手で詰みません")) << at;
        continue;
      }
      // The reply's notation is matched against the legal moves only, so a text that names an
      // impossible reply fails here.
      const auto r = byNotation(pos, analyzer->legalMoves(), kDefender, target(m), reply[1].str());
      ASSERT_TRUE(r.has_value()) << at << ": no such reply";
      // Read while `pos` still stands before the reply, so this is the piece being captured, or
      // empty.
      const Piece taken = pieceAt(pos, r->to().file, r->to().rank);
      // A drop has no square of origin, so that is ruled out before the origin is looked up. Kind
      // 8 is the king.
      const bool king = !r->isDrop() && kindOf(pieceAt(pos, r->from().file, r->from().rank)) == 8;
      // と取られて claims that the piece just moved is itself taken, so the reply must land on its
      // square; を取られて below only claims that something is taken.
      if (has(text, "と取られて")) EXPECT_EQ(target(*r), target(m)) << at;
      if (has(text, "を取られて")) EXPECT_FALSE(taken.empty()) << at;
      if (has(text, "逃げられて")) EXPECT_TRUE(king && taken.empty()) << at;
      if (has(text, "合駒されて")) EXPECT_TRUE(!king && taken.empty()) << at;
      // The other direction: a reply that captures may not be described as a flight or an
      // interposition.
      if (!taken.empty()) EXPECT_TRUE(has(text, "取られて")) << at << ": a capture told otherwise";
      ASSERT_TRUE(analyzer->play(*r));
      // The attacker is to move again here, so this is the length of the mate that remains after
      // the refutation.
      const int after = mateLength(*analyzer, kFar);
      analyzer->undo();
      if (has(text, "詰みません")) EXPECT_EQ(after, 0) << at << ": it mates after the refutation";
      if (has(text, "手数が延びます")) EXPECT_GT(after, 0) << at << ": no mate after the refutation";
    }
  }
  // Keeps the test from passing on nothing, should the tables hold hardly any wrong moves.
  EXPECT_GT(explained, 50);
}

TEST(TextsAreTrue, TheLastPageSaysTheHandWasUsedUpOnlyWhenThereWasOne) {
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    AppBoard codes;
    ASSERT_TRUE(codes.load(w.work.position, nullptr));
    // Taken from the starting position, so it tells whether there was a hand to use up at all. The
    // comparisons below run both ways: the phrase must appear when it applies and be absent when
    // it does not.
    const bool hand = handTotal(codes.position(), kAttacker) > 0;
    const std::string& last = w.descriptionData.back();
    EXPECT_EQ(has(last, "持駒を使い切って") || has(last, "最後の持駒を打って"), hand) << "work " << i + 1;
    // A drop's move code begins with 0 in place of the file it comes from.
    if (has(last, "最後の持駒を打って")) EXPECT_EQ(mainLine(w).back().substr(0, 1), "0") << "work " << i + 1;
    EXPECT_EQ(has(w.descriptionData.front(), "持駒なし"), !hand) << "work " << i + 1;
    if (has(w.descriptionData.front(), "盤の端で詰み")) {
      // Offset 190 is the first character of the five-character group at index 38 in the final
      // row. Only files 1 and 9 pass as the edge; a king on the top rank of a middle file would
      // not.
      const std::string finalKing = w.descriptionCsv.back().substr(38 * 5, 1);
      EXPECT_TRUE(finalKing == "1" || finalKing == "9") << "work " << i + 1;
    }
  }
}

// Stops at the final move of each work and tries every other legal move there: the last page has
// to name those that also mate, and none that do not.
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
        // Zero further plies with the defender to move asks whether the king is mated already.
        const bool mates = analyzer->mateWithin(0) == Analyzer::Within::Mate;
        analyzer->undo();
        // A named move is followed by 、 inside the list or by でも at its end, so either will do.
        // Searching for the bare notation would also accept one that merely begins a longer
        // notation.
        EXPECT_EQ(has(text, moveNotation(before, c, kAttacker, prevTo) +
                                (has(text, moveNotation(before, c, kAttacker, prevTo) + "、") ? "、" : "でも")),
                  mates)
            << "work " << i + 1 << ": " << text << " / " << shogi::moveCode(c);
      }
    });
  }
}

// Checks the commentary on the attacker's moves other than the last one, against three positions:
// before the move, after it, and after the defender's reply. Some phrases must match both ways,
// while others are tested only where they occur.
TEST(TextsAreTrue, AttackerPagesTellEachMoveByWhatItDoes) {
  auto analyzer = makeTsumeAnalyzer(kNodeLimit);
  for (int i = 0; i < WorkData::kWorkCnt; ++i) {
    const WorkTables w = builtInWork(i);
    const auto line = mainLine(w);
    walkMainLine(i, *analyzer, [&](size_t p, const Position& before, const Move& m, int) {
      // Odd plies are the defender's. Skipping the last ply also guarantees that line[p + 1], the
      // reply, exists.
      if (p % 2 == 1 || p + 1 == line.size()) return;
      const std::string text = pageText(w, p);
      const std::string at = "work " + std::to_string(i + 1) + " page " + std::to_string(p + 2) + ": " + text;
      Position after = before;
      after.apply(m);
      // A dropped piece leaves no square behind and so cannot uncover a line; its check can only
      // be direct.
      const CheckKind kind = m.isDrop() ? CheckKind::Direct : checkKind(after, m);
      EXPECT_EQ(has(text, "両王手"), kind == CheckKind::Double) << at;
      EXPECT_EQ(has(text, "開き王手"), kind == CheckKind::Discovered) << at;
      const Move reply = *shogi::fromMoveCode(line[p + 1]);
      // A piece counts as sacrificed when the very next reply lands on its square.
      const bool sacrifice = target(reply) == target(m);
      EXPECT_EQ(has(text, "捨て"), sacrifice) << at;
      Position afterReply = after;
      afterReply.apply(reply);
      // Looked up in `after`, where the replying piece still stands on its old square.
      const bool kingReplies = !reply.isDrop() && kindOf(pieceAt(after, reply.from().file, reply.from().rank)) == 8;
      const std::string replySquare = squareName(reply.to().file, reply.to().rank);
      if (has(text, "へ呼びます"))
        EXPECT_TRUE(sacrifice && kingReplies && has(text, "玉を" + replySquare + "へ")) << at;
      // Distance is the larger of the file and rank differences. A king on file 5, rank 1 checked
      // from file 5, rank 3 is at distance 2, the least that counts as from afar.
      if (has(text, "離れて王手")) {
        auto k = defenderKing(after);
        ASSERT_TRUE(k.has_value());
        EXPECT_GE(std::max(std::abs(k->first - m.to().file), std::abs(k->second - m.to().rank)), 2) << at;
      }
      // The same capture as in へ呼びます, but made by a piece other than the king.
      if (has(text, "へ釣り出します"))
        EXPECT_TRUE(sacrifice && !kingReplies && has(text, replySquare + "へ釣り出")) << at;
      if (has(text, "を空けさせます")) {
        // A line that ends on an attacker's move has odd length, so after an even ply that is not
        // the last there is still a ply p + 2.
        const Move next = *shogi::fromMoveCode(line[p + 2]);
        // The attacker's next move has to land on the very square the capturing piece was lured
        // away from.
        EXPECT_TRUE(sacrifice && next.to().file == reply.from().file && next.to().rank == reply.from().rank &&
                    has(text, squareName(next.to().file, next.to().rank) + "を空けさせ"))
            << at;
      }
      // Here the attacker's own piece gets out of the way. The claim holds only if a later line of
      // the attacker really runs across the square it left, which the loop looks for.
      if (has(text, "を空けます")) {
        EXPECT_TRUE(sacrifice && !m.isDrop() && has(text, squareName(m.from().file, m.from().rank) + "を空け")) << at;
        // A later long-range move or check of the attacker passes the square the piece left.
        bool passes = false;
        Position q = afterReply;
        // Starts at the attacker's next move, with `q` standing after the reply. Defender moves
        // are walked through as well, to keep `q` true to the line.
        for (size_t j = p + 2; j < line.size(); ++j) {
          const Move n = *shogi::fromMoveCode(line[j]);
          const bool attacker = j % 2 == 0;
          Position next = q;
          next.apply(n);
          // Tells whether the piece on the first square reaches the second and crosses the vacated
          // square strictly between the two.
          auto onLine = [&](const Position& at2, int ff, int fr, int tf, int tr) {
            if (!at2.reaches(Square{ff, fr}, Square{tf, tr})) return false;
            // The walk below ends only when file and rank hit the target together. A knight going
            // one file and two ranks would step past it and never stop, so it is turned away
            // first.
            if (ff != tf && fr != tr && std::abs(tf - ff) != std::abs(tr - fr)) return false;  // a knight's jump
            const int df = (tf > ff) - (tf < ff), dr = (tr > fr) - (tr < fr);
            // Both ends are left out: from file 5, rank 9 to rank 5 it looks at ranks 8, 7 and 6.
            for (int f = ff + df, r = fr + dr; f != tf || r != tr; f += df, r += dr)
              if (f == m.from().file && r == m.from().rank) return true;
            return false;
          };
          // The path of the move itself is read on the board before it; the checks below are read
          // on the board after it.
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
      // The king has to run to an empty square; a king that captures is not being chased.
      if (has(text, "へ追います"))
        EXPECT_TRUE(kingReplies && pieceAt(after, reply.to().file, reply.to().rank).empty() &&
                    has(text, "玉を" + replySquare + "へ"))
            << at;
      // The capturing piece must end up next to its own king, where it now fills a square the king
      // might have fled to.
      if (has(text, "逃げ道を塞ぎます")) {
        auto k = defenderKing(afterReply);
        ASSERT_TRUE(k.has_value());
        EXPECT_TRUE(sacrifice && !kingReplies &&
                    std::max(std::abs(k->first - reply.to().file), std::abs(k->second - reply.to().rank)) == 1)
            << at;
      }
      std::smatch guard;
      // The square named as no longer guarded has to be the one the attacker moves to next. The
      // capturing piece reached it from its old square and must not reach it from its new one.
      if (std::regex_search(text, guard, std::regex("の(.+?)への利きをそらします"))) {
        ASSERT_GT(p + 2, 0u);
        const Move next = *shogi::fromMoveCode(line[p + 2]);
        EXPECT_EQ(guard[1].str(), squareName(next.to().file, next.to().rank)) << at;
        // Landing on the square the piece left is the other motif, told by を空けさせます.
        EXPECT_FALSE(next.to().file == reply.from().file && next.to().rank == reply.from().rank) << at;
        EXPECT_TRUE(after.reaches(Square{reply.from().file, reply.from().rank}, Square{next.to().file, next.to().rank}))
            << at;
        EXPECT_FALSE(
            afterReply.reaches(Square{reply.to().file, reply.to().rank}, Square{next.to().file, next.to().rank}))
            << at;
      }
      // Why the piece does not promote: no check, or a refutation proven by the solver.
      EXPECT_EQ(has(text, "成ると"), isNonPromotion(before, m, kAttacker)) << at;
      // The analyzer still stands before the move, so the promoting version can be played in its
      // place. It is undone at the end of this block, as the walk needs.
      if (has(text, "成ると")) {
        Move promoted = m;
        promoted = withPromotion(promoted, true);
        const bool legal = analyzer->play(promoted);
        const bool checks = legal && analyzer->defenderInCheck();
        if (has(text, "王手になりません")) EXPECT_FALSE(checks) << at;
        std::smatch r;
        if (checks && std::regex_search(text, r, std::regex("成ると(△.+?)で"))) {
          // The board after the promoting move, kept apart from `after`, which holds the move as
          // the work plays it.
          Position p2 = before;
          p2.apply(promoted);
          const auto refute = byNotation(p2, analyzer->legalMoves(), kDefender, target(m), r[1].str());
          ASSERT_TRUE(refute.has_value()) << at;
          ASSERT_TRUE(analyzer->play(*refute));
          // Plies the work has left once the promoting move and its refutation are played. In a
          // line of 5 at ply 0 that is 3, at ply 2 it is 1.
          const int left = int(line.size() - p) - 2;
          const int inTime = left >= 1 ? mateLength(*analyzer, left) : 0;
          const int ever = mateLength(*analyzer, kFar);
          analyzer->undo();
          // Promoting must fail to mate in time whatever the wording; the two lines below then
          // tell "never" from "later".
          EXPECT_EQ(inTime, 0) << at;
          if (has(text, "詰みません")) EXPECT_EQ(ever, 0) << at;
          if (has(text, "手数が延びます")) EXPECT_GT(ever, 0) << at;
        }
        if (legal) analyzer->undo();
      }
    });
  }
}

// For each defender ply, every legal reply other than the main one must be named with a correct
// mate, be covered by the phrase for the rest, or be a futile drop.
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
      // `real` records that the defender had another choice that is not futile, `unnamed` that at
      // least one such choice is missing from the text.
      bool unnamed = false, real = false;
      for (const Move& a : analyzer->legalMoves()) {
        if (a == m) continue;
        if (a.isDrop() && std::find(futile.begin(), futile.end(), a) != futile.end()) continue;
        real = true;
        // Named alone ("△１二玉なら"), in a list ("△１二玉か"), or as a drop on its square.
        const std::string n = moveNotation(before, a, kDefender, prevTo);
        const std::string sq = squareName(a.to().file, a.to().rank);
        size_t pos = std::string::npos;
        // The word after the notation proves that the whole notation was matched. The first ending
        // found fixes where the reply's sentence is read from.
        for (const char* after : {"なら", "には", "か", "、"})
          if (pos == std::string::npos) pos = text.find(n + after);
        // Drops may be told together by square, either as any interposition there or as a list of
        // kinds joined by ・.
        if (pos == std::string::npos && a.isDrop()) {
          pos = text.find(sq + "の合駒");
          std::smatch kinds;
          const std::regex list("△" + sq + "への(.+?)合");
          std::string::const_iterator from = text.begin();
          while (pos == std::string::npos && std::regex_search(from, text.end(), kinds, list)) {
            // Wrapping both sides in ・ makes a kind match as a whole entry, so a name that is part
            // of a longer one does not count.
            if (has("・" + kinds[1].str() + "・", "・" + kindName(dropKind(a), false) + "・"))
              pos = size_t(kinds[0].first - text.begin());
            // Goes on behind this list, as the page may hold several lists for the same square.
            from = kinds[0].second;
          }
        }
        if (pos == std::string::npos) {
          unnamed = true;
          continue;
        }
        // The sentence it is in: "…なら▲Ｘまで。" or "…には▲Ｘ以下Ｎ手で詰み。"
        const size_t end = text.find("。", pos);
        // Cut from the reply to the full stop, so the mate found is the one that follows this
        // reply; replies listed together share it.
        const std::string sentence = text.substr(pos, end - pos);
        std::smatch mate;
        ASSERT_TRUE(std::regex_search(sentence, mate, std::regex("(?:なら|には)(▲.+?)(まで|以下(.+?)手で詰み)"))) << at;
        // まで means that the next move mates at once. Otherwise the number in the text is read.
        int plies = 1;
        if (mate[3].matched) {
          static const std::vector<std::string> digits = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
          std::string d = mate[3].str();
          plies = 0;
          // A full-width digit takes three bytes in UTF-8, hence the step: １３ is six bytes and
          // gives 1, then 13.
          for (size_t c = 0; c < d.size(); c += 3)
            plies = plies * 10 + int(std::find(digits.begin(), digits.end(), d.substr(c, 3)) - digits.begin());
        }
        ASSERT_TRUE(analyzer->play(a));
        // An exact comparison: a text that gives a longer mate than the shortest one fails too.
        EXPECT_EQ(mateLength(*analyzer, kFar), plies) << at << ": " << n;
        Position alt = before;
        alt.apply(a);
        const auto c = byNotation(alt, analyzer->legalMoves(), kAttacker, target(a), mate[1].str());
        EXPECT_TRUE(c.has_value()) << at << ": " << mate[1].str();
        if (c) {
          ASSERT_TRUE(analyzer->play(*c));
          // The named attacking move uses up one ply itself, so a mate in 1 must be complete with
          // 0 left.
          EXPECT_EQ(analyzer->mateWithin(plies - 1), Analyzer::Within::Mate) << at << ": " << mate[1].str();
          analyzer->undo();
        }
        analyzer->undo();
        ++named;
      }
      EXPECT_EQ(has(text, "ほかの応手も詰みます"), unnamed) << at;
      EXPECT_EQ(has(text, "無駄合い"), !futile.empty()) << at;
      // Futile drops do not count as a choice: the reply is still called the only one when nothing
      // else but such drops is legal.
      EXPECT_EQ(has(text, "一手です") || has(text, "しかありません"), !real) << at;
      const bool king = !m.isDrop() && kindOf(pieceAt(before, m.from().file, m.from().rank)) == 8;
      // Ranks grow from the defender's side towards the attacker's, so a king going from rank 1 to
      // rank 2 advances, and one going back to rank 1 retreats.
      if (has(text, "玉は上がる")) EXPECT_TRUE(king && m.to().rank > m.from().rank) << at;
      if (has(text, "玉は引く")) EXPECT_TRUE(king && m.to().rank < m.from().rank) << at;
      if (has(text, "玉は横へ")) EXPECT_TRUE(king && m.to().rank == m.from().rank) << at;
      if (has(text, "端へ")) EXPECT_TRUE(king && (m.to().file == 1 || m.to().file == 9)) << at;
      if (has(text, "隅へ"))
        EXPECT_TRUE(king && (m.to().file == 1 || m.to().file == 9) && (m.to().rank == 1 || m.to().rank == 9)) << at;
      // Read before the reply is applied, when the captured piece is still on the square.
      if (has(text, "取る一手")) EXPECT_FALSE(pieceAt(before, m.to().file, m.to().rank).empty()) << at;
    });
  }
  EXPECT_GT(named, 100);
}
