#include "contentgen/Commentary.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "contentgen/Notation.h"
#include "contentgen/Themes.h"

namespace velmora::contentgen {

namespace {

constexpr const char* kBreak = "\r";
// How far the solver is asked about a line that the work does not play.
constexpr int kFarPlies = 31;

// Adds sentences in order while the text stays within the page limit and the viewer's box.
class TextBuilder {
 public:
  explicit TextBuilder(std::string head) : text_(std::move(head)) {}
  bool add(const std::string& s) {
    if (s.empty() || !pageTextFits(text_ + s)) return false;
    text_ += s;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string kindOfPieceName(int kind) { return kindName(kind, false); }

// A piece's name in running text: the promoted pawn is と金 there.
std::string proseName(const Piece& p) {
  return kindOf(p) == 1 && isPromoted(p) ? "と金" : kindName(kindOf(p), isPromoted(p));
}

bool isInterposition(const Position& pos, const Move& m) {
  if (m.isDrop()) return true;
  const Piece& p = pieceAt(pos, m.from().file, m.from().rank);
  return kindOf(p) != 8 && pieceAt(pos, m.to().file, m.to().rank).empty();
}

bool isKingMove(const Position& pos, const Move& m) {
  return !m.isDrop() && kindOf(pieceAt(pos, m.from().file, m.from().rank)) == 8;
}

// Moves in code order, so the texts do not depend on a generator's order.
std::vector<Move> sorted(std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end(),
            [](const Move& a, const Move& b) { return shogi::moveCode(a) < shogi::moveCode(b); });
  return moves;
}

bool contains(const std::vector<Move>& moves, const Move& m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// Defender to move: whether the attacker mates within `plies` more plies.
bool matesWithin(Analyzer& analyzer, int plies) {
  const Analyzer::Within w = analyzer.mateWithin(plies);
  if (w != Analyzer::Within::Unknown) return w == Analyzer::Within::Mate;
  return plies == 0 && analyzer.isMateByPlainRule();
}

// Attacker to move: the exact length of the shortest mate, 0 when there is none within max
// plies, -1 when the solver gave up.
int mateLength(Analyzer& analyzer, int max) {
  const MateResult r = analyzer.solve(max);
  if (r.aborted) return -1;
  return r.mate ? r.plies : 0;
}

// Attacker to move: the first move, in code order, that mates within `plies` (odd).
std::optional<Move> firstMateMove(Analyzer& analyzer, int plies) {
  for (const Move& c : sorted(analyzer.legalMoves())) {
    if (!analyzer.play(c)) continue;
    const bool ok = analyzer.defenderInCheck() && matesWithin(analyzer, plies - 1);
    analyzer.undo();
    if (ok) return c;
  }
  return std::nullopt;
}

int kingDistance(const Position& pos, int file, int rank) {
  auto k = defenderKing(pos);
  if (!k) return 99;
  return std::max(std::abs(k->first - file), std::abs(k->second - rank));
}

bool isSlider(const Piece& p) { return shogi::slides(p.type); }

// Whether square (f, r) lies strictly between two squares on one line.
bool strictlyBetween(int f, int r, int af, int ar, int bf, int br) {
  const int df = bf - af, dr = br - ar;
  if ((df && dr && std::abs(df) != std::abs(dr)) || (!df && !dr)) return false;
  const int n = std::max(std::abs(df), std::abs(dr)), sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int k = 1; k < n; ++k)
    if (af + k * sf == f && ar + k * sr == r) return true;
  return false;
}

// For each attacker ply of the main line: the square its piece leaves is one that a long-range
// attacker piece later moves or checks through (the piece was in the way).
std::vector<bool> clearingMoves(const Position& start, const std::vector<Move>& moves) {
  std::vector<bool> out(moves.size(), false);
  std::vector<Position> before;
  Position p = start;
  for (size_t i = 0; i < moves.size(); ++i) {
    before.push_back(p);
    p.apply(moves[i]);
  }
  for (size_t i = 0; i < moves.size(); i += 2) {
    const Move& m = moves[i];
    if (m.isDrop()) continue;
    for (size_t j = i + 2; j < moves.size() && !out[i]; j += 2) {
      const Move& later = moves[j];
      if (!later.isDrop() && isSlider(pieceAt(before[j], later.from().file, later.from().rank)) &&
          strictlyBetween(m.from().file, m.from().rank, later.from().file, later.from().rank, later.to().file,
                          later.to().rank))
        out[i] = true;
      Position after = j + 1 < before.size() ? before[j + 1] : p;
      auto k = defenderKing(after);
      for (int f = 1; f <= 9 && k && !out[i]; ++f)
        for (int r = 1; r <= 9 && !out[i]; ++r) {
          const Piece& c = pieceAt(after, f, r);
          if (!c.empty() && sideOf(c) == kAttacker && isSlider(c) &&
              after.reaches(Square{f, r}, Square{k->first, k->second}) &&
              strictlyBetween(m.from().file, m.from().rank, f, r, k->first, k->second))
            out[i] = true;
        }
    }
  }
  return out;
}

// What a piece given up gains, told from the position: where the king is drawn, a flight the
// taker now blocks, a square the taker no longer guards, a line the piece cleared, the square the
// taker is drawn to. The sentence names the taker.
// wonDrop is the ply (from 0) at which the taker, won back by the next move, is dropped again,
// -1 for none.
std::string sacrificeGain(const Position& before, const Move& m, const Move& reply, const Move* next, bool clears,
                          int wonDrop) {
  Position afterMove = before;
  afterMove.apply(m);
  const Piece taker = pieceAt(afterMove, reply.from().file, reply.from().rank);
  if (kindOf(taker) == 8)
    return "玉を" + squareName(reply.to().file, reply.to().rank) +
           (clears ? "へ呼び、" + squareName(m.from().file, m.from().rank) + "を空けます。" : "へ呼びます。");
  Position afterReply = afterMove;
  afterReply.apply(reply);
  const std::string name = proseName(taker);
  // The taker is taken at once: the point is the piece won, or the square it came from.
  const bool takenBack = next && target(*next) == target(reply);
  if (takenBack && wonDrop >= 0)
    return name + "を" + squareName(reply.to().file, reply.to().rank) + "へ呼んで取り、" +
           fullWidthNumber(wonDrop + 1) + "手目に打ちます。";
  if (takenBack) return name + "を" + squareName(reply.to().file, reply.to().rank) + "へ呼んで取ります。";
  if (!takenBack && kingDistance(afterMove, reply.from().file, reply.from().rank) >= 2 &&
      kingDistance(afterReply, reply.to().file, reply.to().rank) == 1)
    return name + "に取らせて玉の逃げ道を塞ぎます。";
  if (next && next->to().file == reply.from().file && next->to().rank == reply.from().rank)
    return name + "を釣り出し、" + squareName(next->to().file, next->to().rank) + "を空けさせます。";
  if (next && !(next->to().file == reply.to().file && next->to().rank == reply.to().rank) &&
      afterMove.reaches(Square{reply.from().file, reply.from().rank}, Square{next->to().file, next->to().rank}) &&
      !afterReply.reaches(Square{reply.to().file, reply.to().rank}, Square{next->to().file, next->to().rank}))
    return name + "の" + squareName(next->to().file, next->to().rank) + "への利きをそらします。";
  if (clears) return squareName(m.from().file, m.from().rank) + "を空けます。";
  return name + "を" + squareName(reply.to().file, reply.to().rank) + "へ釣り出します。";
}

// Defender to move after the attacker's check (the analyzer and `after` stand there), with
// `pliesLeft` plies left to the work from the check on: the first reply, king steps and captures
// before interpositions, after which no mate fits in time. Its notation and what follows it:
// no mate at all ("で詰みません。") or a longer one ("で手数が延びます。"); empty when none is proven.
std::string refutation(const Position& after, int checkTo, Analyzer& analyzer, int pliesLeft) {
  std::vector<Move> replies = sorted(analyzer.legalMoves());
  std::stable_sort(replies.begin(), replies.end(),
                   [&](const Move& a, const Move& b) { return isInterposition(after, a) < isInterposition(after, b); });
  for (const Move& r : replies) {
    if (!analyzer.play(r)) continue;
    // The bounded question first; the open one (a mate at all?) only for the reply that refutes.
    const Analyzer::Within inTime = pliesLeft >= 3 ? analyzer.mateWithin(pliesLeft - 2) : Analyzer::Within::NoMate;
    if (inTime != Analyzer::Within::NoMate) {
      analyzer.undo();
      if (inTime == Analyzer::Within::Unknown) return "";
      continue;
    }
    const int far = std::min(kFarPlies, analyzer.farPlies());
    const MateResult everResult = analyzer.solveBriefly(far);
    const int ever = everResult.aborted ? -1 : everResult.mate ? everResult.plies : 0;
    analyzer.undo();
    const std::string reply = moveNotation(after, r, kDefender, checkTo);
    if (ever == 0 && far >= kFarPlies) return reply + "で詰みません。";
    if (ever > 0) return reply + "で手数が延びます。";
    // Not told how it ends: only that no mate fits in the plies the work has left.
    return reply + "で間に合いません。";
  }
  return "";
}

// Why promoting does not do: no check, or the defender's reply after which it mates no longer
// in time (or not at all). Before the call the analyzer stands before m; it is left there.
std::string whyNotPromote(const Position& before, const Move& m, Analyzer& analyzer, int pliesLeft) {
  const Move promoted = withPromotion(m, true);
  if (!analyzer.play(promoted)) return "成ると王手になりません。";
  std::string s;
  if (!analyzer.defenderInCheck()) {
    s = "成ると王手になりません。";
  } else {
    Position afterPromotion = before;
    afterPromotion.apply(promoted);
    const std::string r = refutation(afterPromotion, target(m), analyzer, pliesLeft);
    if (!r.empty()) s = "成ると" + r;
  }
  analyzer.undo();
  return s.empty() ? "成らずが正解です。" : s;
}

// The check a solver reader would try first in place of m, and the reply that refutes it:
// captures first, then promotions, then the checks nearest the king, then code order. The
// promotion of m itself is told by whyNotPromote. Before the call the analyzer stands before m;
// it is left there. Empty when no other check is refuted in time.
std::string temptingCheck(const Position& before, const Move& m, Analyzer& analyzer, int pliesLeft, int prevTo,
                          std::set<std::string>& told) {
  std::vector<Move> checks = sorted(analyzer.checks());
  auto temptation = [&](const Move& c) {
    const bool capture = !pieceAt(before, c.to().file, c.to().rank).empty();
    return std::make_tuple(capture ? 0 : 1, c.promote() ? 0 : 1, kingDistance(before, c.to().file, c.to().rank));
  };
  std::stable_sort(checks.begin(), checks.end(),
                   [&](const Move& a, const Move& b) { return temptation(a) < temptation(b); });
  int tried = 0;  // each try costs solver searches: a few are enough to find the tempting one
  for (const Move& c : checks) {
    if (tried == 3) break;
    if (c == m || (!m.isDrop() && c == withPromotion(m, true))) continue;
    // A check already refuted on an earlier page is not told again.
    const std::string notation = moveNotation(before, c, kAttacker, prevTo);
    if (told.count(notation)) continue;
    if (!analyzer.play(c)) continue;
    ++tried;
    Position after = before;
    after.apply(c);
    std::string r;
    if (!matesWithin(analyzer, pliesLeft - 1)) r = refutation(after, target(c), analyzer, pliesLeft);
    analyzer.undo();
    if (!r.empty()) {
      told.insert(notation);
      return notation + "は" + r;
    }
  }
  return "";
}

// The ply (from 0) at which the attacker drops the piece it wins by capturing on ply `capture`:
// the first later drop of that kind, when the hand held none of it before the capture and no
// other piece of the kind is won in between; -1 when it is not dropped again.
int dropOfWonPiece(const std::vector<Position>& before, const std::vector<Move>& moves, size_t capture) {
  if (capture >= moves.size() || capture % 2 != 0) return -1;
  const Move& m = moves[capture];
  const Piece won = pieceAt(before[capture], m.to().file, m.to().rank);
  if (won.empty()) return -1;
  const int kind = kindOf(won);
  if (handOf(before[capture], kAttacker, kind) != 0) return -1;
  for (size_t j = capture + 2; j < moves.size(); j += 2) {
    const Move& n = moves[j];
    if (n.isDrop() && dropKind(n) == kind) return int(j);
    if (!n.isDrop() && kindOf(pieceAt(before[j], n.to().file, n.to().rank)) == kind) return -1;
  }
  return -1;
}

// Before the call the analyzer stands before m; it is left there.
// Whether an attacker piece other than the one on `except` guards square s.
bool guardedByAnother(const Position& pos, Square s, Square except) {
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece p = pieceAt(pos, f, r);
      if (!p.empty() && sideOf(p) == kAttacker && !(Square{f, r} == except) && pos.reaches(Square{f, r}, s))
        return true;
    }
  return false;
}

// The empty squares beside the king that the piece of m alone guards after it and did not guard
// before (from its old square, or from the hand): the flights the move takes away.
std::string newlyGuarded(const Position& before, const Move& m, const Position& after) {
  const auto k = defenderKing(after);
  if (!k) return "";
  std::string names;
  int n = 0;
  for (int r = k->second - 1; r <= k->second + 1; ++r)
    for (int f = k->first + 1; f >= k->first - 1; --f) {
      if (f < 1 || f > 9 || r < 1 || r > 9 || (f == k->first && r == k->second)) continue;
      if (!pieceAt(after, f, r).empty() || !after.reaches(m.to(), Square{f, r})) continue;
      if (!m.isDrop() && before.reaches(m.from(), Square{f, r})) continue;
      if (guardedByAnother(after, Square{f, r}, m.to())) continue;
      if (n++ == 3) return "";  // more than three: a list that says nothing
      names += (names.empty() ? "" : "・") + squareName(f, r);
    }
  return names.empty() ? "" : names + "を押さえます。";
}

// After the attacker's single check m (the analyzer stands before it; it is left there): a
// defender piece that reaches the checking piece but may not take it, being pinned to its king.
std::string pinnedGuard(const Position& after, const Move& m, Analyzer& analyzer) {
  if (!analyzer.play(m)) return "";
  const std::vector<Move> legal = analyzer.legalMoves();
  analyzer.undo();
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece p = pieceAt(after, f, r);
      if (p.empty() || sideOf(p) != kDefender || kindOf(p) == 8 || !after.reaches(Square{f, r}, m.to())) continue;
      const bool takes = std::any_of(legal.begin(), legal.end(), [&](const Move& x) {
        return !x.isDrop() && x.from() == Square{f, r} && x.to() == m.to();
      });
      if (!takes) return squareName(f, r) + "の" + proseName(p) + "は釘付けで取れません。";
    }
  return "";
}

// wonDrop: the ply at which a taker won back by the next move is dropped; captureDrop: the ply at
// which the piece m captures is dropped (-1 for none).
std::string attackerSentence(const Position& before, const Move& m, const Move* reply, const Move* next, bool clears,
                             const Position& after, Analyzer& analyzer, int pliesLeft, int wonDrop, int captureDrop) {
  const Piece mover =
      m.isDrop() ? pieceOf(dropKind(m), kAttacker, false) : pieceAt(before, m.from().file, m.from().rank);
  const Piece victim = pieceAt(before, m.to().file, m.to().rank);
  const std::string name = proseName(mover);
  const bool sacrifice = reply && target(*reply) == target(m);
  std::string s;
  if (sacrifice) {
    const std::string gain = sacrificeGain(before, m, *reply, next, clears, wonDrop);
    s = name + (m.promote() ? "を成り捨て、" : "を捨て、") + gain;
  } else if (m.isDrop() && reply && isKingMove(after, *reply) &&
             pieceAt(after, reply->to().file, reply->to().rank).empty()) {
    s = name + "を打ち、玉を" + squareName(reply->to().file, reply->to().rank) + "へ追います。";
  } else if (m.isDrop()) {
    s = name + "を打って王手。";
  } else if (!victim.empty()) {
    s = proseName(victim) + "を取りながらの王手。";
  }
  if (!m.isDrop()) {
    const CheckKind c = checkKind(after, m);
    if (c == CheckKind::Double)
      s += "両王手です。";
    else if (c == CheckKind::Discovered)
      s += "開き王手です。";
  }
  if (m.isDrop() || checkKind(after, m) == CheckKind::Direct) s += pinnedGuard(after, m, analyzer);
  if (captureDrop >= 0)
    s += "取った" + kindOfPieceName(kindOf(victim)) + "は" + fullWidthNumber(captureDrop + 1) + "手目に打ちます。";
  if (!m.isDrop() && m.promote() && !sacrifice && (kindOf(mover) == 6 || kindOf(mover) == 7))
    s += std::string("成って") + kindName(kindOf(mover), true) + "を作ります。";
  if (isNonPromotion(before, m, kAttacker)) s += whyNotPromote(before, m, analyzer, pliesLeft);
  if (s.empty() && reply && isKingMove(after, *reply) && pieceAt(after, reply->to().file, reply->to().rank).empty())
    s = "玉を" + squareName(reply->to().file, reply->to().rank) + "へ追います。";
  if (s.empty() && kingDistance(after, m.to().file, m.to().rank) >= 2) s = name + "で離れて王手をかけます。";
  if (s.empty()) s = "王手を続けます。";
  if (!sacrifice) s += newlyGuarded(before, m, after);
  return s;
}

// The defender's only reply, told by what it does. kingBefore is the king's square two plies
// ago (file*10+rank).
std::string onlyReply(const Position& before, const Move& m, int kingBefore) {
  const bool capture = !pieceAt(before, m.to().file, m.to().rank).empty();
  if (!isKingMove(before, m)) return capture ? "取る一手です。" : "合駒するしかありません。";
  if (capture) return "玉で取る一手です。";
  if (target(m) == kingBefore) return "玉は元の位置へ戻るしかありません。";
  const bool edge = m.to().file == 1 || m.to().file == 9;
  if (edge && (m.to().rank == 1 || m.to().rank == 9)) return "玉は隅へ逃げるしかありません。";
  if (edge && m.from().file != m.to().file) return "玉は端へ逃げるしかありません。";
  // The defender's forward is toward rank 9.
  if (m.to().rank > m.from().rank) return "玉は上がるしかありません。";
  if (m.to().rank < m.from().rank) return "玉は引くしかありません。";
  return "玉は横へ逃げる一手です。";
}

// How far the question below is asked: its tree grows fast with the plies.
constexpr int kSpareDepth = 7;

// Attacker to move at pos (the analyzer stands there), its shortest mate `plies` long: whether
// the attacker can mate in those plies ending with an empty hand, the defender answering each
// check with every reply that resists longest (futile drops aside). Nothing beyond kSpareDepth.
std::optional<bool> canEndEmpty(Analyzer& analyzer, const Position& pos, int plies) {
  if (plies > kSpareDepth || plies < 1) return std::nullopt;
  for (const Move& c : sorted(analyzer.legalMoves())) {
    if (!analyzer.play(c)) continue;
    Position after = pos;
    after.apply(c);
    bool ok = analyzer.defenderInCheck() && matesWithin(analyzer, plies - 1);
    if (ok && plies == 1) ok = handTotal(after, kAttacker) == 0;
    if (ok && plies > 1) {
      const std::vector<Move> futile = analyzer.futileDrops();
      for (const Move& r : sorted(analyzer.legalMoves())) {
        if (!ok) break;
        if (r.isDrop() && contains(futile, r)) continue;
        if (!analyzer.play(r)) continue;
        const bool longest = plies < 5 || !matesWithin(analyzer, plies - 4);
        if (longest) {
          Position next = after;
          next.apply(r);
          const std::optional<bool> e = canEndEmpty(analyzer, next, plies - 2);
          if (!e) {
            analyzer.undo();
            analyzer.undo();
            return std::nullopt;
          }
          ok = *e;
        }
        analyzer.undo();
      }
    }
    analyzer.undo();
    if (ok) return true;
  }
  return false;
}

// One of the defender's other replies, with how it is mated.
struct OtherReply {
  Move move;
  std::string notation;
  int length = 0;            // plies from the reply until mate
  std::string mateNotation;  // the first move in code order that mates in that length
  bool spare = false;        // as long as the main reply, and every mate in that length leaves a piece in hand
};

// Defender to move at `before` (the analyzer stands there), main reply m with `left` plies
// after it: the sentences for the other replies. Every reply that is not a futile drop is
// named with its mate, or, when the page is full, said to be mated all the same.
bool defenderSentences(const Position& before, const Move& m, int left, int prevTo, int kingBefore, Analyzer& analyzer,
                       TextBuilder& t, std::string* error) {
  const std::vector<Move> futile = analyzer.futileDrops();
  std::vector<OtherReply> others;
  int futileCount = 0;
  for (const Move& a : sorted(analyzer.legalMoves())) {
    if (a == m) continue;
    if (a.isDrop() && contains(futile, a)) {
      ++futileCount;
      continue;
    }
    if (!analyzer.play(a)) continue;
    OtherReply o{a, moveNotation(before, a, kDefender, prevTo), mateLength(analyzer, left), ""};
    if (o.length > 0) {
      Position alt = before;
      alt.apply(a);
      if (auto c = firstMateMove(analyzer, o.length)) o.mateNotation = moveNotation(alt, *c, kAttacker, target(a));
      if (o.length == left) o.spare = canEndEmpty(analyzer, alt, o.length) == std::optional<bool>(false);
    }
    analyzer.undo();
    if (o.length <= 0 || o.mateNotation.empty()) {
      if (error)
        *error =
            "the defender's reply " + shogi::moveCode(a) + " is not proven to be mated within " + std::to_string(left);
      return false;
    }
    others.push_back(o);
  }
  // King steps first, then captures, then the rest; shorter mates first within each.
  auto rank = [&](const OtherReply& o) {
    return isKingMove(before, o.move) ? 0 : pieceAt(before, o.move.to().file, o.move.to().rank).empty() ? 2 : 1;
  };
  std::stable_sort(others.begin(), others.end(), [&](const OtherReply& a, const OtherReply& b) {
    return std::make_pair(rank(a), a.length) < std::make_pair(rank(b), b.length);
  });
  t.add(kBreak);
  if (others.empty()) {
    if (futileCount > 0) t.add(isInterposition(before, m) ? "ほかの合駒は無駄合いです。" : "合駒は無駄合いです。");
    t.add(onlyReply(before, m, kingBefore));
    return true;
  }
  // Replies met by the same mate are named together: "△Ａか△Ｂなら▲Ｃまで。"
  std::vector<bool> told(others.size(), false);
  bool full = false;
  for (size_t i = 0; i < others.size() && !full; ++i) {
    if (told[i]) continue;
    std::vector<size_t> group = {i};
    const bool plain = others[i].mateNotation.find("同") == std::string::npos;
    for (size_t j = i + 1; plain && j < others.size(); ++j)
      if (!told[j] && others[j].length == others[i].length && others[j].mateNotation == others[i].mateNotation &&
          others[j].spare == others[i].spare)
        group.push_back(j);
    // Drops on one square, all met alike, are one interposition to the reader.
    const Move& lead = others[i].move;
    bool oneSquare = group.size() >= 2 && lead.isDrop();
    for (size_t g : group) oneSquare = oneSquare && others[g].move.isDrop() && target(others[g].move) == target(lead);
    size_t dropsThere = 0;
    for (const OtherReply& o : others) dropsThere += o.move.isDrop() && target(o.move) == target(lead);
    std::string who;
    if (oneSquare && dropsThere == group.size()) {
      who = squareName(lead.to().file, lead.to().rank) + "の合駒";
    } else if (oneSquare) {
      std::string kinds;
      for (size_t g : group) kinds += (kinds.empty() ? "" : "・") + kindName(dropKind(others[g].move), false);
      who = "△" + squareName(lead.to().file, lead.to().rank) + "への" + kinds + "合";
    } else {
      if (group.size() > 3) group.resize(3);
      for (size_t g = 0; g < group.size(); ++g)
        who += (g == 0 ? "" : g + 1 == group.size() ? "か" : "、") + others[group[g]].notation;
    }
    const OtherReply& o = others[i];
    // A reply that lasts as long as the main one is a variation of the same length (変同).
    const std::string mark = o.length != left ? "" : o.spare ? "（変同・駒余り）" : "（変同）";
    const std::string sentence =
        o.length == 1 ? who + "なら" + o.mateNotation + "まで" + mark + "。"
                      : who + "には" + o.mateNotation + "以下" + fullWidthNumber(o.length) + "手で詰み" + mark + "。";
    if (!t.add(sentence)) {
      full = true;
      break;
    }
    for (size_t g : group) told[g] = true;
  }
  if (std::find(told.begin(), told.end(), false) != told.end()) t.add("ほかの応手も詰みます。");
  if (futileCount > 0) t.add(isInterposition(before, m) ? "ほかの合駒は無駄合いです。" : "合駒は無駄合いです。");
  return true;
}

// The first page's hint, from what the main line plays; works take turns among their hints so
// that one phrase does not open most of them.
std::string firstHint(const SourceWork& src, const Position& pos, const std::vector<Move>& moves) {
  const auto themes = lineThemes(src.start, src.lines.front());
  auto has = [&](const char* t) { return std::find(themes.begin(), themes.end(), t) != themes.end(); };
  const Move& first = moves[0];
  std::vector<std::string> hints;
  const bool firstSacrifice = moves.size() > 1 && target(moves[1]) == target(first);
  if (firstSacrifice) hints.push_back("初手は捨て駒から。");
  if (first.isDrop()) hints.push_back("初手はどこに打つかがカギ。");
  if (isNonPromotion(pos, first, kAttacker)) hints.push_back("初手は成らない手に注目。");
  bool laterSacrifice = false;
  for (size_t i = 3; i < moves.size(); i += 2) laterSacrifice |= target(moves[i]) == target(moves[i - 1]);
  bool laterNonPromotion = false;
  {
    Position q = pos;
    for (size_t i = 0; i < moves.size(); ++i) {
      if (i > 0 && i % 2 == 0) laterNonPromotion |= isNonPromotion(q, moves[i], kAttacker);
      q.apply(moves[i]);
    }
    auto k = defenderKing(q);
    if (k && (k->first == 1 || k->first == 9)) hints.push_back("玉は盤の端で詰みます。");
  }
  if (laterNonPromotion) hints.push_back("途中で成らない手が出てきます。");
  if (laterSacrifice) hints.push_back(firstSacrifice ? "捨て駒は初手だけではありません。" : "途中に捨て駒があります。");
  if (has("interposition")) hints.push_back("合駒が出てくる筋です。");
  if (has("discovered")) hints.push_back("開き王手の筋があります。");
  if (has("double")) hints.push_back("両王手の筋があります。");
  int kingMoves = 0;
  Position p = pos;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (i % 2 == 1 && isKingMove(p, moves[i])) ++kingMoves;
    p.apply(moves[i]);
  }
  if (kingMoves >= 3) hints.push_back("逃げる玉をどこで捕まえるか。");
  if (hints.empty()) hints.push_back("玉の逃げ道を先回りして塞ぎましょう。");
  return hints[size_t(std::max(0, src.id - 1)) % hints.size()];
}

