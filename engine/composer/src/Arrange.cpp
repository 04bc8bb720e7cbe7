#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "composer/Composer.h"
#include "composer/WorkFile.h"

namespace velmora::composer {

namespace fs = std::filesystem;

using shogi::Black;
using shogi::White;

namespace {

struct Candidate {
  WorkSource w;
  Position start;
  std::vector<Move> main;
  std::vector<std::string> shape;
  std::set<std::string> features, mirrored, absolute;
  double quality = 0;
  double difficulty = 0;
  std::string file;
};

bool hasTheme(const WorkSource& w, const char* t) { return w.themes.find(t) != std::string::npos; }

bool isSuffix(const std::vector<std::string>& shortV, const std::vector<std::string>& longV) {
  if (shortV.size() > longV.size()) return false;
  return std::equal(shortV.begin(), shortV.end(), longV.end() - std::ptrdiff_t(shortV.size()));
}

}  // namespace

int repeatedSteps(const std::vector<std::string>& shape) {
  int best = 1;
  for (std::size_t i = 0; i + 1 < shape.size(); i += 2) {
    int n = 1;
    // The mating move alone counts as one more step when it repeats the attacker's part.
    auto again = [&](std::size_t j) {
      return j < shape.size() && shape[j] == shape[i] && (j + 1 == shape.size() || shape[j + 1] == shape[i + 1]);
    };
    while (again(i + 2 * std::size_t(n))) ++n;
    best = std::max(best, n);
  }
  return best;
}

namespace {

// The same plies seen in the mirror: every file offset "df,dr" of a lineShape step negated.
// lineShape folds a whole line to one side, so two lines played on one side can come out
// folded differently.
std::vector<std::string> mirrored(const std::vector<std::string>& shape) {
  std::vector<std::string> out;
  for (const std::string& step : shape) {
    std::string t;
    for (std::size_t i = 0; i < step.size(); ++i) {
      // The file offset is the single digit before a comma, with its sign.
      bool offset = i + 1 < step.size() && step[i + 1] == ',';
      if (offset && step[i] != '0') {
        if (!t.empty() && t.back() == '-')
          t.pop_back();
        else
          t += '-';
      }
      t += step[i];
    }
    out.push_back(t);
  }
  return out;
}

// The same plies with every piece that moves like a gold named a gold: a promoted silver
// and a gold playing one pattern play one idea.
std::vector<std::string> goldLike(const std::vector<std::string>& shape) {
  std::vector<std::string> out;
  for (const std::string& step : shape) {
    // "side:kind" then "*" for a drop or the origin "df,dr" (df one digit, maybe signed).
    std::size_t colon = step.find(':'), arrow = step.find('>');
    std::size_t end = arrow;
    if (colon == std::string::npos || arrow == std::string::npos) {
      out.push_back(step);
      continue;
    }
    if (step[arrow - 1] == '*') {
      end = arrow - 1;
    } else {
      std::size_t comma = step.find(',', colon);
      end = comma - 1;
      if (end > colon + 1 && step[end - 1] == '-') --end;
    }
    std::string kind = step.substr(colon + 1, end - colon - 1);
    if (kind == "9" || kind == "10" || kind == "11" || kind == "12") kind = "5";
    out.push_back(step.substr(0, colon + 1) + kind + step.substr(end));
  }
  return out;
}

bool samePlayOneWay(const std::vector<std::string>& x, const std::vector<std::string>& y) {
  if (isSuffix(x, y)) return true;
  // The same opening for five plies or more reads as the same work.
  std::size_t n = std::min<std::size_t>(x.size(), 5);
  if (x.size() >= 5 && std::equal(x.begin(), x.begin() + std::ptrdiff_t(n), y.begin())) return true;
  // A run of five plies played alike (relative to the king) is the same idea twice.
  {
    std::size_t best = 0;
    std::vector<std::size_t> prev(y.size() + 1, 0), cur(y.size() + 1, 0);
    for (std::size_t i = 1; i <= x.size(); ++i) {
      for (std::size_t j = 1; j <= y.size(); ++j) {
        cur[j] = x[i - 1] == y[j - 1] ? prev[j - 1] + 1 : 0;
        best = std::max(best, cur[j]);
      }
      std::swap(prev, cur);
    }
    if (best >= 5) return true;
  }
  // The same closing: seven plies, or five in the longer works.
  for (std::size_t k : {std::size_t(7), std::size_t(5)}) {
    if (x.size() < (k == 7 ? 9u : 11u)) continue;
    std::vector<std::string> tx(x.end() - std::ptrdiff_t(k), x.end()), ty(y.end() - std::ptrdiff_t(k), y.end());
    if (tx == ty) return true;
  }
  return false;
}

}  // namespace

bool samePlay(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const auto& x = a.size() <= b.size() ? a : b;
  const auto& y = a.size() <= b.size() ? b : a;
  auto gx = goldLike(x), gy = goldLike(y);
  return samePlayOneWay(gx, gy) || samePlayOneWay(gx, mirrored(gy));
}

namespace {

bool nearDuplicate(const Candidate& a, const Candidate& b) {
  if (samePlay(a.shape, b.shape)) return true;
  // Nearly the same starting position around the king.
  std::size_t common = 0;
  for (const auto& f : a.features) common += b.features.count(f);
  std::size_t all = a.features.size() + b.features.size() - common;
  std::size_t commonM = 0;
  for (const auto& f : a.mirrored) commonM += b.features.count(f);
  std::size_t allM = a.mirrored.size() + b.features.size() - commonM;
  double sim = std::max(all ? double(common) / double(all) : 0.0, allM ? double(commonM) / double(allM) : 0.0);
  // The same pieces on the same squares read as the same diagram, wherever the king stands.
  std::size_t commonA = 0;
  for (const auto& f : a.absolute) commonA += b.absolute.count(f);
  std::size_t allA = a.absolute.size() + b.absolute.size() - commonA;
  if (allA) sim = std::max(sim, double(commonA) / double(allA));
  return sim >= 0.5;
}

// Pieces relative to the king (and the attacker's hand), for comparing positions. A feature
// only has to tell pieces and squares apart: a piece is written as type | colour << 4.
void positionFeatures(Candidate& c) {
  const Position& p = c.start;
  const Square k = p.kingSquare(White);
  for (int sign : {1, -1}) {
    std::set<std::string>& out = sign == 1 ? c.features : c.mirrored;
    for (Square s : boardSquares()) {
      const Piece x = p.pieceAt(s);
      if (x.empty() || x.type == shogi::King) continue;
      const int code = int(x.type) | int(x.color) << 4;
      char f[32];
      std::snprintf(f, sizeof f, "%d@%d,%d", code, sign * (s.file - k.file), s.rank - k.rank);
      out.insert(f);
      if (sign == 1) {
        std::snprintf(f, sizeof f, "%d:%d%d", code, s.file, s.rank);
        c.absolute.insert(f);
      }
    }
    for (PieceType t : kHandOrder)
      for (int n = 0; n < p.handCount(Black, t); ++n) {
        char f[16];
        std::snprintf(f, sizeof f, "h%d#%d", int(t), n);
        out.insert(f);
        if (sign == 1) c.absolute.insert(f);
      }
  }
}

int utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Names as a shogi player writes them in a move ("２二銀") and says them ("飛車捨て").
std::string kindName(PieceType t) {
  const char* name = shogi::japaneseName(t);
  return *name ? name : "?";
}
std::string moveName(PieceType t) { return kindName(t); }
std::string spokenName(PieceType t) {
  if (t == shogi::Rook) return "飛車";
  if (t == shogi::ProPawn) return "と金";
  return kindName(t);
}
std::string countName(std::size_t n) {
  static const char* nums[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  return n < 10 ? nums[n] : std::to_string(n);
}

bool isSlider(PieceType t) { return shogi::slides(t); }

int distance(Square a, Square b) { return std::max(std::abs(a.file - b.file), std::abs(a.rank - b.rank)); }

// The squares strictly between a and b on a rank, file or diagonal; empty when they are not aligned.
std::vector<Square> between(Square a, Square b) {
  std::vector<Square> out;
  int df = b.file - a.file, dr = b.rank - a.rank;
  if (df && dr && std::abs(df) != std::abs(dr)) return out;
  int n = std::max(std::abs(df), std::abs(dr));
  int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int i = 1; i < n; ++i) out.push_back({a.file + i * sf, a.rank + i * sr});
  return out;
}

// The squares of the pieces giving check, the defender to move.
std::vector<Square> checkingSquares(const Position& p) {
  int chk[10];
  const int n = p.checkers(chk, 10);
  std::vector<Square> out;
  for (int i = 0; i < n; ++i) out.push_back({shogi::fileOf(chk[i]), shogi::rankOf(chk[i])});
  return out;
}

// Kinds in the order ties between them are settled: the kind digits, unpromoted first.
constexpr PieceType kKindOrder[] = {shogi::Pawn,      shogi::Lance,     shogi::Knight, shogi::Silver,  shogi::Gold,
                                    shogi::Rook,      shogi::Bishop,    shogi::King,   shogi::ProPawn, shogi::ProLance,
                                    shogi::ProKnight, shogi::ProSilver, shogi::Dragon, shogi::Horse};

struct Sacrifice {
  PieceType kind = shogi::NoPieceType;  // as it stood when taken
  Square square;
  int ply = 0;  // the attacker's move that offered it
  bool dropped = false;
  bool byKing = false;
  bool blocksFlight = false;  // the taker now stands next to its own king
  bool focal = false;         // two defender pieces besides the king could take it
  bool clears = false;        // it left a square that a later attacker move uses
  bool kingHead = false;      // offered right in front of the king
};

// What happens along a main line, as a player would tell it.
struct LineStory {
  std::vector<Sacrifice> sacs;
  PieceType nonPromoKind = shogi::NoPieceType;
  Square nonPromoSq;
  PieceType discoveredKind = shogi::NoPieceType;
  int doubleCheckPly = -1;
  PieceType distantKind = shogi::NoPieceType;
  PieceType pinnedKind = shogi::NoPieceType;       // a defender piece that could take the checker but is pinned
  PieceType middleInterpose = shogi::NoPieceType;  // a drop interposition away from the king
  PieceType interposeKind = shogi::NoPieceType;
  bool takesInterposition = false;
  PieceType retreatKind = shogi::NoPieceType;  // a long-range piece drawn back with check
  int kingMoves = 0;
  Square kingStart, kingEnd;
  PieceType firstKind = shogi::NoPieceType;
  PieceType chaseKind = shogi::NoPieceType;  // the kind that moves most often, when it moves three times or more
  PieceType mateKind = shogi::NoPieceType;   // after any promotion
  bool mateDrop = false, matePromo = false, matePawnPush = false, mateDiscovered = false, mateDouble = false;
  Square mateSq;
  int mateDf = 0, mateDr = 0;  // the mating piece relative to the king
};

LineStory tell(const Position& start, const std::vector<Move>& line) {
  LineStory st;
  Position p = start;
  st.kingStart = p.kingSquare(White);
  std::vector<std::pair<Square, int>> vacated;  // square an attacker piece left, ply
  std::vector<Square> checkers;
  std::array<int, shogi::kPieceTypeCount> movesByKind{};
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move m = line[i];
    const Square ksq = p.kingSquare(White);
    bool last = i + 1 == line.size();
    if (i % 2 == 0) {
      PieceType k = m.isDrop() ? m.dropped() : p.pieceAt(m.from()).type;
      if (i == 0) st.firstKind = k;
      if (!m.promote() && p.mayPromote(m) && !st.nonPromoKind) {
        st.nonPromoKind = k;
        st.nonPromoSq = m.to();
      }
      if (m.isDrop() && (k == shogi::Rook || k == shogi::Bishop || k == shogi::Lance) && distance(m.to(), ksq) >= 3) {
        bool open = true;
        for (Square b : between(m.to(), ksq)) open &= p.pieceAt(b).empty();
        if (open && !between(m.to(), ksq).empty() && !st.distantKind) st.distantKind = k;
      }
      const Square from = m.from();
      std::vector<Move> ev;  // the defender's replies to m
      repliesTo(p, m, ev);
      p.apply(m);
      const Square king = p.kingSquare(White);
      PieceType nk = p.pieceAt(m.to()).type;
      if (!m.isDrop()) ++movesByKind[std::size_t(nk)];
      checkers = checkingSquares(p);
      bool movedChecks = std::find(checkers.begin(), checkers.end(), m.to()) != checkers.end();
      if (!m.isDrop()) {
        vacated.push_back({from, int(i)});
        if (!movedChecks && !st.discoveredKind) st.discoveredKind = k;
        if (isSlider(nk) && movedChecks && m.to().rank > from.rank && !st.retreatKind) st.retreatKind = nk;
      }
      if (checkers.size() >= 2 && st.doubleCheckPly < 0) st.doubleCheckPly = int(i);
      // A square an earlier sacrificed piece left, that a long-range piece now moves or checks
      // through: that piece was in the way.
      for (auto& [s, ply] : vacated) {
        if (ply == int(i)) continue;
        bool through = false;
        if (!m.isDrop() && isSlider(k))
          for (Square b : between(from, m.to())) through |= b == s;
        for (Square c : checkers)
          if (isSlider(p.pieceAt(c).type))
            for (Square b : between(c, king)) through |= b == s;
        if (!through) continue;
        for (auto& sac : st.sacs)
          if (sac.ply == ply) sac.clears = true;
      }
      // Only a single check by the moved piece makes a refused capture a pin.
      if (!last && checkers.size() == 1 && movedChecks) {
        for (Square s : boardSquares()) {
          if (st.pinnedKind) break;
          const Piece c = p.pieceAt(s);
          if (c.empty() || c.color != White || c.type == shogi::King) continue;
          if (!p.reaches(s, c, m.to())) continue;
          bool legal = false;
          for (const Move& e : ev) legal |= !e.isDrop() && e.from() == s && e.to() == m.to();
          if (!legal) st.pinnedKind = c.type;
        }
      }
      if (last) {
        st.mateKind = nk;
        st.mateDrop = m.isDrop();
        st.matePromo = m.promote();
        st.matePawnPush = !m.isDrop() && k == shogi::Pawn;
        st.mateDiscovered = !m.isDrop() && !movedChecks;
        st.mateDouble = checkers.size() >= 2;
        st.mateSq = m.to();
        st.mateDf = m.to().file - king.file;
        st.mateDr = m.to().rank - king.rank;
      }
    } else {
      const Square ksqBefore = ksq;
      const Piece taken = p.pieceAt(m.to());
      // A piece given up: the one the attacker has just moved, taken at once where it went.
      if (!taken.empty() && line[i - 1].to() == m.to()) {
        Sacrifice sac;
        sac.kind = taken.type;
        sac.square = m.to();
        sac.ply = int(i) - 1;
        sac.dropped = line[i - 1].isDrop();
        sac.byKing = m.from() == ksqBefore;
        sac.blocksFlight = !sac.byKing && distance(m.from(), ksqBefore) >= 2 && distance(m.to(), ksqBefore) == 1;
        sac.kingHead = m.to().file == ksqBefore.file && m.to().rank == ksqBefore.rank + 1;
        int takers = 0;
        for (Square s : boardSquares()) {
          const Piece c = p.pieceAt(s);
          if (!c.empty() && c.color == White && c.type != shogi::King && p.reaches(s, c, m.to())) ++takers;
        }
        sac.focal = takers >= 2;
        st.sacs.push_back(sac);
      } else if (m.isDrop()) {
        st.interposeKind = m.dropped();
        if (distance(m.to(), ksqBefore) >= 2 && !st.middleInterpose) st.middleInterpose = m.dropped();
        if (i + 1 < line.size() && line[i + 1].to() == m.to()) st.takesInterposition = true;
      }
      if (m.from() == ksqBefore) ++st.kingMoves;
      p.apply(m);
    }
  }
  st.kingEnd = p.kingSquare(White);
  for (PieceType k : kKindOrder)
    if (movesByKind[std::size_t(k)] >= 3 &&
        (!st.chaseKind || movesByKind[std::size_t(k)] > movesByKind[std::size_t(st.chaseKind)]))
      st.chaseKind = k;
  return st;
}

// What the player sees before the first move: where the king stands, how many pieces guard it,
// what the attacker has on the board and in hand. The only ideas a title may name.
std::vector<TitleIdea> startIdeas(const Position& start) {
  std::vector<TitleIdea> out;
  auto add = [&](const std::string& theme, const std::string& text) { out.push_back({theme, text}); };
  const Square k = start.kingSquare(White);
  const bool edge = k.file == 1 || k.file == 9, corner = edge && (k.rank == 1 || k.rank == 9);
  std::vector<std::string> places;
  if (corner)
    places.push_back("隅の玉");
  else if (edge)
    places.push_back("端の玉");
  if (k.rank >= 4 && k.rank <= 6) places.push_back("中段玉");
  if (!edge) places.push_back(k.file <= 3 ? "右辺の玉" : k.file >= 7 ? "左辺の玉" : "中央の玉");
  if (k.rank <= 3) places.push_back(countName(std::size_t(k.rank)) + "段目の玉");
  int guards = 0, attackers = 0;
  std::vector<PieceType> board;  // the attacker's kinds on the board, strongest first
  for (Square s : boardSquares()) {
    const Piece x = start.pieceAt(s);
    if (x.empty() || x.type == shogi::King) continue;
    if (x.color == White) {
      ++guards;
      continue;
    }
    ++attackers;
    if (std::find(board.begin(), board.end(), x.type) == board.end()) board.push_back(x.type);
  }
  auto strength = [](PieceType t) {
    static constexpr PieceType order[] = {shogi::Dragon, shogi::Horse,     shogi::Rook,   shogi::Bishop,
                                          shogi::Gold,   shogi::ProSilver, shogi::Silver, shogi::ProKnight,
                                          shogi::Knight, shogi::ProLance,  shogi::Lance,  shogi::ProPawn,
                                          shogi::Pawn};
    return int(std::find(std::begin(order), std::end(order), t) - std::begin(order));
  };
  std::sort(board.begin(), board.end(), [&](PieceType a, PieceType b) { return strength(a) < strength(b); });
  std::string hand;
  int inHand = 0;
  for (PieceType t : {shogi::Rook, shogi::Bishop, shogi::Gold, shogi::Silver, shogi::Knight, shogi::Lance, shogi::Pawn})
    if (int n = start.handCount(Black, t); n > 0) {
      hand += kindName(t) + (n > 1 ? countName(std::size_t(n)) : "");
      inHand += n;
    }
  std::vector<std::string> material;
  if (inHand == 0) {
    material.push_back("持駒なし");
  } else {
    material.push_back("持駒は" + hand);
    material.push_back("持駒" + countName(std::size_t(inHand)) + "枚");
  }
  if (!board.empty()) {
    std::string on = spokenName(board[0]);
    if (board.size() >= 2) on += "・" + spokenName(board[1]);
    material.push_back("盤上に" + on);
  }
  material.push_back("攻め駒" + countName(std::size_t(attackers + inHand)) + "枚");
  const std::string guard = guards == 0 ? "守り駒なし" : "守り駒" + countName(std::size_t(guards)) + "枚";
  if (guards == 0) add("guard", "裸の玉");
  for (const auto& m : material) add("material", m);
  add("guard", guard);
  for (const auto& p : places) add("place", p);
  for (const auto& p : places)
    for (const auto& m : material) add("view", p + "、" + m);
  for (const auto& m : material) add("view", m + "、" + guard);
  for (const auto& p : places) add("view", p + "、" + guard);
  return out;
}

}  // namespace

