#pragma once
// The readable source form of a work (content/works/*.work, see its README).

#include <cstdint>
#include <string>
#include <vector>

#include "composer/Checker.h"

namespace velmora::composer {

struct WorkSource {
  int id = 0;
  std::string title;
  int level = 0;
  std::string sfen;
  int progressCnt = 0;
  std::vector<std::string> lines;  // USI, main line first
  std::string answer;              // the app's answer text
  std::vector<std::string> wrong;  // values of wrong1, wrong2
  std::string themes;
  std::uint64_t nodes = 0;
  double ms = 0;
  std::string seed;
};

WorkSource fromVerdict(const Position& p, const Verdict& v, const std::string& seed);
std::string formatWork(const WorkSource& w);
bool parseWork(const std::string& text, WorkSource& w, std::string* error = nullptr);

bool readFile(const std::string& path, std::string& out);
bool writeFileAtomic(const std::string& path, const std::string& text);

}  // namespace velmora::composer
