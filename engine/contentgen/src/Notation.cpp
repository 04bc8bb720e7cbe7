#include "contentgen/Notation.h"

#include <vector>

namespace velmora::contentgen {

namespace {

const char* const kFullDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
const char* const kKanjiDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// 1 forward, -1 backward, 0 sideways, from the mover's own view.
int direction(int fromRank, int toRank, int side) {
  const int dy = toRank - fromRank;
  const int fwd = side == kAttacker ? -1 : 1;
  return dy == 0 ? 0 : (dy * fwd > 0 ? 1 : -1);
}

const char* directionMark(int dir) { return dir > 0 ? "上" : dir < 0 ? "引" : "寄"; }

// Larger is further to the mover's left: the attacker sees file 9 on its left.
int leftness(int file, int side) { return side == kAttacker ? file : 10 - file; }

struct Candidate {
  int file, rank, dir;
};

std::string disambiguation(const Position& pos, const Move& m, int side) {
  const Square from = m.from(), to = m.to();
  const Piece mover = pos.pieceAt(from);
  std::vector<Candidate> all;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece p = pieceAt(pos, f, r);
      if (p.empty() || sideOf(p) != side || p.type != mover.type) continue;
      if (!(Square{f, r} == from) && !pos.reaches(Square{f, r}, to)) continue;
      all.push_back({f, r, direction(r, to.rank, side)});
    }
  if (all.size() < 2) return "";
  const int myDir = direction(from.rank, to.rank, side);
  std::vector<Candidate> same;
  for (const auto& c : all)
    if (c.dir == myDir) same.push_back(c);
  if (same.size() == 1) return directionMark(myDir);

  const int kind = kindOf(mover);
  const bool promoted = isPromoted(mover);
  const bool bigPiece = promoted && (kind == 6 || kind == 7);
  const bool goldLike = kind == 5 || kind == 4 || (promoted && kind <= 4);
  if (!bigPiece && goldLike && myDir > 0 && from.file == to.file) return "直";

  auto extreme = [&](const std::vector<Candidate>& group, const char*& mark) {
    const int mine = leftness(from.file, side);
    bool most = true, least = true;
    for (const auto& c : group) {
      if (c.file == from.file && c.rank == from.rank) continue;
      if (leftness(c.file, side) >= mine) most = false;
      if (leftness(c.file, side) <= mine) least = false;
    }
    mark = most ? "左" : least ? "右" : nullptr;
    return mark != nullptr;
  };
  const char* mark = nullptr;
  if (extreme(all, mark)) return mark;
  if (extreme(same, mark)) return std::string(mark) + directionMark(myDir);
  return directionMark(myDir);
}

}  // namespace

std::string fullWidthNumber(int n) {
  std::string digits = std::to_string(n), s;
  for (char c : digits) s += kFullDigits[c - '0'];
  return s;
}

std::string kanjiNumber(int n) {
  if (n <= 0) return "";
  if (n < 10) return kKanjiDigits[n];
  std::string s = n / 10 > 1 ? kKanjiDigits[n / 10] : "";
  return s + "十" + kKanjiDigits[n % 10];
}

std::string squareName(int file, int rank) { return std::string(kFullDigits[file]) + kKanjiDigits[rank]; }

std::string kindName(int kind, bool promoted) {
  const shogi::PieceType t = shogi::fromKindDigit(kind);
  return shogi::japaneseName(promoted ? shogi::promoted(t) : t);
}

std::string moveNotation(const Position& before, const Move& m, int side, int prevTo) {
  std::string s = side == kAttacker ? "▲" : "△";
  const Square to = m.to();
  const bool same = prevTo == target(m);
  s += same ? std::string("同") : squareName(to.file, to.rank);
  if (m.isDrop()) {
    s += kindName(dropKind(m), false);
    // 打 only where a piece of that kind on the board could go there too.
    for (int f = 1; f <= 9; ++f)
      for (int r = 1; r <= 9; ++r) {
        const Piece p = pieceAt(before, f, r);
        if (!p.empty() && sideOf(p) == side && p.type == m.dropped() && before.reaches(Square{f, r}, to))
          return s + "打";
      }
    return s;
  }
  const Piece mover = before.pieceAt(m.from());
  s += kindName(kindOf(mover), isPromoted(mover));
  s += disambiguation(before, m, side);
  if (m.promote()) {
    s += "成";
  } else if (before.mayPromote(m)) {
    s += "不成";
  }
  return s;
}

}  // namespace velmora::contentgen
