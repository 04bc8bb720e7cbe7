// The board field of an SFEN from a board drawn as board[file][rank] letters (0: empty square),
// promoted where plus[file][rank]; for the tests that build random positions.
#pragma once

#include <string>

inline std::string sfenBoard(const char (&board)[10][10], const bool (&plus)[10][10]) {
  std::string s;
  for (int r = 1; r <= 9; ++r) {
    int empty = 0;
    for (int f = 9; f >= 1; --f) {
      if (!board[f][r]) {
        ++empty;
        continue;
      }
      if (empty) s += char('0' + empty);
      empty = 0;
      if (plus[f][r]) s += '+';
      s += board[f][r];
    }
    if (empty) s += char('0' + empty);
    if (r < 9) s += '/';
  }
  return s;
}
