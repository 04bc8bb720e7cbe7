#pragma once
// Cutting a work's answer text into answer lines, once per opened work.
// Lines are separated by "@", or, when the text has no "@" after its first
// character, are consecutive slices of progressCnt moves (6 characters each).

#include <string>
#include <vector>

#include "model/Codes.h"

namespace velmora {

struct AnswerCut {
  // Inputs.
  std::string answerCsv;
  int progressCnt = 0;
  // Outputs.
  std::vector<std::string> answerUnitCsv;            // line texts
  int answerKindCnt = 0;                             // number of lines
  std::vector<std::vector<std::string>> answerHand;  // moves of each line, trailing ""

  void devideAnswerCsv();      // devideAnswerUnitCsv, then devideHandAnswer
  void devideAnswerUnitCsv();  // answerCsv, progressCnt -> answerUnitCsv, answerKindCnt
  void devideHandAnswer();     // answerUnitCsv, answerKindCnt -> answerHand
};

}  // namespace velmora
