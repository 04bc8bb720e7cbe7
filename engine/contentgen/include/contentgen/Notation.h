#pragma once
// Japanese move notation: ▲２三銀成, △同玉, ▲３二金打, ▲４二金左, written by
// the app's own notation rules (model/Notation.h) from the shogi core's position.

#include <string>

#include "contentgen/Board.h"

namespace velmora::contentgen {

// The notation of a move played by a side from a position (before the move).
// prevTo is the square the previous move went to, as file*10+rank, 0 for none;
// when the move goes there it is written with 同.
std::string moveNotation(const Position& before, const Move& m, int side, int prevTo);

std::string kindName(int kind, bool promoted);  // 歩, と, 龍, 玉 ...
std::string squareName(int file, int rank);     // ２三
std::string fullWidthNumber(int n);             // １３
std::string kanjiNumber(int n);                 // 1..18 as 一 .. 十八

}  // namespace velmora::contentgen
