/*
 * Answers the same questions by plain string and position logic, without a board object. The
 * answer text is split into lines of move codes, and the matching functions read those lines by
 * ply, counted from 0. Whether a move can be entered, or gives check, is decided on a position
 * derived from the piece codes.
 */
#include "contentgen/AppReplay.h"

#include <algorithm>

namespace velmora::contentgen {

namespace {

// Keeps empty parts, so a text ending in the separator gets an empty last part, and an empty text
// gives one empty part.
std::vector<std::string> splitKeepEmpty(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::vector<std::vector<std::string>> appAnswerLines(const std::string& answer, int progressCnt) {
  std::vector<std::string> texts;
  const size_t at = answer.find('@');
  if (at != std::string::npos && at > 0) {
    texts = splitKeepEmpty(answer, '@');
  } else {
    // Without an "@" after the first character, the text is cut by length at six characters a
    // move: progressCnt 3 gives lines of 18. A count of zero or less gives no lines, and the slice
    // > 0 test keeps the loop from standing still.
    const size_t slice = size_t(std::max(progressCnt, 0)) * 6;
    for (size_t i = 0; i < answer.size() && slice > 0; i += slice) texts.push_back(answer.substr(i, slice));
  }
  std::vector<std::vector<std::string>> lines;
  for (const auto& t : texts) lines.push_back(splitKeepEmpty(t, '_'));
  return lines;
}

// The first line with the move wins. A line too short for p ends the search at once, even if a
// later one holds the move; acceptedAt stops at the same point.
int appMatch(const std::vector<std::vector<std::string>>& lines, size_t p, const std::string& move) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (p >= lines[i].size()) return -1;
    if (lines[i][p] == move) return int(i);
  }
  return -1;
}

std::vector<Acceptance> acceptedAt(const std::vector<std::vector<std::string>>& lines, size_t p) {
  std::vector<Acceptance> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (p >= lines[i].size()) break;
    const std::string& m = lines[i][p];
    if (m.empty()) continue;
    if (std::none_of(out.begin(), out.end(), [&](const Acceptance& a) { return a.move == m; }))
      out.push_back({m, int(i)});
  }
  return out;
}

// Allows for the empty part after a closing "_". "a_b_c_" splits into four parts, so p = 2 is the
// end (4 >= 4) and p = 1 is not (3 >= 4).
bool appIsFinish(const std::vector<std::vector<std::string>>& lines, int line, size_t p) {
  return p + 2 >= lines[size_t(line)].size();
}

bool appCanEnter(const PieceCodes& codes, const std::string& move, std::string* why) {
  auto no = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  auto m = parseMoveCode(move);
  if (!m) return no("not a move code");
  if (m->toFile > 9 || m->toRank > 9) return no("target off the board");
  const Position pos = codes.position();
  const Piece& target = pos.at(m->toFile, m->toRank);
  if (!target.empty() && target.side == kAttacker) return no("target holds an attacker piece");
  if (m->isDrop()) {
    if (pos.hand(kAttacker, m->dropKind()) <= 0) return no("no such piece in the attacker's hand");
    if (!target.empty()) return no("drop onto an occupied square");
    const int k = m->dropKind();
    if ((k == 1 || k == 2) && m->toRank <= 1) return no("drop on a dead-end rank");
    if (k == 3 && m->toRank <= 2) return no("drop on a dead-end rank");
    return true;
  }
  const Piece& mover = pos.at(m->fromFile, m->fromRank);
  if (mover.empty() || mover.side != kAttacker) return no("no attacker piece on the square moved from");
  if (!pos.reaches(m->fromFile, m->fromRank, m->toFile, m->toRank)) return no("the piece cannot go there");
  // Either end of the move within ranks 1 to 3 allows promotion. Kind 3 going from rank 4 to rank
  // 3 may choose, but to rank 2 it must promote, as it could not move on from there. An already
  // promoted piece is never forced.
  const bool mayPromote = (m->toRank <= 3 || m->fromRank <= 3) && canPromoteKind(mover.kind) && !mover.promoted;
  const bool forced =
      mayPromote && (((mover.kind == 1 || mover.kind == 2) && m->toRank <= 1) || (mover.kind == 3 && m->toRank <= 2));
  if (m->promote && !mayPromote) return no("promotion flag on a move that cannot promote");
  if (!m->promote && forced) return no("the app promotes this move by force");
  return true;
}

bool appGivesCheck(const PieceCodes& codes) { return codes.position().attackerChecks(); }

}  // namespace velmora::contentgen