std::vector<TitleIdea> titleIdeas(const Position& start, const std::vector<Move>& line) {
  std::vector<TitleIdea> out;
  if (line.empty()) return out;
  LineStory st = tell(start, line);
  auto add = [&](const std::string& theme, const std::string& text) { out.push_back({theme, text}); };
  // The mate itself, when it has a name.
  std::string mate;
  {
    PieceType k = st.mateKind;
    int df = st.mateDf, dr = st.mateDr;
    if (st.mateDouble)
      mate = "両王手";
    else if (st.mateDiscovered)
      mate = "開き王手";
    else if (k == shogi::Gold && df == 0 && dr == 1)
      mate = "頭金";
    else if (k == shogi::Gold && df == 0 && dr == -1)
      mate = "尻金";
    else if (k == shogi::Gold && std::abs(df) == 1 && dr == 0)
      mate = "腹金";
    else if (k == shogi::Dragon && ((df == 0 && std::abs(dr) == 2) || (dr == 0 && std::abs(df) == 2)))
      mate = "一間龍";
  }
  std::size_t nsac = st.sacs.size();
  // The longest run of sacrifices on consecutive attacker moves, and where it starts.
  std::size_t run = nsac ? 1 : 0, best = run, bestAt = 0;
  for (std::size_t k = 1; k < nsac; ++k) {
    run = st.sacs[k].ply == st.sacs[k - 1].ply + 2 ? run + 1 : 1;
    if (run > best) best = run, bestAt = k + 1 - run;
  }
  // The rarest ideas first.
  if (st.doubleCheckPly >= 0 && !st.mateDouble) add("double", "両王手の妙");
  for (const auto& sac : st.sacs)
    if (sac.clears) {
      add("clear", spokenName(sac.kind) + "の邪魔駒消去");
      add("clear", "邪魔駒の" + spokenName(sac.kind) + "を捨てる");
      break;
    }
  if (st.distantKind) {
    add("distant", moveName(st.distantKind) + "の遠打ち");
    add("distant", "遠打ちの" + spokenName(st.distantKind));
  }
  if (st.nonPromoKind) {
    add("nonpromo", moveName(st.nonPromoKind) + "不成の妙");
    add("nonpromo", "成らずの" + spokenName(st.nonPromoKind));
  }
  if (st.middleInterpose) {
    add("middle", moveName(st.middleInterpose) + "の中合い");
    add("middle", "中合いを読む");
  }
  for (const auto& sac : st.sacs)
    if (sac.focal) {
      add("focal", "焦点の" + spokenName(sac.kind));
      break;
    }
  if (st.pinnedKind) {
    add("pin", kindName(st.pinnedKind) + "を釘付けにして");
    add("pin", "ピンを生かして");
  }
  for (const auto& sac : st.sacs)
    if (sac.blocksFlight) {
      add("block", spokenName(sac.kind) + "捨てで退路封鎖");
      add("block", "玉の退路を塞ぐ" + moveName(sac.kind));
      break;
    }
  if (st.discoveredKind && !st.mateDiscovered) {
    add("discovered", moveName(st.discoveredKind) + "の開き王手");
    add("discovered", "開き王手の筋");
  }
  if (mate == "両王手" || mate == "開き王手") add("mate-" + mate, mate + "で決める");
  // Several pieces given away.
  if (best >= 3) add("many", "捨て駒" + countName(best) + "連発");
  if (nsac >= 3) add("many", countName(nsac) + "度の捨て駒");
  bool majors = false;
  {
    bool rook = false, bishop = false;
    for (const auto& sac : st.sacs) {
      rook |= shogi::unpromoted(sac.kind) == shogi::Rook;
      bishop |= shogi::unpromoted(sac.kind) == shogi::Bishop;
    }
    majors = rook && bishop;
    if (majors) add("majors", "大駒二枚を捨てて");
  }
  if (best >= 2 && st.sacs[bestAt].kind != st.sacs[bestAt + 1].kind) {
    PieceType a = st.sacs[bestAt].kind, b = st.sacs[bestAt + 1].kind;
    std::string pair = (a == shogi::Gold && b == shogi::Silver) || (a == shogi::Silver && b == shogi::Gold)
                           ? std::string("金銀")
                           : moveName(a) + "と" + moveName(b);
    add("pair", pair + "の連続捨て");
  }
  if (nsac >= 2 && st.sacs[0].kind != st.sacs[1].kind && !mate.empty()) {
    PieceType a = st.sacs[0].kind, b = st.sacs[1].kind;
    std::string pair = (a == shogi::Gold && b == shogi::Silver) || (a == shogi::Silver && b == shogi::Gold)
                           ? std::string("金銀")
                           : moveName(a) + "と" + moveName(b);
    add("pair", pair + "を捨てて" + mate);
  }
  // One sacrifice, told by where it falls.
  for (const auto& sac : st.sacs) {
    std::string x = spokenName(sac.kind);
    if (sac.kingHead) add("head", "玉頭への" + x + "捨て");
    if (!mate.empty() && mate != "両王手" && mate != "開き王手") add("sac-mate", x + "捨てから" + mate);
    // Every "...の捨て駒" shares one theme, so that the phrase does not name half the works.
    if (sac.dropped) add("sac-piece", x + "打ちの捨て駒");
    add("sac-piece", x + "の捨て駒");
  }
  if (st.interposeKind && st.takesInterposition) add("interpose", moveName(st.interposeKind) + "合を取って");
  if (st.retreatKind) add("retreat", moveName(st.retreatKind) + "を引く好手");
  // The king's journey.
  int r0 = st.kingStart.rank, r1 = st.kingEnd.rank, f1 = st.kingEnd.file;
  if (r0 >= 4 && r0 <= 6) add("king", "中段玉を仕留める");
  if (r1 >= r0 + 2) add("king", "玉を引きずり出す");
  if (r1 <= r0 - 2) add("king", "玉を下段へ落とす");
  if ((f1 == 1 || f1 == 9) && (r1 == 1 || r1 == 9) && st.kingEnd != st.kingStart) add("king", "玉を隅へ追い込む");
  if ((f1 == 1 || f1 == 9) && std::abs(st.kingStart.file - f1) >= 3) add("king", "玉を端へ追い詰める");
  if (st.kingMoves >= 4) {
    add("chase", "逃げる玉を追って");
    if (st.chaseKind) add("chase", spokenName(st.chaseKind) + "で玉を追う");
  }
  // The mate and the first move.
  if (!mate.empty() && mate != "両王手" && mate != "開き王手") {
    add("mate-" + mate, mate + "で詰み");
    add("mate-" + mate, "最後は" + mate);
  }
  if (st.matePawnPush) add("mate-push", "最後は突き歩詰め");
  if (st.matePromo) add("mate-promo", "最後は成って詰み");
  if (st.mateDrop) add("mate-drop", "最後は打って詰み");
  // The position and the length.
  {
    int f0 = st.kingStart.file;
    bool corner = (f0 == 1 || f0 == 9) && (r0 == 1 || r0 == 9);
    if (corner)
      add("start", "隅の玉を攻める");
    else if (f0 == 1 || f0 == 9)
      add("start", "端玉を仕留める");
    if (handTotal(start, Black) == 0) {
      add("hand", "盤上の駒だけで");
      add("hand", "持駒なしの攻め");
    } else if (handTotal(start, Black) >= 3) {
      add("hand", "持駒を使い切る");
    }
    const std::size_t n = line.size();
    const std::string plies =
        (n >= 20 ? countName(n / 10) : "") + (n >= 10 ? "十" : "") + (n % 10 ? countName(n % 10) : "");
    static const char* const shortOnes[] = {"の小品", "の寄せ", "の腕試し", "の手筋"};
    static const char* const middleOnes[] = {"の中編", "の追撃", "の寄せ"};
    static const char* const longOnes[] = {"の長編", "の大作"};
    if (n >= 15)
      for (const char* x : longOnes) add("length", plies + "手" + x);
    else if (n >= 11)
      for (const char* x : middleOnes) add("length", plies + "手" + x);
    else
      for (const char* x : shortOnes) add("length", plies + "手" + x);
    // The pieces the attacker has to work with.
    int pieces = handTotal(start, Black);
    for (Square s2 : boardSquares()) pieces += !start.pieceAt(s2).empty() && start.pieceAt(s2).color == Black;
    if (pieces <= 4) add("pieces", "攻め駒" + countName(std::size_t(pieces)) + "枚");
  }
  // Where the king is caught, and by what.
  {
    int f2 = st.kingEnd.file, r2 = st.kingEnd.rank;
    if (st.kingEnd != st.kingStart) {
      if ((f2 == 1 || f2 == 9) && (r2 == 1 || r2 == 9))
        add("caught", "玉を隅で捕らえる");
      else if (f2 == 1 || f2 == 9)
        add("caught", "玉を端で捕らえる");
      else if (r2 >= 4)
        add("caught", "玉を上部で捕らえる");
    }
    if (isSlider(st.mateKind) && st.mateKind != shogi::Lance) add("caught", "大駒で仕留める");
  }
  {
    bool dragon = false, horse = false;
    Position q = start;
    for (std::size_t i = 0; i < line.size(); ++i) {
      q.apply(line[i]);
      for (Square s2 : boardSquares()) {
        const Piece x = q.pieceAt(s2);
        if (!x.empty() && x.color == Black) {
          dragon |= x.type == shogi::Dragon;
          horse |= x.type == shogi::Horse;
        }
      }
    }
    if (dragon && horse) add("majors", "龍と馬の共演");
    if (st.interposeKind) add("interpose", "合駒を読む");
  }
  add("last", spokenName(st.mateKind) + "で仕留める");
  add("last", "最後は" + spokenName(st.mateKind));
  for (auto& t : startIdeas(start)) out.push_back(std::move(t));
  std::vector<TitleIdea> fit;
  for (auto& t : out) {
    int n = utf8Length(t.text);
    if (n >= 3 && n <= 15) fit.push_back(t);
  }
  return fit;
}

