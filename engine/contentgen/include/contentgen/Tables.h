#pragma once
// From the works source to the seven WorkData tables, and the C++ source that
// holds them.

#include <ostream>
#include <string>
#include <vector>

#include "content/WorkData.h"
#include "contentgen/Source.h"

namespace velmora::contentgen {

class Analyzer;

// One work's entries of the seven tables.
struct WorkTables {
  WorkRecord work;
  WorkData::PerWork descriptionCsv;
  WorkData::PerWork descriptionData;
  WorkData::PerWork descriptionSelection;
  WorkData::PerWork missAnswerCsv;
  WorkData::PerWork missArrowCsv;
  WorkData::PerWork missHintCsv;
  bool operator==(const WorkTables&) const = default;
};

// The placeholders of an empty explanation slot.
inline const std::string kEmptyMissAnswer = "xyxyn";
inline const std::string kEmptyMissArrow = "xyxyn";
inline const std::string kEmptyMissHint = "(ミス解説)";

// Builds the tables of one work. The analyzer supplies the solver's view for
// the commentary texts. Returns false (error set) when the work cannot be
// written in the table forms.
// With texts false the commentary texts are left as bare move notation, which
// spares the solver (for quick comparisons of everything else).
bool buildWork(const SourceWork& src, Analyzer& analyzer, WorkTables& out, std::string* error, bool texts = true);
// The same without the bounds of a built-in work (checkForms): a player's own problem may be
// shorter, longer or have more lines than any of the fifty.
bool buildWorkTables(const SourceWork& src, Analyzer& analyzer, WorkTables& out, std::string* error, bool texts = true);

// Builds all works; requires exactly fifty, ids 1..50.
bool buildAll(const std::vector<SourceWork>& works, Analyzer& analyzer, std::vector<WorkTables>& out,
              std::string* error, bool texts = true);

// Writes the C++ definition of the seven tables.
void writeCpp(std::ostream& out, const std::vector<WorkTables>& works);

// A C++ string literal holding s exactly.
std::string cppLiteral(const std::string& s);

// Checks the bounds every work of the tables must hold; returns the problems
// found (empty when none).
std::vector<std::string> checkForms(const WorkTables& w, int workId);

}  // namespace velmora::contentgen
