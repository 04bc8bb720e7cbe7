#pragma once
// A verdict as a work file. Reading and writing the files is the shared works library's.

#include <string>

#include "composer/Checker.h"
#include "works/WorkFile.h"

namespace velmora::composer {

using WorkSource = works::Work;
using works::formatWork;
using works::parseWork;
using works::readFile;
using works::writeFileAtomic;

WorkSource fromVerdict(const Position& p, const Verdict& v, const std::string& seed);

}  // namespace velmora::composer
