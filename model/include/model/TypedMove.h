#pragma once
// Fast entry: a move typed as its squares. The grammar (ASCII only, either case):
//
//   move   = square square [ "+" | "=" ]   from, then to; "+" promotes, "=" does not
//   drop   = piece square                  a piece from the attacker's hand
//   square = file rank                     each one digit 1 to 9, the file first
//   piece  = "P" | "L" | "N" | "S" | "G" | "B" | "R"
//
// "8483" moves the piece on 8四 to 8三, "2823+" moves and promotes, "G52" drops a
// gold on 5二. This file reads the text alone; whether the board allows the move
// is the caller's to ask.

#include <string>
#include <string_view>

namespace velmora::typed {

enum class Promotion { Unsaid, Promote, Stay };

struct TypedMove {
  bool drop = false;
  int kind = 0;  // komaKindNumber of a dropped piece (1 pawn .. 7 bishop), 0 for a move
  int fromX = 0, fromY = 0;
  int toX = 0, toY = 0;
  Promotion promotion = Promotion::Unsaid;
};

enum class Status {
  Partial,    // a beginning of a move, not yet one
  Complete,   // a whole move (a move without a suffix may still take one)
  Malformed,  // no move begins so
};

struct Reading {
  Status status = Status::Partial;
  TypedMove move;
};

Reading read(std::string_view text);

// The kind a piece letter names (either case), or 0.
int kindOfLetter(char c);
// The letter of a kind that may be dropped (1..7), upper case, or 0.
char letterOfKind(int kind);

// The typed form of a move code (xyxyn): "28231" gives
// "2823+", "04520" gives "S52". A board move that may promote and does not gets
// "=" only when `sayStay` is set.
std::string fromMoveCode(const std::string& code, bool sayStay);

}  // namespace velmora::typed
