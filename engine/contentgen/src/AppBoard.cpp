/*
 * Writes a starting position as the app's position CSV, plays moves on the app's own board
 * objects, and applies the app's answer rules to lines of move codes. defenderDropNeeds supplies
 * the drop counts that startCsv takes, and startCsv writes what AppBoard::load lays out, so they
 * run in that order. After load, play changes the board, while position, appCanEnter and
 * appGivesCheck read it as it stands. The functions at the end need no board: appAnswerLines cuts
 * the lines that appMatch, acceptedAt and appIsFinish work on, with plies counted from 0 here and
 * from 1 in the app's rules.
 */
#include "contentgen/AppBoard.h"

#include <algorithm>

#include "model/AnswerCut.h"
#include "model/AnswerRules.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "rt/Clip.h"

namespace velmora::contentgen {

namespace {

// The last digit is 1 for a plain piece and 2 for a promoted one: a promoted attacker piece on
// file 2, rank 3 gives "2302".
std::string codeOf(int file, int rank, int side, bool promoted) {
  std::string s;
  s += char('0' + file);
  s += char('0' + rank);
  s += char('0' + side);
  s += promoted ? '2' : '1';
  return s;
}

// A hand code with the kind digit in the rank place: "0" kind side "1".
std::string handCode(int kind, int side) {
  std::string s = "0001";
  s[1] = char('0' + kind);
  s[2] = char('0' + side);
  return s;
}

}  // namespace

bool startCsv(const Position& start, const std::array<int, 9>& dropKinds, std::string& csv, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::array<std::string, 40> codes{};
  std::array<int, 9> next{};
  for (int k = 1; k <= 8; ++k) next[k] = kKindFirstNumber[k];
  auto take = [&](int kind) -> int {
    // Pawns start at 1 and there are 18, so the nineteenth request returns 0. No piece is numbered
    // 0, which lets it mean "none left" here and end the defender's loop below.
    if (next[kind] >= kKindFirstNumber[kind] + kKindTotal[kind]) return 0;
    return next[kind]++;
  };
  bool king = false;
  for (int f = 1; f <= 9; ++f)
    for (int r = 1; r <= 9; ++r) {
      const Piece p = pieceAt(start, f, r);
      if (p.empty()) continue;
      if (p.type == shogi::King) {
        if (p.color != shogi::White) return fail("the attacker may hold no king");
        if (king) return fail("two defender kings");
        king = true;
      }
      const int n = take(kindOf(p));
      if (!n) return fail("too many pieces of kind " + std::to_string(kindOf(p)));
      codes[size_t(n)] = codeOf(f, r, sideOf(p), isPromoted(p));
    }
  if (!king) return fail("no defender king on the board");
  for (int k = 1; k <= 7; ++k)
    for (int i = 0; i < handOf(start, kAttacker, k); ++i) {
      const int n = take(k);
      if (!n) return fail("too many pieces of kind " + std::to_string(k));
      codes[size_t(n)] = "0001";
    }
  // Whatever numbers are still free go to the defender, so this must come after the board and the
  // attacker's hand. With the king required above, all 39 codes are then filled.
  for (int k = 1; k <= 7; ++k) {
    int marked = 0;
    while (int n = take(k)) {
      // With five pawns left and dropKinds[1] at 2, the first two become "0111" and the other
      // three "0011".
      codes[size_t(n)] = marked < dropKinds[size_t(k)] ? handCode(k, kDefender) : "0011";
      ++marked;
    }
    if (marked < dropKinds[size_t(k)])
      return fail("the defender drops more pieces of kind " + std::to_string(k) + " than remain");
  }
  // Reached only when every check has passed, so a failed call leaves the caller's csv as it was.
  csv.clear();
  for (int n = 1; n <= 39; ++n) csv += codes[size_t(n)] + "_";
  return true;
}

std::array<int, 9> defenderDropNeeds(const Position& start, const std::vector<std::vector<std::string>>& lines) {
  std::array<int, 9> need{};
  for (const auto& line : lines) {
    Position pos = start;
    // A captured piece can be dropped again without drawing on the starting hand. Drop, capture,
    // drop of one kind runs 1, 0, 1 and needs one piece; capture, then drop runs -1, 0 and needs
    // none.
    std::array<int, 9> balance{};  // drops minus captures so far
    for (size_t i = 0; i < line.size(); ++i) {
      const auto m = shogi::fromMoveCode(line[i]);
      // A code that does not parse ends this line; the needs counted up to there stay.
      if (!m) break;
      if (i % 2 == 1) {
        if (m->isDrop()) {
          const auto k = size_t(dropKind(*m));
          balance[k] += 1;
          need[k] = std::max(need[k], balance[k]);
        } else if (const Piece taken = pos.pieceAt(m->to()); !taken.empty()) {
          balance[size_t(kindOf(taken))] -= 1;
        }
      }
      // Applied last, because the capture test above must see the target square before the move
      // fills it.
      pos.apply(*m);
    }
  }
  return need;
}

// --- The app's board ---------------------------------------------------------------

AppBoard::AppBoard()
    : screen_(std::make_unique<rt::Clip>("Velmora", "Velmora", 1)), board_(std::make_unique<MainBoard>(*screen_)) {}

// Defaulted here, where rt::Clip and MainBoard are complete types; the header only declares them,
// and unique_ptr needs the full type to delete. The board goes before the screen it was built on.
AppBoard::~AppBoard() = default;

bool AppBoard::load(const std::string& csv, std::string* error) {
  size_t pos = 0;
  for (int n = 1; n <= 39; ++n) {
    const size_t us = csv.find('_', pos);
    if (us == std::string::npos || us - pos != 4) {
      if (error) *error = "bad position CSV at km" + std::to_string(n);
      return false;
    }
    pos = us + 1;
  }
  if (pos != csv.size()) {
    if (error) *error = "position CSV longer than 39 codes";
    return false;
  }
  // The whole text has been measured by now, so a CSV of the wrong shape leaves the board
  // untouched.
  board_->setDefaultKoma(csv);
  return true;
}

std::string AppBoard::csv() const { return board_->getNowCsv(); }

const std::string& AppBoard::code(int komaNumber) const { return board_->koma(komaNumber)->xybn; }

KomaMc* AppBoard::selectable(const Move& m) const {
  if (m.isDrop()) {
    for (KomaMc* k : board_->pieces())
      if (code::isInHand(k->xybn) && AnswerRules::isSentekoma(k->xybn) && k->komaKindNumber == dropKind(m)) return k;
    return nullptr;
  }
  KomaMc* k = board_->getKoma(m.from().file, m.from().rank);
  // A defender's piece on the from-square counts as no piece, since only the attacker's can be
  // selected.
  return k && AnswerRules::isSentekoma(k->xybn) ? k : nullptr;
}

bool AppBoard::play(const std::string& moveCode, int side, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const auto m = shogi::fromMoveCode(moveCode);
  if (!m) return fail("bad move code " + moveCode);
  const int x = m->to().file, y = m->to().rank;
  if (side == kDefender) {
    if (!AnswerRules::moveGyokukataKoma(*board_, moveCode)) return fail("no piece to move for " + moveCode);
    return true;
  }
  KomaMc* koma = selectable(*m);
  if (!koma) return fail("no attacker piece to move for " + moveCode);
  // Tested before anything is placed. Whether the app would let a player make this move is not
  // asked here but in appCanEnter.
  if (board_->isExistSenteKoma(x, y)) return fail("target square held by the attacker in " + moveCode);
  // As the board screen places the piece, then promotes it when asked to.
  AnswerRules::placeKoma(*board_, *koma, x, y);
  if (m->promote()) koma->naru();
  return true;
}

Position AppBoard::position() const {
  Position pos;
  std::array<std::array<int, 8>, 2> hand{};
  for (const KomaMc* k : board_->pieces()) {
    const std::string& c = k->xybn;
    if (c.size() != 4 || k->komaKindNumber < 1 || k->komaKindNumber > 8) continue;
    const int side = code::sideOf(c) == 1 ? kDefender : kAttacker;
    if (code::isInHand(c)) {
      // Tallied by the core's piece type rather than by kind digit, because the loop below hands
      // the counts over by type.
      hand[size_t(side)][size_t(shogi::fromKindDigit(k->komaKindNumber))] += 1;
      continue;
    }
    pos.put(Square{code::fileOf(c), code::rankOf(c)}, pieceOf(k->komaKindNumber, side, code::isPromoted(c)));
  }
  for (int side = 0; side < 2; ++side)
    for (int t = shogi::Pawn; t <= shogi::Rook; ++t)
      pos.setHandCount(shogi::Color(side), shogi::PieceType(t), hand[size_t(side)][size_t(t)]);
  return pos;
}

bool appCanEnter(const AppBoard& board, const std::string& move, std::string* why) {
  auto no = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  const auto m = shogi::fromMoveCode(move);
  if (!m) return no("not a move code");
  const KomaMc* koma = board.selectable(*m);
  if (!koma) return no(m->isDrop() ? "no such piece in the attacker's hand" : "no attacker piece to select there");
  const std::string selection = koma->xybn;
  const int kind = koma->komaKindNumber, x = m->to().file, y = m->to().rank;
  if (!AnswerRules::isPlaceKoma(*board.board_, selection, koma, x, y)) return no("the app does not let it go there");
  // The promotion the app offers: none, forced on a dead-end rank, or the player's choice.
  std::vector<bool> offered = {false};
  // The target square is tested as an unpromoted code: if the piece could not move on from there,
  // promotion is the only offer; otherwise the player may choose either.
  if (AnswerRules::isKomanari(selection, kind, y))
    offered = koma->isNotProgress(code::square(x, y) + "00") ? std::vector<bool>{true} : std::vector<bool>{false, true};
  // The move passes if one offered choice yields exactly its code. With only true on offer, a code
  // without promotion matches nothing and is refused as forced.
  for (bool naru : offered)
    if (AnswerRules::getAnsInfo(selection, kind, x, y, naru) == move) return true;
  return no(m->promote() ? "the app offers no promotion here" : "the app promotes this move by force");
}

bool appGivesCheck(const AppBoard& board) { return AnswerRules::isOute(board.board()); }

// --- The app's answer lines ----------------------------------------------------------

std::vector<std::vector<std::string>> appAnswerLines(const std::string& answer, int progressCnt) {
  // The answer text and ply count must be set before the cut, which works from them.
  AnswerCut cut;
  cut.answerCsv = answer;
  cut.progressCnt = progressCnt;
  cut.devideAnswerCsv();
  return cut.answerHand;
}

int appMatch(const std::vector<std::vector<std::string>>& lines, size_t p, const std::string& move) {
  return AnswerRules::getHandCollect(lines, int(lines.size()), int(p) + 1, move, false, {}) - 1;
}

std::vector<Acceptance> acceptedAt(const std::vector<std::vector<std::string>>& lines, size_t p) {
  std::vector<Acceptance> out;
  for (const auto& line : lines) {
    if (p >= line.size()) break;
    const std::string& m = line[p];
    // Skips the empty closing element and moves already listed, so two lines that share a move at
    // p yield one entry. The line stored is the one the app picks, not necessarily the one being
    // read.
    if (m.empty() || std::any_of(out.begin(), out.end(), [&](const Acceptance& a) { return a.move == m; })) continue;
    const int chosen = appMatch(lines, p, m);
    if (chosen >= 0) out.push_back({m, chosen});
  }
  return out;
}

// The line must be a real index, such as a match from appMatch; its -1 must be ruled out first, as
// the vector is read without a bounds check.
bool appIsFinish(const std::vector<std::vector<std::string>>& lines, int line, size_t p) {
  return AnswerRules::isFinish(lines[size_t(line)], int(p) + 1);
}

}  // namespace velmora::contentgen