// The last page's idea of the work, from the main line: the pieces given up, the king's road
// from its square at the start to where it is mated, and the mating piece. The longest form that
// fits after `text` is taken.
std::string workIdea(const std::vector<Position>& before, const std::vector<Move>& moves, const Position& end,
                     const std::string& text) {
  std::vector<std::string> given;
  for (size_t i = 1; i < moves.size(); i += 2)
    if (target(moves[i]) == target(moves[i - 1])) {
      const std::string n = proseName(pieceAt(before[i], moves[i].to().file, moves[i].to().rank));
      if (std::find(given.begin(), given.end(), n) == given.end()) given.push_back(n);
    }
  std::string gave;
  for (size_t g = 0; g < given.size() && g < 3; ++g) gave += (g ? "・" : "") + given[g];
  const auto from = defenderKing(before.front()), to = defenderKing(end);
  if (!from || !to) return "";
  const Move& last = moves.back();
  const std::string mater = proseName(pieceAt(end, last.to().file, last.to().rank));
  const std::string road = *from == *to ? "その場の玉を"
                                        : "玉を" + squareName(from->first, from->second) + "から" +
                                              squareName(to->first, to->second) + "へ導き、";
  const std::string head = std::string(kBreak) + "狙い：";
  for (const std::string& idea :
       {(gave.empty() ? "" : gave + "を捨てて") + road + mater + "で詰めます。", road + mater + "で詰めます。"})
    if (pageTextFits(text + head + idea)) return head + idea;
  return "";
}

}  // namespace