std::vector<TitleIdea> fairTitleIdeas(const Position& start, const std::vector<Move>& line) {
  std::vector<TitleIdea> out;
  for (auto& t : titleIdeas(start, line))
    if (titleGivesAway(start, line, t.text).empty()) out.push_back(t);
  return out;
}

const std::vector<RefusedTitleWord>& refusedTitleWords() {
  static const std::vector<RefusedTitleWord> words = {
      // what a move of the solution does
      {"move", "打"},
      {"move", "成"},
      {"move", "取"},
      {"move", "引く"},
      {"move", "追"},
      {"move", "呼"},
      {"move", "寄せ"},
      {"move", "好手"},
      {"move", "へ"},
      {"move", "引きずり"},
      {"move", "落と"},
      // the tactics it plays
      {"tactic", "捨"},
      {"tactic", "王手"},
      {"tactic", "邪魔駒"},
      {"tactic", "中合"},
      {"tactic", "合駒"},
      {"tactic", "焦点"},
      {"tactic", "釘付"},
      {"tactic", "ピン"},
      {"tactic", "退路"},
      {"tactic", "連発"},
      {"tactic", "連続"},
      {"tactic", "妙"},
      {"tactic", "筋"},
      {"tactic", "使い切"},
      // the picture it ends in
      {"mate", "頭金"},
      {"mate", "腹金"},
      {"mate", "尻金"},
      {"mate", "一間龍"},
      {"mate", "詰"},
      {"mate", "最後"},
      {"mate", "仕留"},
      {"mate", "捕らえ"},
      {"mate", "で決める"},
  };
  return words;
}

