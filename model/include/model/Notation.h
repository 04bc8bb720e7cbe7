#pragma once
// Book notation of the moves of a work: ▲２三銀成, △同玉, ▲３二金打, ▲４二金左.
// Written from the app's own board (the forty pieces as they stand before the
// move), so the board screen's record of the moves and every tool that replays
// a work as the app plays it write the same text.

#include <string>
#include <utility>
#include <vector>

namespace velmora {

class MainBoard;

namespace notation {

inline constexpr int kAttacker = 0;
inline constexpr int kDefender = 1;

// 歩 香 桂 銀 金 飛 角 玉 by kind 1..9 (both kings 玉); と 成香 成桂 成銀 龍 馬 promoted.
std::string kindName(int komaKindNumber, bool promoted);
std::string squareName(int file, int rank);  // ２三
std::string fullWidthNumber(int n);          // １３

// The square a move code goes to, as file * 10 + rank; 0 for a code too short.
int targetOf(const std::string& xyxyn);

// What a move's notation depends on, read off whichever board holds the
// position, so that every board writes its moves by the same rules.
struct MoveFacts {
  int side = kAttacker;
  int toFile = 0, toRank = 0;
  bool sameSquare = false;  // goes where the move before went: written 同
  bool drop = false;
  int kind = 0;  // komaKindNumber 1..9 of the mover, or of the piece dropped
  bool promoted = false;
  int fromFile = 0, fromRank = 0;  // unused for a drop
  bool promotes = false;
  // (file, rank) of the side's pieces of the mover's type that could go to the
  // target too, the mover's own square included. For a drop, the side's
  // unpromoted pieces of the dropped kind on the board that could go there.
  std::vector<std::pair<int, int>> rivals;
};

std::string moveNotation(const MoveFacts& facts);

// The notation of the move code `xyxyn` played by `side` on `before` (the
// board before the move). `prevTo` is targetOf the move before, 0 for none: a
// move to the same square is written with 同.
std::string moveNotation(const MainBoard& before, const std::string& xyxyn, int side, int prevTo);

// The moves' notations joined by single plain spaces.
std::string joinMoves(const std::vector<std::string>& moves);

}  // namespace notation

}  // namespace velmora
