/*
 * Supplies a work's content by its number, from a supplied table or from the compiled-in WorkData
 * arrays. Both sources count works from 1 and answer an unknown number with default content
 * instead of failing.
 */
#include "solving/WorkSource.h"

namespace velmora {

WorkContent TableWorkSource::content(int workId) const {
  if (workId < 1 || workId > static_cast<int>(works_.size())) return {};
  return works_[static_cast<std::size_t>(workId - 1)];
}

namespace {

class BuiltInWorks : public WorkSource {
 public:
  WorkContent content(int workId) const override {
    WorkContent c;
    if (workId < 1 || workId > WorkData::kWorkCnt) return c;
    // The WorkData arrays run in parallel: work 8 is entry 7 in each one.
    const auto i = static_cast<std::size_t>(workId - 1);
    c.record = WorkData::work[i];
    c.missAnswerCsv = WorkData::missAnswerCsv[i];
    c.missHintCsv = WorkData::missHintCsv[i];
    c.missArrowCsv = WorkData::missArrowCsv[i];
    c.descriptionCsv = WorkData::descriptionCsv[i];
    c.descriptionData = WorkData::descriptionData[i];
    c.descriptionSelection = WorkData::descriptionSelection[i];
    return c;
  }
};

}  // namespace

const WorkSource* builtInWorks() {
  // Built on first use and kept until the program ends, so callers hold the pointer without owning
  // it.
  static const BuiltInWorks works;
  return &works;
}

}  // namespace velmora
