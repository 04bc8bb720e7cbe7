#pragma once
// The commentary of a work: one page for the starting position and one per
// ply of the main line, each with the position, the square moved to and a
// Japanese text written from what the solver proves of the alternatives.

#include <string>
#include <vector>

#include "contentgen/Analyzer.h"
#include "contentgen/AppBoard.h"
#include "contentgen/Source.h"

namespace velmora::contentgen {

struct CommentaryPage {
  std::string csv;
  std::string text;
  std::string selection;  // "00" on the first page
};

inline constexpr size_t kMaxPageText = 87;
inline constexpr size_t kMinPageText = 3;
// The commentary viewer's text box: characters a line and lines.
inline constexpr size_t kPageLineChars = 23;
inline constexpr size_t kPageLines = 9;

// Whether a page text is within the length limit and, wrapped as the viewer wraps it, within
// its box.
bool pageTextFits(const std::string& text);

// startCsv is the starting position as the app lays it out; the pages' positions are the app's
// board after each ply. Without texts only the positions and squares are built (and the texts
// hold the move notation alone); the solver is then not asked.
bool buildCommentary(const SourceWork& src, const std::string& startCsv, Analyzer& analyzer,
                     std::vector<CommentaryPage>& pages, std::string* error, bool texts = true);

// The explanation of a wrong first move when the source gives none, worded from what the
// analyzer proves after the refutation (no mate at all, or only a longer one).
std::string wrongMoveHint(const SourceWork& src, const WrongMove& w, Analyzer& analyzer);

// "持駒は金銀。" / "持駒なし。"
std::string handText(const Position& pos);

}  // namespace velmora::contentgen
