#include "model/AnswerCut.h"

namespace velmora {

void AnswerCut::devideAnswerCsv() {
  devideAnswerUnitCsv();
  devideHandAnswer();
}

void AnswerCut::devideAnswerUnitCsv() {
  // Always rebuilt from scratch, so cutting twice never keeps stale lines.
  answerUnitCsv.clear();
  const std::size_t at = answerCsv.find('@');
  if (at != std::string::npos && at > 0) {
    answerUnitCsv = splitKeepEmpty(answerCsv, '@');
  } else {
    // Six characters per move: five digits and the "_" after them. Without a
    // usable length the whole text is one line rather than an endless cut.
    const std::size_t slice = progressCnt > 0 ? static_cast<std::size_t>(progressCnt) * 6 : answerCsv.size();
    for (std::size_t i = 0; i < answerCsv.size(); i += slice) {
      answerUnitCsv.push_back(answerCsv.substr(i, slice));
    }
  }
  answerKindCnt = static_cast<int>(answerUnitCsv.size());
}

void AnswerCut::devideHandAnswer() {
  answerHand.clear();
  for (int i = 0; i < answerKindCnt && i < static_cast<int>(answerUnitCsv.size()); ++i) {
    answerHand.push_back(splitKeepEmpty(answerUnitCsv[static_cast<std::size_t>(i)], '_'));
  }
}

}  // namespace velmora
