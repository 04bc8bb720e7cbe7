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

std::string disambiguation(const std::vector<OnBoard>& all, const OnBoard& mover, int toFile, int toRank) {
  const int side = mover.side;
  std::vector<Candidate> rivals;
  for (const OnBoard& p : all) {
    if (p.side != side || !sameType(p, mover.kind, mover.promoted)) continue;
    if (p.koma != mover.koma && !p.koma->isMovable(toFile, toRank)) continue;
    rivals.push_back({p.file, p.rank, direction(p.rank, toRank, side)});
  }
  if (rivals.size() < 2) return "";
  const int myDir = direction(mover.rank, toRank, side);
  std::vector<Candidate> sameDir;
  for (const Candidate& c : rivals)
    if (c.dir == myDir) sameDir.push_back(c);
  if (sameDir.size() == 1) return directionMark(myDir);

  const int kind = mover.kind;
  const bool bigPiece = mover.promoted && (kind == 6 || kind == 7);
  const bool goldLike = kind == 5 || kind == 4 || (mover.promoted && kind <= 4);
  if (!bigPiece && goldLike && myDir > 0 && mover.file == toFile) return "直";

  // 左 / 右 when the mover is the leftmost / rightmost of the group.
  auto extreme = [&](const std::vector<Candidate>& group) -> const char* {
    const int mine = leftness(mover.file, side);
    bool most = true, least = true;
    for (const Candidate& c : group) {
      if (c.file == mover.file && c.rank == mover.rank) continue;
      if (leftness(c.file, side) >= mine) most = false;
      if (leftness(c.file, side) <= mine) least = false;
    }
    return most ? "左" : least ? "右" : nullptr;
  };
  if (const char* m = extreme(rivals)) return m;
  if (const char* m = extreme(sameDir)) return std::string(m) + directionMark(myDir);
  return directionMark(myDir);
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

int targetOf(const std::string& m) {
  const int f = code::digit(m, 2), r = code::digit(m, 3);
  return f < 0 || r < 0 ? 0 : f * 10 + r;
}

std::string moveNotation(const MainBoard& before, const std::string& m, int side, int prevTo) {
  const int fromFile = code::digit(m, 0), fromRank = code::digit(m, 1);
  const int toFile = code::digit(m, 2), toRank = code::digit(m, 3);
  std::string s = side == kAttacker ? "▲" : "△";
  s += prevTo != 0 && prevTo == targetOf(m) ? std::string("同") : squareName(toFile, toRank);
  const std::vector<OnBoard> all = piecesOnBoard(before);
  if (fromFile == 0) {
    const int kind = fromRank;
    s += kindName(kind, false);
    // 打 only where a piece of that kind on the board could go there too.
    for (const OnBoard& p : all)
      if (p.side == side && sameType(p, kind, false) && p.koma->isMovable(toFile, toRank)) return s + "打";
    return s;
  }
  const OnBoard* mover = nullptr;
  for (const OnBoard& p : all)
    if (p.file == fromFile && p.rank == fromRank) {
      mover = &p;
      break;
    }
  if (!mover) return s;
  s += kindName(mover->kind, mover->promoted);
  s += disambiguation(all, *mover, toFile, toRank);
  if (code::digit(m, 4) == 1) {
    s += "成";
  } else if (!mover->promoted && promotable(mover->kind) && (inZone(fromRank, side) || inZone(toRank, side))) {
    s += "不成";
  }
  return s;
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
