#pragma once
// Where the board screen reads a work's content from: the built-in tables in
// the app, a small table of fixture works in tests.

#include <memory>
#include <string>
#include <vector>

#include "content/WorkData.h"

namespace velmora {

// Everything the board reads for one work: its record and the entries of the
// six other tables at its index.
struct WorkContent {
  WorkRecord record;
  std::vector<std::string> missAnswerCsv;
  std::vector<std::string> missHintCsv;
  std::vector<std::string> missArrowCsv;
  std::vector<std::string> descriptionCsv;
  std::vector<std::string> descriptionData;
  std::vector<std::string> descriptionSelection;
};

class WorkSource {
 public:
  virtual ~WorkSource() = default;
  // The content of work `workId` (callers pass 1..WORK_CNT).
  virtual WorkContent content(int workId) const = 0;
};

// The built-in fifty works; never null.
const WorkSource* builtInWorks();

// A table of works given in memory, work 1 first; a number outside the table
// gives an empty work.
class TableWorkSource : public WorkSource {
 public:
  explicit TableWorkSource(std::vector<WorkContent> works) : works_(std::move(works)) {}
  WorkContent content(int workId) const override;

 private:
  std::vector<WorkContent> works_;
};

}  // namespace velmora