std::string titleGivesAway(const Position& start, const std::vector<Move>& line, const std::string& title) {
  if (line.empty()) return "";
  auto has = [&](const std::string& part) { return title.find(part) != std::string::npos; };
  // Pieces are read first, longest names first, so that the "成" of 成銀 and the "金" of と金
  // read as the pieces they are. A piece named with what it does ("龍で", "馬を") is its role in
  // the solution, and a piece the attacker does not have at the start is one the solution makes
  // or wins.
  static const std::pair<PieceType, const char*> pieceNames[] = {
      {shogi::ProPawn, "と金"}, {shogi::ProLance, "成香"}, {shogi::ProKnight, "成桂"}, {shogi::ProSilver, "成銀"},
      {shogi::Rook, "飛車"},    {shogi::Dragon, "龍"},     {shogi::Dragon, "竜"},      {shogi::Horse, "馬"},
      {shogi::Rook, "飛"},      {shogi::Bishop, "角"},     {shogi::Gold, "金"},        {shogi::Silver, "銀"},
      {shogi::Knight, "桂"},    {shogi::Lance, "香"},      {shogi::Pawn, "歩"}};
  std::string rest = title;
  for (const auto& [kind, name] : pieceNames) {
    const std::string n = name;
    for (std::size_t at; (at = rest.find(n)) != std::string::npos;) {
      const std::string after = rest.substr(at + n.size(), 3);
      if (after == "で" || after == "を") return "names a piece's role in the solution";
      bool present = shogi::unpromoted(kind) == kind && start.handCount(Black, kind) > 0;
      for (Square s : boardSquares()) present |= !start.pieceAt(s).empty() && start.pieceAt(s).type == kind;
      if (!present) return "names a piece the start does not show";
      rest.replace(at, n.size(), "＊");
    }
  }
  for (const auto& w : refusedTitleWords())
    if ((std::string(w.word) == "成" ? rest : title).find(w.word) != std::string::npos)
      return std::string("names a ") + w.kind + " of the solution: " + w.word;
  // The length is on the board screen already; a title that is only a length says nothing.
  static const char* digits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  for (const char* d : digits)
    if (has(std::string(d) + "手")) return "names the length";
  if (has("大駒")) return "names a piece's role in the solution";
  static const char* files[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
  static const char* ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (const char* f : files)
    for (const char* r : ranks)
      if (has(std::string(f) + r)) return "names a square";
  if (has("初手")) return "names the first move";
  const Move m = line.front();
  const PieceType kind = m.isDrop() ? m.dropped() : start.pieceAt(m.from()).type;
  const PieceType after = m.promote() ? shogi::promoted(kind) : kind;
  for (PieceType k : {kind, after}) {
    if (has(kindName(k)) || has(spokenName(k))) return "names the first move's piece";
    if (k == shogi::Dragon && has("竜")) return "names the first move's piece";
  }
  if (m.isDrop() && has("打")) return "says the first move is a drop";
  if (m.promote() && has("成")) return "says the first move promotes";
  if (!m.promote() && start.mayPromote(m) && (has("不成") || has("成らず")))
    return "says the first move does not promote";
  if (line.size() > 1 && line[1].to() == m.to() && has("捨て")) return "says the first move is a sacrifice";
  if (!start.pieceAt(m.to()).empty() && has("取")) return "says the first move captures";
  Position p = start;
  p.apply(m);
  const std::vector<Square> checking = checkingSquares(p);
  const std::size_t checkers = checking.size();
  const bool moved = std::find(checking.begin(), checking.end(), m.to()) != checking.end();
  if (checkers >= 2 && has("両王手")) return "says the first move is a double check";
  if (!moved && has("開き王手")) return "says the first move is a discovered check";
  return "";
}

// Titles for the chosen works: each its own, and no theme used more than a few times while
// another idea of the work is free. Works with fewer ideas choose first.
std::vector<std::string> chooseTitles(const std::vector<std::vector<TitleIdea>>& ideas) {
  std::vector<std::string> out(ideas.size());
  std::vector<std::size_t> order(ideas.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ideas[a].size() < ideas[b].size(); });
  std::set<std::string> used;
  std::map<std::string, int> themeUse;
  // Titles that name a sacrifice, of whatever theme, are capped together: most works give a
  // piece away somewhere, and a list of fifty "...捨て" says little.
  int sacrificeTitles = 0;
  auto namesSacrifice = [](const TitleIdea& t) { return t.text.find("捨") != std::string::npos; };
  // The mating piece and the length say little: they name a work only when all else is taken.
  auto weak = [](const TitleIdea& t) { return t.theme == "last" || t.theme == "length"; };
  for (int cap : {3, 6, 1 << 20})
    for (std::size_t i : order) {
      if (!out[i].empty()) continue;
      const int sacrificeCap = cap == 3 ? 8 : cap == 6 ? 12 : 1 << 20;
      for (const auto& t : ideas[i]) {
        if (used.count(t.text) || themeUse[t.theme] >= cap || (cap < (1 << 20) && weak(t))) continue;
        if (namesSacrifice(t) && sacrificeTitles >= sacrificeCap) continue;
        out[i] = t.text;
        used.insert(t.text);
        themeUse[t.theme]++;
        sacrificeTitles += namesSacrifice(t);
        break;
      }
    }
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i].empty()) {
      // Every idea of this work is taken: number the first one.
      std::string base = ideas[i].empty() ? std::string("作品") : ideas[i][0].text;
      for (std::size_t n = 2; out[i].empty() && n <= 9; ++n) {
        std::string t = base + "・" + countName(n);
        if (!used.count(t) && utf8Length(t) <= 15) out[i] = t;
      }
      if (out[i].empty()) out[i] = "作品" + std::to_string(i + 1);
      used.insert(out[i]);
    }
  return out;
}

