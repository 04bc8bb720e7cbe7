#pragma once
// The works source (content/works/wNN.work) as the content tools use it, read by the one .work
// reader (engine/works) with the built-in check.

#include <string>
#include <vector>

#include "contentgen/Board.h"
#include "works/WorkFile.h"

namespace velmora::contentgen {

using works::WrongMove;  // wrong[slot].move is empty for an empty slot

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

// Parses one .work text with the built-in check. Returns false and sets error ("file:line: why")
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
