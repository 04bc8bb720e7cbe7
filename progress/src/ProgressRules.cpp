#include "progress/ProgressRules.h"

#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"

namespace velmora::progress {

int workIdPlus(bool fromListFlg, int nowWorkId) {
  if (!fromListFlg) {
    VelmoraUtil::setAnswerCountFromAll(nowWorkId);
  } else {
    int answerCount = VelmoraUtil::savedNumber(VelmoraUtil::getAnswerCountFromAll());
    if (nowWorkId >= answerCount) VelmoraUtil::setAnswerCountFromAll(nowWorkId);
  }
  return nowWorkId + 1;
}

InOrderOpening openInOrder() {
  int workId = VelmoraUtil::savedNumber(VelmoraUtil::getAnswerCountFromAll()) + 1;
  if (workId > VelmoraConst::WORK_CNT) {
    VelmoraUtil::setMissCountFromSo(0);
    return {1, 0};
  }
  return {workId, VelmoraUtil::savedNumber(VelmoraUtil::getMissCountFromSo())};
}

int countMiss(int missCount) {
  ++missCount;
  VelmoraUtil::setMissCountFromSo(missCount);
  return missCount;
}

bool graduateIfLast(int solvedWorkId) {
  if (solvedWorkId < VelmoraConst::WORK_CNT) return false;
  VelmoraUtil::setGraduationFlgFromAll("1");
  return true;
}

bool isGraduated() { return VelmoraUtil::getGraduationFlgFromAll() == "1"; }

}  // namespace velmora::progress
