#pragma once
// A second opinion for the content proof: a plain legal-move generator and a short mate search
// written apart from the shogi core and the solver (slow; for small depths).

#include <memory>

#include "contentgen/Analyzer.h"

namespace velmora::oracle {

std::unique_ptr<contentgen::Analyzer> makeSimpleAnalyzer();

}  // namespace velmora::oracle
