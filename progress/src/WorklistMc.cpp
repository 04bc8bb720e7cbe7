/*
 * Shows the works one page at a time in a fixed set of rows that are refilled, not rebuilt, when
 * the page turns. Turning a page changes the shared page number, then rewrites both arrows and
 * each row from it. A row reads the saved progress to decide whether it is open, and its taps pass
 * through the same test before they reach the host screen.
 */
#include "progress/WorklistMc.h"

#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"

namespace velmora {

// --- Answered mark --------------------------------------------------------------

AnswerFlgMc::AnswerFlgMc(WorkUnitMc& row) : rt::Clip("ansflg_mc", "AnswerFlgMc", 2), row_(row) {
  add<CallButtonMc>("btn_deswork_mc", "BtnDesworkMc", [this] { onDeswork(); });
  gotoAndStop(1);
}

void AnswerFlgMc::onDeswork() { row_.onDeswork(); }

// --- Row ----------------------------------------------------------------------------

WorkUnitMc::WorkUnitMc(WorklistMc& list, int n) : rt::Clip("unit" + std::to_string(n), "WorkUnitMc"), list_(list) {
  // The row button lies under the texts and the mark, so a tap on the
  // commentary button reaches that button alone.
  add<CallButtonMc>("btn_unit_mc", "BtnUnitMc", [this] { onUnit(); });
  workidTxt_ = add<rt::TextField>("workidTxt", rt::Rect{0, 0, 44, 30}, 20, 0xfffaf0da, rt::TextAlign::Center);
  workidTxt_->setBold(true);
  titleTxt_ = add<rt::TextField>("titleTxt", rt::Rect{0, 0, 220, 30}, 19, 0xff2c1c12);
  recordTxt_ = add<rt::TextField>("recordTxt", rt::Rect{0, 0, 56, 30}, 18, 0xffa3241a, rt::TextAlign::Center);
  recordTxt_->setBold(true);
  ansflg_ = add<AnswerFlgMc>(*this);
}

void WorkUnitMc::tellInfo(int index) {
  // Must be set before isAnsweredFlg() below, which compares the saved count with this member.
  workId = index + 1;
  workidTxt_->setText(std::to_string(workId));
  titleTxt_->setText(list_.main().workTitle(workId));
  // The row may still show the mark of the work it held on the previous page, so it goes back to
  // frame 1 before the test.
  ansflg_->gotoAndStop(1);
  const bool unlocked = isAnsweredFlg();
  if (unlocked) ansflg_->gotoAndStop(2);
  // A locked row is written in a lighter ink, still plain to read on the paper.
  titleTxt_->setColor(unlocked ? 0xff2c1c12 : 0xff6b5846);
  // How the best solve went: ◎ clean, ○ with a hint, × and the misses.
  const std::string mark = VelmoraUtil::workRecordMark(list_.main().savedProgress().getWorkRecordFromSo(workId));
  recordTxt_->setText(mark);
  // Tests only the start of the mark, since the number of misses can follow the ×.
  recordTxt_->setColor(mark.rfind("×", 0) == 0 ? 0xff5a4636 : 0xffa3241a);
}

// A graduation flag of "1" opens every row. Otherwise works open in order up to the saved count:
// with 12 saved, work 12 is open and work 13 is locked.
bool WorkUnitMc::isAnsweredFlg() const {
  SavedProgress& saved = list_.main().savedProgress();
  if (saved.getGraduationFlgFromSo() == "1") return true;
  return VelmoraUtil::savedNumber(saved.getAnswerCountFromSo()) >= workId;
}

void WorkUnitMc::onUnit() {
  if (isAnsweredFlg()) list_.main().onBtnWorkUnit(workId);
}

void WorkUnitMc::onDeswork() {
  if (isAnsweredFlg()) list_.onDeswork(workId);
}

// --- List --------------------------------------------------------------------------

WorklistMc::WorklistMc(WorklistHost& main) : ScreenOf(main, "worklist_mc", "WorklistMc", 2) {
  for (int i = 1; i <= kRows; ++i) units_[i - 1] = add<WorkUnitMc>(*this, i);
  back_ = add<CallButtonMc>(
      "btn_list_back_mc", "BtnListBackMc", [this] { onBtnListBack(); }, 2);
  next_ = add<CallButtonMc>(
      "btn_list_next_mc", "BtnListNextMc", [this] { onBtnListNext(); }, 2);
  add<CallButtonMc>("btn_back_for_menu_mc", "BtnBackForMenuMc", [this] { onBtnTopBack(); });
}

void WorklistMc::display() {
  gotoAndStop(2);
  page = 1;
  tellWorkInfo(page);
  // Paired with stopKeys() in unDisplay().
  listenKeys([this](rt::KeyEvent& e) { onKeyDownWorklistMc(e); });
}

void WorklistMc::unDisplay() {
  gotoAndStop(1);
  stopKeys();
}

void WorklistMc::tellWorkInfo(int listPage) {
  tellBtn(listPage);
  // Indexes are zero-based and run on across pages: row 1 of page 2 gets index kRows, which
  // tellInfo() turns into work kRows + 1.
  for (int i = 1; i <= kRows; ++i) units_[i - 1]->tellInfo((listPage - 1) * kRows + i - 1);
}

void WorklistMc::tellBtn(int listPage) {
  // Both arrows return to frame 1 first, so one dimmed at an end recovers when the page moves
  // away.
  back_->gotoAndStop(1);
  next_->gotoAndStop(1);
  if (listPage == 1) back_->gotoAndStop(2);
  if (listPage == VelmoraConst::MAX_WORKLIST_PAGE) next_->gotoAndStop(2);
}

void WorklistMc::onBtnListBack() {
  // On page 1 the decrement gives 0, which is put back to 1, so the same page is redrawn.
  if (--page <= 0) page = 1;
  tellWorkInfo(page);
}

void WorklistMc::onBtnListNext() {
  if (++page > VelmoraConst::MAX_WORKLIST_PAGE) page = VelmoraConst::MAX_WORKLIST_PAGE;
  tellWorkInfo(page);
}

void WorklistMc::onDeswork(int workId) { main().onDeswork(workId); }

void WorklistMc::onBtnTopBack() { main().onBtnTopBack(); }

void WorklistMc::onKeyDownWorklistMc(rt::KeyEvent& event) {
  onBackKey(event, [this] { onBtnTopBack(); });
}

}  // namespace velmora
