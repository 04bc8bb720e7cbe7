#pragma once
// Small hand-made positions for the model tests.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "model/MainBoard.h"
#include "rt/Clip.h"

namespace velmora::testing {

// A position CSV: the given codes by piece number, every other piece of km1..km38
// out of play in the defender's hand ("0011"), and km39 on 5-1 unless given.
std::string positionCsv(const std::map<int, std::string>& codes);

// A main screen stand-in holding a board.
struct BoardFixture {
  std::unique_ptr<rt::Clip> screen = std::make_unique<rt::Clip>("Velmora", "Velmora", 1);
  MainBoard board{*screen};
  void layout(const std::map<int, std::string>& codes) { board.setDefaultKoma(positionCsv(codes)); }
};

// Squares as "xy" texts, e.g. {"54", "55"}.
using Squares = std::set<std::string>;
Squares allSquaresOnRanks(int lo, int hi);
std::string showSquares(const Squares& s);

}  // namespace velmora::testing
