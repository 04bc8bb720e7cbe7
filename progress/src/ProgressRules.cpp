/*
 * Applies the progress rules directly to the SavedProgress passed in and keeps nothing between
 * calls, so each rule sees what the previous one stored.
 */
#include "progress/ProgressRules.h"

#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"

namespace velmora::progress {

int workIdPlus(SavedProgress& saved, bool fromListFlg, int nowWorkId) {
  if (!fromListFlg) {
    saved.setAnswerCountFromAll(nowWorkId);
  } else {
    int answerCount = VelmoraUtil::savedNumber(saved.getAnswerCountFromAll());
    // Replaying work 3 with 10 solved leaves the count at 10, and the return is still 4.
    if (nowWorkId >= answerCount) saved.setAnswerCountFromAll(nowWorkId);
  }
  return nowWorkId + 1;
}

InOrderOpening openInOrder(SavedProgress& saved) {
  int workId = VelmoraUtil::savedNumber(saved.getAnswerCountFromAll()) + 1;
  // The solved count stays as it is here; it drops to 1 only when work 1 is then solved in order.
  if (workId > VelmoraConst::WORK_CNT) {
    saved.setMissCountFromSo(0);
    return {1, 0};
  }
  return {workId, VelmoraUtil::savedNumber(saved.getMissCountFromSo())};
}

int countMiss(SavedProgress& saved, int missCount) {
  ++missCount;
  saved.setMissCountFromSo(missCount);
  return missCount;
}

bool graduateIfLast(SavedProgress& saved, int solvedWorkId) {
  if (solvedWorkId < VelmoraConst::WORK_CNT) return false;
  saved.setGraduationFlgFromAll("1");
  return true;
}

bool isGraduated(SavedProgress& saved) { return saved.getGraduationFlgFromAll() == "1"; }

}  // namespace velmora::progress