int arrange(const ArrangeOptions& opt) {
  std::vector<Candidate> all;
  std::vector<fs::path> files;
  {
    std::string dirs = opt.poolDir + ":";
    for (std::size_t a = 0, b; (b = dirs.find(':', a)) != std::string::npos; a = b + 1) {
      std::string d = dirs.substr(a, b - a);
      if (d.empty() || !fs::exists(d)) continue;
      for (auto& ent : fs::directory_iterator(d)) files.push_back(ent.path());
    }
    std::sort(files.begin(), files.end());
  }
  for (const fs::path& path : files) {
    if (path.extension() != ".work") continue;
    Candidate c;
    std::string text;
    if (!readFile(path.string(), text) || !parseWork(text, c.w)) continue;
    std::optional<Position> start = shogi::fromSfen(c.w.sfen, nullptr);
    if (!start || !parseLine(*start, c.w.lines[0], c.main)) continue;
    c.start = *start;
    if (c.w.progressCnt < 5 || c.w.progressCnt > 25 || c.w.lines.size() > 7) continue;
    c.shape = lineShape(c.start, c.main);
    // The king walked along by one step played over and over is length without an idea.
    int repeats = repeatedSteps(c.shape);
    if (repeats >= 3) continue;
    positionFeatures(c);
    c.file = path.filename().string();
    double q = 0;
    if (hasTheme(c.w, "sacrifice")) q += 3;
    if (hasTheme(c.w, "non-promotion")) q += 3;
    if (hasTheme(c.w, "discovered")) q += 1.5;
    if (hasTheme(c.w, "interposition")) q += 2;
    if (hasTheme(c.w, "king-chase")) q += 1;
    q -= 0.4 * pieceCount(c.start);
    q -= 1.0 * double(c.w.lines.size() - 1);
    if (!c.start.pieceAt(c.main.front().to()).empty()) q -= 1.5;  // a first move that captures is too easy to find
    if (!c.w.wrong.empty()) q += 0.5;
    if (repeats == 2) q -= 2;
    c.quality = q;
    c.difficulty = c.w.progressCnt + 0.7 * std::log10(double(std::max<std::uint64_t>(c.w.nodes, 10)));
    all.push_back(std::move(c));
  }
  // Longest first within the long bucket; best quality first elsewhere.
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    if (a.w.progressCnt != b.w.progressCnt) return a.w.progressCnt > b.w.progressCnt;
    return a.quality > b.quality;
  });
  // Targets per length: 5, 7, 9, 11 and the long ones (13+).
  std::map<int, int> target = {{5, 12}, {7, 10}, {9, 8}, {11, 8}, {13, 12}};
  auto bucket = [](int L) { return L >= 13 ? 13 : L; };
  std::vector<Candidate*> chosen;
  auto take = [&](int b, int want) {
    int got = 0;
    for (auto& c : all) {
      if (got >= want || int(chosen.size()) >= opt.total) break;
      if (bucket(c.w.progressCnt) != b) continue;
      if (std::find(chosen.begin(), chosen.end(), &c) != chosen.end()) continue;
      bool dup = false;
      for (auto* o : chosen) dup |= nearDuplicate(*o, c);
      if (dup) continue;
      chosen.push_back(&c);
      ++got;
    }
    return got;
  };
  int shortfall = 0;
  for (int b : {13, 11, 9, 7, 5}) {
    int got = take(b, target[b] + shortfall);
    shortfall = target[b] + shortfall - got;
  }
  // Fill any gap from whatever is left, longest first.
  for (int b : {13, 11, 9, 7, 5})
    if (int(chosen.size()) < opt.total) take(b, opt.total - int(chosen.size()));
  std::stable_sort(chosen.begin(), chosen.end(), [](const Candidate* a, const Candidate* b) {
    if (a->w.progressCnt != b->w.progressCnt) return a->w.progressCnt < b->w.progressCnt;
    return a->difficulty < b->difficulty;
  });
  // Level: the measured difficulty (length, then solver effort) spread over 1 to 10.
  double lo = 1e9, hi = -1e9;
  for (auto* c : chosen) lo = std::min(lo, c->difficulty), hi = std::max(hi, c->difficulty);
  fs::create_directories(opt.worksDir);
  std::vector<std::vector<TitleIdea>> ideas;
  for (auto* c : chosen) ideas.push_back(fairTitleIdeas(c->start, c->main));
  std::vector<std::string> names = chooseTitles(ideas);
  int level = 1;
  int id = 0;
  for (auto* c : chosen) {
    ++id;
    WorkSource w = c->w;
    w.id = id;
    w.title = names[std::size_t(id - 1)];
    int l = hi > lo ? 1 + int(std::lround(9.0 * (c->difficulty - lo) / (hi - lo))) : 1;
    level = std::max(level, std::clamp(l, 1, 10));
    w.level = level;
    w.seed += " (" + c->file + ")";
    char name[32];
    std::snprintf(name, sizeof name, "w%02d.work", id);
    writeFileAtomic((fs::path(opt.worksDir) / name).string(), formatWork(w));
  }
  for (int i = id + 1; i <= 99; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "w%02d.work", i);
    fs::remove(fs::path(opt.worksDir) / name);
  }
  return id;
}

