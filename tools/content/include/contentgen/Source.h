#pragma once
// Reading the readable works source (content/works/wNN.work).

#include <string>
#include <vector>

#include "contentgen/Position.h"

namespace velmora::contentgen {

struct WrongMove {
  std::string move;                 // USI
  std::string code;                 // xyxyn
  std::vector<std::string> refute;  // USI moves
  std::string why;                  // escape, capture, longer, stalemate-drop
  std::string arrows;               // arrow codes joined by "@"
  std::string hint;                 // may be empty: then the generator writes one
};

struct SourceWork {
  std::string file;  // where it came from, for messages
  int id = 0;
  std::string title;
  int level = 0;
  std::string sfen;
  Position start;
  int progressCnt = 0;
  std::vector<std::vector<std::string>> lines;  // move codes; lines[0] is the main line
  std::string answer;                           // as written in the source, may be empty
  std::vector<WrongMove> wrong;                 // slot order
  std::vector<std::string> themes;
  long long nodes = 0;
  long long timeMs = 0;
};

// USI move ("7g7f", "2c2b+", "G*5b") to a move code; empty when malformed.
std::string usiToCode(const std::string& usi);
// Move code to USI.
std::string codeToUsi(const std::string& code);

// Parses one .work text. Returns false and sets error (with the line number)
// on a malformed file; unknown keys are ignored.
bool parseWork(const std::string& text, const std::string& file, SourceWork& out, std::string* error);

// Reads every wNN.work of a folder, sorted by id. Returns false on the first
// unreadable or malformed file.
bool readWorks(const std::string& dir, std::vector<SourceWork>& out, std::string* error);

// The answer text of a list of lines: move codes each followed by "_", lines
// joined by "@".
std::string answerText(const std::vector<std::vector<std::string>>& lines);

// Number of Unicode code points of a UTF-8 text.
size_t utf8Length(const std::string& s);

}  // namespace velmora::contentgen
