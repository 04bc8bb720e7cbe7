#include "contentgen/Commentary.h"

#include <algorithm>

#include "contentgen/Notation.h"
#include "contentgen/Themes.h"

namespace velmora::contentgen {

namespace {

constexpr const char* kBreak = "\r";

int target(const Move& m) { return m.toFile * 10 + m.toRank; }

// Adds sentences in order while the text stays within the page limit.
class TextBuilder {
 public:
  explicit TextBuilder(std::string head) : text_(std::move(head)) {}
  bool add(const std::string& s) {
    if (s.empty() || utf8Length(text_) + utf8Length(s) > kMaxPageText) return false;
    text_ += s;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string kindOfPieceName(int kind) { return kindName(kind, false); }

// How the defender's alternative a (from pos, defender to move) is mated.
struct Refutation {
  Move alt;
  MateResult mate;
};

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

// How an alternative is mated, from the position after it (the analyzer
// stands there). Only the exact length and a mate in one, both the same for
// every sound solver, are named.
std::string mateClause(const Position& afterAlt, const MateResult& r, Analyzer& analyzer, int prevTo) {
  if (!r.mate) return "";
  if (r.plies == 1) {
    for (const Move& c : sorted(analyzer.legalMoves())) {
      if (!analyzer.play(c)) continue;
      const bool mate = analyzer.isMate();
      analyzer.undo();
      if (mate) return moveNotation(afterAlt, c, kAttacker, prevTo) + "まで。";
    }
  }
  return fullWidthNumber(r.plies) + "手で詰みます。";
}

// Before the call the analyzer stands before m; it is left there.
std::string attackerSentence(const Position& before, const Move& m, const Move* reply,
                             const Position& after, Analyzer& analyzer, int remaining) {
  const Piece mover = m.isDrop() ? Piece{m.dropKind(), kAttacker, false} : before.at(m.fromFile, m.fromRank);
  const Piece victim = before.at(m.toFile, m.toRank);
  const std::string name = kindName(mover.kind, mover.promoted);
  const bool sacrifice = reply && target(*reply) == target(m);
  std::string s;
  const Piece taker = reply && !reply->isDrop() ? after.at(reply->fromFile, reply->fromRank) : Piece{};
  if (sacrifice && m.isDrop()) {
    s = name + "をタダで捨てる手です。";
  } else if (sacrifice) {
    s = taker.kind == 8 ? name + "を捨てて玉を呼びます。"
                        : name + "を捨てて" + kindName(taker.kind, taker.promoted) + "に取らせます。";
  } else if (m.isDrop()) {
    s = name + "を打って王手。";
  } else if (!victim.empty()) {
    s = kindName(victim.kind, victim.promoted) + "を取りながらの王手。";
  }
  if (!m.isDrop() && isDiscoveredCheck(after, m)) s += "開き王手です。";
  if (!m.isDrop() && m.promote && (mover.kind == 6 || mover.kind == 7))
    s += std::string("成って") + kindName(mover.kind, true) + "を作ります。";
  if (isNonPromotion(before, m, kAttacker)) {
    // Say why promoting would not do.
    Move promoted = m;
    promoted.promote = true;
    std::string why;
    if (analyzer.play(promoted)) {
      Position alt = before;
      alt.apply(promoted, kAttacker);
      if (!analyzer.defenderInCheck()) {
        why = "成ると王手になりません。";
      } else {
        for (const Move& r : sorted(analyzer.legalMoves())) {
          if (!analyzer.play(r)) continue;
          MateResult res = analyzer.solve(std::max(remaining - 2, 1));
          analyzer.undo();
          if (!res.mate && !res.aborted) {
            why = "成ると" + moveNotation(alt, r, kDefender, target(promoted)) + "で詰みません。";
            break;
          }
        }
      }
      analyzer.undo();
    }
    s += why.empty() ? "成らずが正解です。" : "成らずが肝心。" + why;
  }
  if (s.empty() && taker.kind == 8)
    s = "玉を" + squareName(reply->toFile, reply->toRank) + "へ追います。";
  if (s.empty()) s = "王手を続けます。";
  return s;
}

}  // namespace

std::string handText(const Position& pos) {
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
  Position pos = src.start;
  std::string wrong = moveNotation(pos, *m, kAttacker, 0);
  pos.apply(*m, kAttacker);
  std::string reply;
  if (!w.refute.empty()) {
    auto r = parseMoveCode(usiToCode(w.refute[0]));
    if (r) reply = moveNotation(pos, *r, kDefender, target(*m));
  }
  std::string s;
  if (w.why == "escape") s = wrong + "は" + reply + "と逃げられて詰みません。";
  else if (w.why == "capture") s = wrong + "は" + reply + "と取られて詰みません。";
  else if (w.why == "interpose") s = wrong + "は" + reply + "と合駒されて詰みません。";
  else if (w.why == "longer") s = wrong + "でも詰みますが、" + reply + "で手数が延びます。";
  else s = wrong + "は" + reply + "で後が続きません。";
  if (reply.empty()) s = wrong + "では詰みません。";
  if (utf8Length(s) > kMaxPageText) s = wrong + "では詰みません。";
  return s;
}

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
    const Position before = pos;
    const std::string notation = moveNotation(before, m, side, prevTo);
    TextBuilder t(notation);
    if (!texts) {
      // Positions and squares only.
    } else if (i == plies - 1) {
      t.add("まで" + fullWidthNumber(plies) + "手詰。");
    } else if (side == kAttacker) {
      Position after = before;
      after.apply(m, side);
      t.add(std::string(kBreak) + attackerSentence(before, m, &moves[i + 1], after, analyzer, plies - i));
    } else {
      std::vector<Move> others;
      for (const Move& a : sorted(analyzer.legalMoves()))
        if (!(a == m)) others.push_back(a);
      if (others.empty()) {
        t.add(std::string(kBreak) + "これ以外に応手はありません。");
      } else {
        // King moves and captures first; interpositions are summed up.
        std::stable_sort(others.begin(), others.end(), [&](const Move& a, const Move& b) {
          return isInterposition(before, a) < isInterposition(before, b);
        });
        bool any = false, interpositions = false, allFutile = true;
        t.add(kBreak);
        for (const Move& a : others) {
          if (isInterposition(before, a)) {
            // Futile when the attacker takes it and mates no later for it.
            interpositions = true;
            if (allFutile && analyzer.play(a)) {
              MateResult r = analyzer.solve(plies - i + 1);
              analyzer.undo();
              allFutile = r.mate;
            }
            continue;
          }
          if (!analyzer.play(a)) continue;
          MateResult r = analyzer.solve(plies - i - 1);
          Position alt = before;
          alt.apply(a, kDefender);
          const std::string clause = r.mate ? mateClause(alt, r, analyzer, target(a)) : "";
          analyzer.undo();
          if (clause.empty()) continue;
          if (t.add(moveNotation(before, a, kDefender, prevTo) + (r.plies == 1 ? "なら" : "でも") + clause)) any = true;
          else break;
        }
        if (interpositions && allFutile)
          t.add(isInterposition(before, m) ? "ほかの合駒でも詰みます。" : "合駒は無駄です。");
        if (!any && !interpositions) t.add("これが最善の応手です。");
      }
    }
    if (!analyzer.play(m)) return fail("ply " + std::to_string(i + 1) + " of the main line is not legal");
    pos.apply(m, side);
    if (!codes.play(line[i], side, &why)) return fail("ply " + std::to_string(i + 1) + ": " + why);
    if (i == plies - 1)
      t.add(std::string(kBreak) + (pos.handCount(kAttacker) == 0 ? "持駒を使い切って詰みました。" : "詰みました。"));
    pages.push_back({codes.csv(), t.text(), std::to_string(m.toFile) + std::to_string(m.toRank)});
    prevTo = target(m);
  }
  return true;
}

}  // namespace velmora::contentgen
