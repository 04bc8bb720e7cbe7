/*
 * Turns the main line of a work into Japanese page texts, and a wrong first move into a
 * one-sentence explanation. The page builder walks the line once, keeping three views of the same
 * position in step: the numbered piece codes, the plain position and the analyzer. Each text is
 * written while they still stand before the move, and only then do all three advance. The mate
 * searches try moves on the shared analyzer and take each one back, so a missing undo would spoil
 * the pages after it.
 */
#include "contentgen/Commentary.h"

#include <algorithm>
#include <optional>

#include "contentgen/Notation.h"
#include "contentgen/Themes.h"

namespace velmora::contentgen {

namespace {

// Counts as one code point toward kMaxPageText.
constexpr const char* kBreak = "\r";

// 5b gives 52. No square gives 0, so a prevTo of 0 can stand for no previous move.
int target(const Move& m) { return m.toFile * 10 + m.toRank; }

// Adds sentences in order while the text stays within the page limit.
class TextBuilder {
 public:
  // The head is taken without a length test; only the sentences added later are measured.
  explicit TextBuilder(std::string head) : text_(std::move(head)) {}
  bool add(const std::string& s) {
    // A sentence goes in whole or not at all. A refused one leaves the text unchanged, so a
    // shorter one may still fit afterwards.
    if (s.empty() || utf8Length(text_) + utf8Length(s) > kMaxPageText) return false;
    text_ += s;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string kindOfPieceName(int kind) { return kindName(kind, false); }

// A piece's name in running text: the promoted pawn is と金 there.
std::string proseName(const Piece& p) { return p.kind == 1 && p.promoted ? "と金" : kindName(p.kind, p.promoted); }

// How the defender's alternative a (from pos, defender to move) is mated.
struct Refutation {
  Move alt;
  MateResult mate;
};

// Does not look at the line of check itself, so the answer is meaningful only for a legal reply to
// a check: there a non-king move to an empty square can only be a block.
bool isInterposition(const Position& pos, const Move& m) {
  if (m.isDrop()) return true;
  const Piece& p = pos.at(m.fromFile, m.fromRank);
  return p.kind != 8 && pos.at(m.toFile, m.toRank).empty();
}

// Moves in code order, so the texts do not depend on a generator's order.
std::vector<Move> sorted(std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.code() < b.code(); });
  return moves;
}

// The first attacker move, in code order, that mates at once from where the
// analyzer stands (futile interpositions not counted, by the plain rule that
// does not depend on any solver); empty when there is none.
std::string mateInOne(const Position& here, Analyzer& analyzer, int prevTo) {
  for (const Move& c : sorted(analyzer.legalMoves())) {
    if (!analyzer.play(c)) continue;
    const bool mate = analyzer.isMateByPlainRule();
    analyzer.undo();
    if (mate) return moveNotation(here, c, kAttacker, prevTo);
  }
  return "";
}

// The first attacker move, in code order, after which every reply is met by
// a mate at once: a mate in three by the same plain rule; empty when none.
std::string mateInThree(const Position& here, Analyzer& analyzer, int prevTo) {
  for (const Move& c : sorted(analyzer.legalMoves())) {
    if (!analyzer.play(c)) continue;
    bool mate = analyzer.defenderInCheck();
    if (mate) {
      const auto replies = analyzer.legalMoves();
      // Without replies c does not lead to a mate in three, so it is passed over here; mateInOne
      // is the search for immediate mates.
      mate = !replies.empty();
      for (const Move& r : replies) {
        if (!analyzer.play(r)) continue;
        // The notation of the mating move needs the board after both moves, so a copy follows the
        // analyzer.
        Position afterReply = here;
        afterReply.apply(c, kAttacker);
        afterReply.apply(r, kDefender);
        mate = !mateInOne(afterReply, analyzer, r.toFile * 10 + r.toRank).empty();
        analyzer.undo();
        // One reply without an immediate mate rules c out. The reply is already undone here, so
        // only c is left to take back.
        if (!mate) break;
      }
    }
    analyzer.undo();
    if (mate) return moveNotation(here, c, kAttacker, prevTo);
  }
  return "";
}

// Before the call the analyzer stands before m; it is left there.
std::string attackerSentence(const Position& before, const Move& m, const Move* reply,
                             const Position& after, Analyzer& analyzer) {
  const Piece mover = m.isDrop() ? Piece{m.dropKind(), kAttacker, false} : before.at(m.fromFile, m.fromRank);
  const Piece victim = before.at(m.toFile, m.toRank);
  const std::string name = proseName(mover);
  // A move counts as a sacrifice when the main line's reply lands on the same square, that is,
  // when the piece is taken at once.
  const bool sacrifice = reply && target(*reply) == target(m);
  std::string s;
  // Read from the position after m, because that is where the reply starts. It stays empty for a
  // drop or when there is no reply.
  const Piece taker = reply && !reply->isDrop() ? after.at(reply->fromFile, reply->fromRank) : Piece{};
  // The sacrifice cases come first, so a capture that is itself retaken is described as a
  // sacrifice and not as a capture.
  if (sacrifice && m.isDrop()) {
    s = name + "をタダで捨てる手です。";
  } else if (sacrifice && m.promote) {
    s = taker.kind == 8 ? name + "を成り捨てて玉を呼びます。"
                        : name + "を成り捨てて" + proseName(taker) + "に取らせます。";
  } else if (sacrifice) {
    s = taker.kind == 8 ? name + "を捨てて玉を呼びます。"
                        : name + "を捨てて" + proseName(taker) + "に取らせます。";
  } else if (m.isDrop()) {
    s = name + "を打って王手。";
  } else if (!victim.empty()) {
    s = proseName(victim) + "を取りながらの王手。";
  }
  if (!m.isDrop() && isDiscoveredCheck(after, m)) s += "開き王手です。";
  // Only a rook or bishop (kinds 6 and 7) gets this sentence.
  if (!m.isDrop() && m.promote && !sacrifice && (mover.kind == 6 || mover.kind == 7))
    s += std::string("成って") + kindName(mover.kind, true) + "を作ります。";
  if (isNonPromotion(before, m, kAttacker)) {
    Move promoted = m;
    promoted.promote = true;
    // Tries the same move with promotion to see whether it would still check. If the analyzer
    // refuses that move, checks stays true and the neutral wording is used. The undo puts the
    // analyzer back before m, where the caller needs it.
    bool checks = true;
    if (analyzer.play(promoted)) {
      checks = analyzer.defenderInCheck();
      analyzer.undo();
    }
    s += checks ? "成らずが正解です。" : "成ると王手になりません。";
  }
  // The taker can be a king only when there is a reply, so reply is not null here.
  if (s.empty() && taker.kind == 8)
    s = "玉を" + squareName(reply->toFile, reply->toRank) + "へ追います。";
  if (s.empty()) s = "王手を続けます。";
  return s;
}

}  // namespace

std::string handText(const Position& pos) {
  // Rook, bishop, gold, silver, knight, lance, pawn; a count is written only above one.
  static constexpr int order[] = {6, 7, 5, 4, 3, 2, 1};
  std::string s;
  for (int k : order) {
    int n = pos.hand(kAttacker, k);
    if (n <= 0) continue;
    s += kindOfPieceName(k);
    if (n > 1) s += kanjiNumber(n);
  }
  return s.empty() ? "持駒なし。" : "持駒は" + s + "。";
}

std::string wrongMoveHint(const SourceWork& src, const WrongMove& w) {
  auto m = parseMoveCode(w.code);
  if (!m) return "その手では詰みません。";
  // The defender's hand is filled so that a refutation by a drop has a piece to come from.
  Position pos = withFullDefenderHand(src.start);
  const std::string wrong = moveNotation(pos, *m, kAttacker, 0);
  pos.apply(*m, kAttacker);
  std::optional<Move> r;
  // Only the first refuting move is worded; the rest of the sequence is not used.
  if (!w.refute.empty()) r = parseMoveCode(usiToCode(w.refute[0]));
  if (!r) return wrong + "では詰みません。";
  const std::string reply = moveNotation(pos, *r, kDefender, target(*m));
  // The wording follows the reply itself: a capture, a king's escape, an
  // interposition.
  std::string s;
  if (w.why == "longer") s = wrong + "でも詰みますが、" + reply + "で手数が延びます。";
  else if (target(*r) == target(*m)) s = wrong + "は" + reply + "と取られて詰みません。";
  else if (!r->isDrop() && pos.at(r->fromFile, r->fromRank).kind == 8) s = wrong + "は" + reply + "と逃げられて詰みません。";
  else if (isInterposition(pos, *r)) s = wrong + "は" + reply + "と合駒されて詰みません。";
  else s = wrong + "は" + reply + "で詰みません。";
  if (utf8Length(s) > kMaxPageText) s = wrong + "では詰みません。";
  return s;
}

// Needs a main line with at least one move, which parseWork guarantees. On failure the pages built
// so far stay in the vector. A line of 5 moves gives 6 pages.
bool buildCommentary(const SourceWork& src, const PieceCodes& start, Analyzer& analyzer,
                     std::vector<CommentaryPage>& pages, std::string* error, bool texts) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  pages.clear();
  const auto& line = src.lines.front();
  const int plies = int(line.size());
  std::vector<Move> moves;
  for (const auto& c : line) {
    auto m = parseMoveCode(c);
    if (!m) return fail("bad move code " + c);
    moves.push_back(*m);
  }

