#pragma once
// The readable source form of a work (content/works/wNN.work and the composer's pool files; the
// format is described in content/works/README.md): one reader and one writer for every tool.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shogi/shogi.h"

namespace velmora::works {

// Every field of a file, as text where the file holds text.
struct Work {
  int id = 0;  // 0: not written (a pool file)
  std::string title;
  int level = 0;
  std::string sfen;
  int progressCnt = 0;
  std::vector<std::string> lines;  // USI moves joined by single spaces, main line first
  std::string answer;              // the app's answer text
  // wrong[i] is the value of the key wrong<i+1>; an empty value is an empty slot, not written.
  std::vector<std::string> wrong;
  std::string themes;  // as written: tags joined by ", "
  std::uint64_t nodes = 0;
  double ms = 0;  // time_ms
  std::string seed;
};

// One explained wrong first move: the fields of a wrong1 / wrong2 value.
struct WrongMove {
  std::string move;                 // USI
  std::string code;                 // xyxyn
  std::vector<std::string> refute;  // USI moves
  std::string why;
  std::string arrows;  // arrow codes joined by "@"
  std::string hint;    // may be empty
};

// Lenient reads what any tool writes (pool files lack id, title and level; numbers are read as
// far as they go). Strict is the check a built-in work must pass: every key the app needs
// present, numbers that are only digits, a mating-problem SFEN, every line legal from it, the
// answer text (when written) equal to the lines', every wrong move well formed and legal.
enum class Check { Lenient, Strict };

// Parses one file's text. False on a malformed file, with error "<where>:<line>: why" (where is
// `file`, or "line" when no file is named); a fault of the whole file has line 0. Unknown keys
// are ignored; blank lines and lines starting with '#' are skipped.
bool parseWork(const std::string& text, Work& out, std::string* error = nullptr, Check check = Check::Lenient,
               const std::string& file = "");

// The text of a work, fields in the fixed order; parseWork reads it back to the same Work.
std::string formatWork(const Work& w);

// A wrong1 / wrong2 value: fields "name=value" joined by " ; ". False without move=.
bool parseWrongMove(const std::string& value, WrongMove& out, std::string* error = nullptr);

// The tags of a themes value.
std::vector<std::string> themeList(const std::string& themes);

// The move codes of a line of USI moves played from `start`; nullopt (bad set to the first move
// that is not a legal move there) otherwise.
std::optional<std::vector<std::string>> lineCodes(const shogi::Position& start, const std::string& usiLine,
                                                  std::string* bad = nullptr);

// The app's answer text of lines of move codes: each code followed by "_", lines joined by "@".
std::string answerText(const std::vector<std::vector<std::string>>& lines);

// A whole file as bytes; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);
// Writes through a temporary file beside `path` and renames it into place, so a reader never
// sees half a file.
bool writeFileAtomic(const std::string& path, const std::string& text);

}  // namespace velmora::works