int refreshWorks(const std::string& worksDir, int threads) {
  struct Job {
    fs::path path;
    WorkSource old, fresh;
    Position start;
    std::vector<Move> main;
    std::string problem;
  };
  std::vector<Job> jobs;
  for (int id = 1; id <= 99; ++id) {
    char name[32];
    std::snprintf(name, sizeof name, "w%02d.work", id);
    fs::path path = fs::path(worksDir) / name;
    if (!fs::exists(path)) break;
    Job j;
    j.path = path;
    std::string text, why;
    std::optional<Position> start;
    if (readFile(path.string(), text) && parseWork(text, j.old, &why)) start = shogi::fromSfen(j.old.sfen, &why);
    if (!start) {
      std::fprintf(stderr, "%s: cannot read: %s\n", path.string().c_str(), why.c_str());
      return -1;
    }
    j.start = *start;
    jobs.push_back(std::move(j));
  }
  if (jobs.empty()) return -1;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      Job& j = jobs[i];
      CheckOptions o;
      const Verdict v = check(j.start, o);
      if (!v.accepted) {
        j.problem = std::string(rejectName(v.reject)) + (v.reasons.empty() ? "" : ": " + v.reasons.front());
        continue;
      }
      if (v.length != j.old.progressCnt || lineUsi(v.lines.front()) != j.old.lines.front()) {
        j.problem = "the main line would change to " + lineUsi(v.lines.front());
        continue;
      }
      j.main = v.lines.front();
      j.fresh = fromVerdict(j.start, v, j.old.seed);
      j.fresh.id = j.old.id;
      j.fresh.level = j.old.level;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  bool ok = true;
  for (const Job& j : jobs)
    if (!j.problem.empty()) {
      std::fprintf(stderr, "%s: %s\n", j.path.filename().string().c_str(), j.problem.c_str());
      ok = false;
    }
  if (!ok) return -1;
  std::vector<std::vector<TitleIdea>> ideas;
  for (const Job& j : jobs) ideas.push_back(fairTitleIdeas(j.start, j.main));
  const std::vector<std::string> names = chooseTitles(ideas);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    jobs[i].fresh.title = names[i];
    if (!writeFileAtomic(jobs[i].path.string(), formatWork(jobs[i].fresh))) return -1;
  }
  return int(jobs.size());
}

}  // namespace velmora::composer
