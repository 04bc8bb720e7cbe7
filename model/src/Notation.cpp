/*
 * Turns a move into Japanese shogi notation: side mark, target square, piece, then whatever tells
 * it from other pieces and says whether it promotes. The board overload of moveNotation reads the
 * position as it stands before the move, looks up the mover and gathers the rivals that could
 * reach the same square into a MoveFacts. The other overload builds the text from those facts
 * alone, with disambiguation choosing the marks. No state is kept between calls, so the caller
 * passes the previous target as prevTo to get 同.
 */
#include "model/Notation.h"

#include <vector>

#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"

namespace velmora::notation {

namespace {

const char* const kFullDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
const char* const kRankKanji[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// A piece on the board as notation sees it.
struct OnBoard {
  // Borrowed from the board; the list must not outlive it.
  const KomaMc* koma;
  int file, rank, side, kind;
  bool promoted;
};

std::vector<OnBoard> piecesOnBoard(const MainBoard& b) {
  std::vector<OnBoard> out;
  for (const KomaMc* k : b.pieces()) {
    if (!k) continue;
    const std::string& c = k->xybn;
    const int f = code::fileOf(c), r = code::rankOf(c);
    // A piece in hand has file digit 0, so this range test leaves only pieces standing on squares.
    if (f < 1 || f > 9 || r < 1 || r > 9) continue;
    out.push_back({k, f, r, code::sideOf(c), k->komaKindNumber, code::isPromoted(c)});
  }
  return out;
}

// Kings are one piece type whatever their number.
int typeKind(int kind) { return kind == 9 ? 8 : kind; }
bool sameType(const OnBoard& a, int kind, bool promoted) {
  return typeKind(a.kind) == typeKind(kind) && a.promoted == promoted;
}

// 1 forward, -1 backward, 0 sideways, from the mover's own view.
int direction(int fromRank, int toRank, int side) {
  const int dy = toRank - fromRank;
  // The attacker advances toward rank 1. From rank 4 to 3, dy is -1 and fwd is -1, so the product
  // is positive: forward. For the defender the same step is backward.
  const int fwd = side == kAttacker ? -1 : 1;
  return dy == 0 ? 0 : (dy * fwd > 0 ? 1 : -1);
}

const char* directionMark(int dir) { return dir > 0 ? "上" : dir < 0 ? "引" : "寄"; }

// Larger is further to the mover's left: the attacker sees file 9 on its left.
int leftness(int file, int side) { return side == kAttacker ? file : 10 - file; }

bool promotable(int kind) { return kind >= 1 && kind <= 4 ? true : kind == 6 || kind == 7; }
bool inZone(int rank, int side) { return side == kAttacker ? rank <= 3 : rank >= 7; }

struct Candidate {
  int file, rank, dir;
};

// The rivals include the mover itself, so fewer than two means there is nothing to tell apart.
// Marks are tried from the simplest on: direction alone, 直, side alone, then side with direction.
std::string disambiguation(const MoveFacts& m) {
  const int side = m.side;
  if (m.rivals.size() < 2) return "";
  std::vector<Candidate> rivals;
  for (const auto& [f, r] : m.rivals) rivals.push_back({f, r, direction(r, m.toRank, side)});
  const int myDir = direction(m.fromRank, m.toRank, side);
  std::vector<Candidate> sameDir;
  for (const Candidate& c : rivals)
    if (c.dir == myDir) sameDir.push_back(c);
  if (sameDir.size() == 1) return directionMark(myDir);

  const int kind = m.kind;
  const bool bigPiece = m.promoted && (kind == 6 || kind == 7);
  const bool goldLike = kind == 5 || kind == 4 || (m.promoted && kind <= 4);
  // Straight ahead from the file of the target. Only gold, silver and the promoted small pieces
  // take 直; kind is the base number here, so a promoted pawn is still 1.
  if (!bigPiece && goldLike && myDir > 0 && m.fromFile == m.toFile) return "直";

  // 左 / 右 when the mover is the leftmost / rightmost of the group.
  auto extreme = [&](const std::vector<Candidate>& group) -> const char* {
    // Ties clear both flags: a rival on the mover's own file leaves it neither leftmost nor
    // rightmost.
    const int mine = leftness(m.fromFile, side);
    bool most = true, least = true;
    for (const Candidate& c : group) {
      if (c.file == m.fromFile && c.rank == m.fromRank) continue;
      if (leftness(c.file, side) >= mine) most = false;
      if (leftness(c.file, side) <= mine) least = false;
    }
    return most ? "左" : least ? "右" : nullptr;
  };
  if (const char* mark = extreme(rivals)) return mark;
  // Attacker silvers on 6六, 4六 and 6四 can all reach 5五. For the one on 6六, 6四 ties on the file, so
  // the first call fails; among those moving forward it is leftmost, giving 左上.
  if (const char* mark = extreme(sameDir)) return std::string(mark) + directionMark(myDir);
  return directionMark(myDir);
}

// ▲２三 or △同: who moves and where, before the piece is named.
std::string sideAndSquare(const MoveFacts& m) {
  std::string s = m.side == kAttacker ? "▲" : "△";
  return s + (m.sameSquare ? std::string("同") : squareName(m.toFile, m.toRank));
}

}  // namespace

std::string fullWidthNumber(int n) {
  std::string s;
  for (char c : std::to_string(n < 0 ? 0 : n)) s += kFullDigits[c - '0'];
  return s;
}

std::string squareName(int file, int rank) {
  if (file < 1 || file > 9 || rank < 1 || rank > 9) return "";
  return std::string(kFullDigits[file]) + kRankKanji[rank];
}

std::string kindName(int kind, bool promoted) {
  static const char* const kPlain[10] = {"", "歩", "香", "桂", "銀", "金", "飛", "角", "玉", "玉"};
  static const char* const kPromoted[10] = {"", "と", "成香", "成桂", "成銀", "金", "龍", "馬", "玉", "玉"};
  if (kind < 1 || kind > 9) return "";
  return promoted ? kPromoted[kind] : kPlain[kind];
}

// File and rank as one number, 26 for "27261". Real squares start at 11, which leaves 0 free to
// mean no target.
int targetOf(const std::string& m) {
  const int f = code::digit(m, 2), r = code::digit(m, 3);
  return f < 0 || r < 0 ? 0 : f * 10 + r;
}

std::string moveNotation(const MoveFacts& m) {
  std::string s = sideAndSquare(m);
  // Named as it stood before moving: a pawn promoting now reads 歩成, while one already promoted
  // reads と.
  s += kindName(m.kind, m.promoted);
  // 打 only where a piece of that kind on the board could go there too.
  if (m.drop) return m.rivals.empty() ? s : s + "打";
  s += disambiguation(m);
  // 不成 is written only where a promotion was possible and declined: starting or ending in the zone
  // both count.
  if (m.promotes) {
    s += "成";
  } else if (!m.promoted && promotable(m.kind) && (inZone(m.fromRank, m.side) || inZone(m.toRank, m.side))) {
    s += "不成";
  }
  return s;
}

std::string moveNotation(const MainBoard& before, const std::string& m, int side, int prevTo) {
  MoveFacts facts;
  facts.side = side;
  facts.toFile = code::digit(m, 2);
  facts.toRank = code::digit(m, 3);
  facts.sameSquare = prevTo != 0 && prevTo == targetOf(m);
  const int fromFile = code::digit(m, 0), fromRank = code::digit(m, 1);
  const std::vector<OnBoard> all = piecesOnBoard(before);
  if (fromFile == 0) {
    facts.drop = true;
    // With file digit 0 the second digit is the piece kind, not a rank.
    facts.kind = fromRank;
    for (const OnBoard& p : all)
      if (p.side == side && sameType(p, facts.kind, false) && p.koma->isMovable(facts.toFile, facts.toRank))
        facts.rivals.emplace_back(p.file, p.rank);
    return moveNotation(facts);
  }
  const OnBoard* mover = nullptr;
  for (const OnBoard& p : all)
    if (p.file == fromFile && p.rank == fromRank) {
      mover = &p;
      break;
    }
  // No piece on the starting square: the text stops after side and square, as the kind is unknown.
  if (!mover) return sideAndSquare(facts);
  facts.kind = mover->kind;
  facts.promoted = mover->promoted;
  facts.fromFile = fromFile;
  facts.fromRank = fromRank;
  facts.promotes = code::digit(m, 4) == 1;
  for (const OnBoard& p : all) {
    if (p.side != side || !sameType(p, mover->kind, mover->promoted)) continue;
    // The mover is listed without asking isMovable, because disambiguation counts on finding it
    // among the rivals.
    if (p.koma != mover->koma && !p.koma->isMovable(facts.toFile, facts.toRank)) continue;
    facts.rivals.emplace_back(p.file, p.rank);
  }
  return moveNotation(facts);
}

std::string joinMoves(const std::vector<std::string>& moves) {
  std::string s;
  for (const std::string& m : moves) {
    if (!s.empty()) s += ' ';
    s += m;
  }
  return s;
}

}  // namespace velmora::notation
