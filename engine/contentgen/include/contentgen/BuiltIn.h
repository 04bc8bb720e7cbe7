#pragma once
// The built-in tables seen one work at a time. Only for code that links
// velmora_content.

#include "content/WorkData.h"
#include "contentgen/Tables.h"

namespace velmora::contentgen {

inline WorkTables builtInWork(int index) {
  return WorkTables{WorkData::work[index],
                    WorkData::descriptionCsv[index],
                    WorkData::descriptionData[index],
                    WorkData::descriptionSelection[index],
                    WorkData::missAnswerCsv[index],
                    WorkData::missArrowCsv[index],
                    WorkData::missHintCsv[index]};
}

}  // namespace velmora::contentgen
