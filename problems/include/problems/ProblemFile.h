#pragma once
// A player's own tsume problem read from a file or a pasted text: KIF (with its board diagram, in
// Shift_JIS or UTF-8), CSA, or SFEN. The position comes out with the attacker to move and every
// piece neither on the board nor in the attacker's hand in the defender's hand; the moves the file
// gives as its solution come out too, checked to be legal.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shogi/shogi.h"

namespace velmora::problems {

enum class Format { Kif, Csa, Sfen };
const char* formatName(Format f);

struct Problem {
  shogi::Position start;
  std::string title;                  // from the file's header, "" when it has none
  std::vector<shogi::Move> solution;  // the file's own moves, empty when it gives none
  Format format = Format::Kif;
  // A defender's hand written in the file that is not every remaining piece (the convention gives
  // it all of them all the same).
  bool defenderHandWidened = false;
};

// Why a text is refused: the line (from 1; 0 for the file as a whole) and the reason.
struct ReadError {
  int line = 0;
  std::string reason;
  std::string text() const;  // "line 12: a bad piece '象'" or the reason alone
};

// Files larger than this are refused before they are read.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

// The bytes of a file or a paste. `name` (a file name, or "") only decides the encoding of a .kifu
// (always UTF-8). The format is told from the text.
std::optional<Problem> readProblem(std::string_view bytes, const std::string& name, ReadError* error);
std::optional<Problem> readProblemFile(const std::string& path, ReadError* error);

// Whether a file name has one of the endings read as problems (.kif, .kifu, .csa, .sfen).
bool isProblemFileName(const std::string& name);

// The key a problem's saved progress is kept under: the position alone, so a moved or renamed file
// keeps its marks.
std::string problemKey(const shogi::Position& start);

// Our own writers, for the round trip and for saving a pasted problem: a KIF with its board
// diagram (UTF-8 text; `shiftJis` gives the bytes of a .kif as most tools write it), and a CSA.
std::string writeKif(const shogi::Position& start, const std::vector<shogi::Move>& solution, const std::string& title);
std::optional<std::string> toShiftJis(const std::string& utf8);
std::string writeCsa(const shogi::Position& start, const std::vector<shogi::Move>& solution, const std::string& title);

}  // namespace velmora::problems
