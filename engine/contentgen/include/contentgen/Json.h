#pragma once
// JSON text of strings and of the built-in tables.

#include <ostream>
#include <string>

#include "contentgen/Tables.h"

namespace velmora::contentgen {

// A JSON string literal holding the UTF-8 text s exactly.
std::string jsonString(const std::string& s);

// One work as a JSON object with the keys workId, work, descriptionCsv,
// descriptionData, descriptionSelection, missAnswerCsv, missArrowCsv,
// missHintCsv.
void writeWorkJson(std::ostream& out, int workId, const WorkTables& w);

}  // namespace velmora::contentgen
