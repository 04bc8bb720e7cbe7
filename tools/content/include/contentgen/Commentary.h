#pragma once
// The commentary of a work: one page for the starting position and one per
// ply of the main line, each with the position, the square moved to and a
// Japanese text written from the solver's view of the alternatives.

#include <string>
#include <vector>

#include "contentgen/Analyzer.h"
#include "contentgen/Pieces.h"
#include "contentgen/Source.h"

namespace velmora::contentgen {

struct CommentaryPage {
  std::string csv;
  std::string text;
  std::string selection;  // "00" on the first page
};

inline constexpr size_t kMaxPageText = 87;
inline constexpr size_t kMinPageText = 3;

// Without texts only the positions and squares are built (and the texts hold
// the move notation alone); the solver is then not asked.
bool buildCommentary(const SourceWork& src, const PieceCodes& start, Analyzer& analyzer,
                     std::vector<CommentaryPage>& pages, std::string* error, bool texts = true);

// The explanation of a wrong first move when the source gives none.
std::string wrongMoveHint(const SourceWork& src, const WrongMove& w);

// "持駒は金銀。" / "持駒なし。"
std::string handText(const Position& pos);

}  // namespace velmora::contentgen