bool pageTextFits(const std::string& text) {
  if (utf8Length(text) > kMaxPageText) return false;
  // The viewer's box: kPageLineChars characters a line (one fewer where a closing mark would
  // start a line), kPageLines lines, each "\r" starting a new one.
  size_t lines = 0, start = 0;
  while (true) {
    const size_t at = text.find('\r', start);
    const size_t n = utf8Length(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    lines += std::max<size_t>(1, (n + kPageLineChars - 2) / (kPageLineChars - 1));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return lines <= kPageLines;
}

std::string handText(const Position& pos) {
  static constexpr int order[] = {6, 7, 5, 4, 3, 2, 1};
  std::string s;
  for (int k : order) {
    int n = handOf(pos, kAttacker, k);
    if (n <= 0) continue;
    s += kindOfPieceName(k);
    if (n > 1) s += kanjiNumber(n);
  }
  return s.empty() ? "持駒なし。" : "持駒は" + s + "。";
}

std::string wrongMoveHint(const SourceWork& src, const WrongMove& w, Analyzer& analyzer) {
  auto m = shogi::fromMoveCode(w.code);
  if (!m) return "その手では詰みません。";
  Position pos = withFullDefenderHand(src.start);
  const std::string wrong = moveNotation(pos, *m, kAttacker, 0);
  const std::string notInTime = wrong + "では" + fullWidthNumber(src.progressCnt) + "手で詰みません。";
  std::string why;
  if (w.refute.empty() || !analyzer.reset(pos, &why) || !analyzer.play(*m)) return notInTime;
  pos.apply(*m);
  const std::optional<Move> r = shogi::fromUsi(pos, w.refute[0]);
  if (!r || !analyzer.play(*r)) return notInTime;
  // Does the attacker mate at all after the refutation? Only then "詰みません" is true.
  const int ever = mateLength(analyzer, kFarPlies);
  if (ever < 0) return notInTime;
  const std::string reply = moveNotation(pos, *r, kDefender, target(*m));
  const Piece taken = pieceAt(pos, r->to().file, r->to().rank);
  std::string s;
  if (ever > 0)
    s = wrong + "は" + reply + "で手数が延びます。";
  else if (target(*r) == target(*m))
    s = wrong + "は" + reply + "と取られて詰みません。";
  else if (!taken.empty())
    s = wrong + "は" + reply + "と" + proseName(taken) + "を取られて詰みません。";
  else if (isKingMove(pos, *r))
    s = wrong + "は" + reply + "と逃げられて詰みません。";
  else if (isInterposition(pos, *r))
    s = wrong + "は" + reply + "と合駒されて詰みません。";
  else
    s = wrong + "は" + reply + "で詰みません。";
  if (utf8Length(s) > kMaxPageText) s = notInTime;
  return s;
}

bool buildCommentary(const SourceWork& src, const std::string& startCsv, Analyzer& analyzer,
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
    auto m = shogi::fromMoveCode(c);
    if (!m) return fail("bad move code " + c);
    moves.push_back(*m);
  }

  AppBoard codes;
  std::string why;
  if (!codes.load(startCsv, &why)) return fail(why);
  Position pos = withFullDefenderHand(src.start);
  if (!analyzer.reset(pos, &why)) return fail(why);
  const bool startsWithHand = handTotal(pos, kAttacker) > 0;
  const std::vector<bool> clears = clearingMoves(pos, moves);
  std::vector<Position> positions;  // before each ply
  {
    Position q = pos;
    for (const Move& m : moves) {
      positions.push_back(q);
      q.apply(m);
    }
  }

  {
    TextBuilder t(fullWidthNumber(plies) + "手詰。" + handText(pos));
    t.add(std::string(kBreak) + "ヒント：" + firstHint(src, pos, moves));
    pages.push_back({codes.csv(), t.text(), "00"});
  }

  int prevTo = 0, kingBefore = 0;
  std::set<std::string> toldChecks;
  for (int i = 0; i < plies; ++i) {
    const int side = i % 2 == 0 ? kAttacker : kDefender;
    const Move& m = moves[i];
    const Position before = pos;
    if (side == kAttacker) {
      auto k = defenderKing(pos);
      kingBefore = k ? k->first * 10 + k->second : 0;
    }
    const std::string notation = moveNotation(before, m, side, prevTo);
    TextBuilder t(notation);
    if (!texts) {
      // Positions and squares only.
    } else if (i == plies - 1) {
      t.add("まで" + fullWidthNumber(plies) + "手詰。");
      // The other mating last moves, each an answer line of its own.
      std::string others;
      for (size_t l = 1; l < src.lines.size(); ++l) {
        const auto& alt = src.lines[l];
        if (alt.size() != line.size() || !std::equal(line.begin(), line.end() - 1, alt.begin())) continue;
        if (auto a = shogi::fromMoveCode(alt.back()))
          others += (others.empty() ? "" : "、") + moveNotation(before, *a, kAttacker, prevTo);
      }
      if (!others.empty()) t.add(std::string(kBreak) + others + "でも詰みます。");
    } else if (side == kAttacker) {
      Position after = before;
      after.apply(m);
      const Move* next = i + 2 < plies ? &moves[i + 2] : nullptr;
      const int wonDrop = next ? dropOfWonPiece(positions, moves, size_t(i + 2)) : -1;
      t.add(std::string(kBreak) + attackerSentence(before, m, &moves[i + 1], next, clears[size_t(i)], after, analyzer,
                                                   plies - i, wonDrop, dropOfWonPiece(positions, moves, size_t(i))));
      t.add(temptingCheck(before, m, analyzer, plies - i, prevTo, toldChecks));
    } else {
      if (!defenderSentences(before, m, plies - i - 1, prevTo, kingBefore, analyzer, t, &why))
        return fail("ply " + std::to_string(i + 1) + ": " + why);
    }
    if (!analyzer.play(m)) return fail("ply " + std::to_string(i + 1) + " of the main line is not legal");
    pos.apply(m);
    if (!codes.play(line[i], side, &why)) return fail("ply " + std::to_string(i + 1) + ": " + why);
    if (i == plies - 1)
      t.add(std::string(kBreak) + (!startsWithHand || handTotal(pos, kAttacker) != 0 ? "詰みました。"
                                   : m.isDrop() ? "最後の持駒を打って詰みました。"
                                                : "持駒を使い切って詰みました。"));
    if (i == plies - 1 && texts) {
      // Mate by the convention: what the defender can still play are drops the attacker takes.
      if (!analyzer.legalMoves().empty()) t.add("合駒はどれも無駄合いです。");
      t.add(workIdea(positions, moves, pos, t.text()));
    }
    pages.push_back({codes.csv(), t.text(), std::to_string(m.to().file) + std::to_string(m.to().rank)});
    prevTo = target(m);
  }
  return true;
}

}  // namespace velmora::contentgen