  PieceCodes codes = start;
  Position pos = withFullDefenderHand(src.start);
  std::string why;
  if (!analyzer.reset(pos, &why)) return fail(why);

  {
    TextBuilder t(fullWidthNumber(plies) + "手詰。" + handText(pos));
    const auto themes = lineThemes(src.start, line);
    const Move& first = moves[0];
    std::string hint;
    // The first hint that applies wins, from the most specific to the general one about escape
    // squares.
    if (plies > 1 && target(moves[1]) == target(first)) hint = "初手は捨て駒から。";
    else if (first.isDrop()) hint = "初手はどこに打つかがカギ。";
    else if (isNonPromotion(pos, first, kAttacker)) hint = "初手は成らない手に注目。";
    else if (std::find(themes.begin(), themes.end(), "sacrifice") != themes.end()) hint = "途中に捨て駒があります。";
    else hint = "玉の逃げ道を先回りして塞ぎましょう。";
    t.add(std::string(kBreak) + "ヒント：" + hint);
    pages.push_back({codes.csv(), t.text(), "00"});
  }

  int prevTo = 0;
  for (int i = 0; i < plies; ++i) {
    const int side = i % 2 == 0 ? kAttacker : kDefender;
    const Move& m = moves[i];
    // A copy, because pos moves on at the end of the pass while the texts and the last sentences
    // still refer to the board before m.
    const Position before = pos;
    const std::string notation = moveNotation(before, m, side, prevTo);
    TextBuilder t(notation);
    // Skips only the explanations: the move is still played on all three views below, and the last
    // page still gets its closing sentence.
    if (!texts) {
      // Positions and squares only.
    } else if (i == plies - 1) {
      t.add("まで" + fullWidthNumber(plies) + "手詰。");
    } else if (side == kAttacker) {
      Position after = before;
      after.apply(m, side);
      // The final ply was handled above, so moves[i + 1] exists.
      t.add(std::string(kBreak) + attackerSentence(before, m, &moves[i + 1], after, analyzer));
    } else {
      std::vector<Move> others;
      for (const Move& a : sorted(analyzer.legalMoves()))
        if (!(a == m)) others.push_back(a);
      if (others.empty()) {
        t.add(std::string(kBreak) + "これ以外に応手はありません。");
      } else {
        // Every reply but the main one is mated sooner or as soon (the work
        // is sound); the ones mated at once are named with their mate.
        std::vector<std::string> named, unnamed;
        bool interpositions = false;
        for (const Move& a : others) {
          // Interpositions are not searched one by one; a single sentence covers them all at the
          // end.
          if (isInterposition(before, a)) {
            interpositions = true;
            continue;
          }
          if (!analyzer.play(a)) continue;
          Position alt = before;
          alt.apply(a, kDefender);
          const std::string mate = mateInOne(alt, analyzer, target(a));
          // The deeper search runs only for king moves. The test for file 0 must come first, as
          // at() would index outside the board for a drop.
          const std::string three = mate.empty() && a.fromFile != 0 && before.at(a.fromFile, a.fromRank).kind == 8
                                        ? mateInThree(alt, analyzer, target(a))
                                        : "";
          // Must follow both searches, which start from the position after a.
          analyzer.undo();
          const std::string reply = moveNotation(before, a, kDefender, prevTo);
          if (!mate.empty()) named.push_back(reply + "なら" + mate + "まで。");
          else if (!three.empty()) named.push_back(reply + "には" + three + "以下３手で詰み。");
          else unnamed.push_back(reply + "でも詰みます。");
        }
        t.add(kBreak);
        size_t added = 0;
        // At most three replies are named with their mate. One that is too long is skipped, and a
        // later, shorter one can take its place.
        for (const auto& c : named)
          if (added < 3 && t.add(c)) ++added;
        // One general sentence joins in only when fewer than two were named.
        if (added < 2 && !unnamed.empty() && t.add(unnamed.front())) ++added;
        // If the main reply is itself an interposition, the sentence speaks of the other ones.
        if (interpositions) t.add(isInterposition(before, m) ? "ほかの合駒でも詰みます。" : "合駒をしても詰みます。");
      }
    }
    // From here the three views advance together; the texts above needed them before m.
    if (!analyzer.play(m)) return fail("ply " + std::to_string(i + 1) + " of the main line is not legal");
    pos.apply(m, side);
    if (!codes.play(line[i], side, &why)) return fail("ply " + std::to_string(i + 1) + ": " + why);
    if (i == plies - 1)
      t.add(std::string(kBreak) + (pos.handCount(kAttacker) == 0 ? "持駒を使い切って詰みました。" : "詰みました。"));
    // The page shows the board after the move, so the codes are read only once play has run.
    pages.push_back({codes.csv(), t.text(), std::to_string(m.toFile) + std::to_string(m.toRank)});
    prevTo = target(m);
  }
  return true;
}

}  // namespace velmora::contentgen
