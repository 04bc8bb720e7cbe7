/*
 * Judges the user's move and carries out the moves of both sides. getAnsInfo writes a move as the
 * five-digit text that getHandCollect looks up in the split answer lines, while placeKoma and
 * moveGyokukataKoma change the pieces. No state is held here: each piece's four-digit code (file,
 * rank, side, promotion) is the position. Both moving functions capture before they move, because
 * a square is found by searching those codes and must not match two pieces.
 */
#include "model/AnswerRules.h"

#include <algorithm>

#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"

namespace velmora::AnswerRules {

bool isBanjo(int x, int y) { return x > 0 && x < 10 && y > 0 && y < 10; }

bool isSentekoma(const std::string& xybn) { return code::charAt(xybn, 2) == VelmoraConst::TEBAN_SENTE; }

bool isFromKomadai(const std::string& selectionXybn) { return !selectionXybn.empty() && selectionXybn[0] == '0'; }

bool isPlaceKoma(const MainBoard& board, const std::string& selectionXybn, const KomaMc* selectionKoma, int x, int y) {
  // isMovable accepts a rook's or bishop's own square, since a distance of zero passes its line
  // test, so that square is ruled out here.
  if (code::squareKey(selectionXybn) == code::square(x, y)) return false;
  if (!isBanjo(x, y)) return false;
  if (board.isExistSenteKoma(x, y)) return false;
  // A drop may not capture, whereas a move from the board may.
  if (isFromKomadai(selectionXybn) && board.isExistGoteKoma(x, y)) return false;
  return selectionKoma && selectionKoma->isMovable(x, y);
}

// Entering or leaving ranks 1 to 3 is enough. The hand test matters because the second digit of a
// hand code is a kind: "02" would otherwise read as rank 2.
bool isKomanari(const std::string& selectionXybn, int selectionKomaKindNumber, int y) {
  const bool zone = y <= 3 || code::rankOf(selectionXybn) <= 3;
  return zone && VelmoraUtil::isNarikomaKind(selectionKomaKindNumber) && !isFromKomadai(selectionXybn) &&
         code::promotionOf(selectionXybn) == VelmoraConst::FUNARI;
}

// From 77 to 76 without promotion gives "77760"; a pawn dropped on 55 gives "01550".
std::string getAnsInfo(const std::string& selectionXybn, int selectionKomaKindNumber, int x, int y, bool naruFlg) {
  std::string s;
  s.reserve(8);
  if (isFromKomadai(selectionXybn)) {
    s.push_back('0');
    s.append(std::to_string(selectionKomaKindNumber));
  } else {
    s.append(code::squareKey(selectionXybn));
  }
  s.append(std::to_string(x));
  s.append(std::to_string(y));
  s.append(std::to_string(naruFlg ? VelmoraConst::ANS_NARI : VelmoraConst::ANS_FUNARI));
  return s;
}

// Returns the matching line's number counted from 1, or 0 for no match. With wholeLine the moves
// so far must all agree, so progress 3 compares entries 0 to 2; otherwise entry 2 alone is
// compared with ansInfo.
int getHandCollect(const std::vector<std::vector<std::string>>& answerHand, int answerKindCnt, int progress,
                   const std::string& ansInfo, bool wholeLine, const std::vector<std::string>& ansproHands) {
  const int p = progress - 1;
  if (p < 0) return 0;
  const auto at = static_cast<std::size_t>(p);
  const int lines = std::min<int>(answerKindCnt, static_cast<int>(answerHand.size()));
  if (wholeLine) {
    for (int i = 0; i < lines; ++i) {
      const auto& line = answerHand[static_cast<std::size_t>(i)];
      if (at >= line.size() || at >= ansproHands.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k <= at && same; ++k) same = line[k] == ansproHands[k];
      if (same) return i + 1;
    }
    return 0;
  }
  for (int i = 0; i < lines; ++i) {
    const auto& line = answerHand[static_cast<std::size_t>(i)];
    if (at >= line.size()) break;
    if (line[at] == ansInfo) return i + 1;
  }
  return 0;
}

// The "_" after the last move leaves an empty last entry when the line is split: three moves give
// four entries, so progress 3 is finished and progress 2 is not.
bool isFinish(const std::vector<std::string>& line, int progress) {
  return static_cast<std::size_t>(progress + 1) >= line.size();
}

bool isOuteByKoma(const MainBoard& board, const KomaMc& koma) {
  if (code::charAt(koma.xybn, 2) != VelmoraConst::TEBAN_SENTE) return false;
  // For a piece in hand isMovable applies just the drop rule, which would report check from almost
  // anywhere.
  if (code::fileOf(koma.xybn) == VelmoraConst::FLG_OFF) return false;
  const KomaMc* king = board.getKomaByKomaNumber(39);
  if (!king) return false;
  return koma.isMovable(code::fileOf(king->xybn), code::rankOf(king->xybn));
}

bool isOute(const MainBoard& board) {
  for (int n = 1; n <= MainBoard::kKomaCount; ++n) {
    const KomaMc* k = board.getKomaByKomaNumber(n);
    if (k && isOuteByKoma(board, *k)) return true;
  }
  return false;
}

void takeUpKoma(MainBoard& board, int x, int y) {
  if (KomaMc* k = board.getKoma(x, y)) k->moveSenteKomadai();
}

void placeKoma(MainBoard& board, KomaMc& selectionKoma, int x, int y) {
  // After place() the mover shares this square, and the search could then send it to the hand
  // instead of the captured piece.
  if (board.isExistGoteKoma(x, y)) takeUpKoma(board, x, y);
  selectionKoma.place(x, y);
  board.recountMochigoma();
}

void doSenteKomatori(MainBoard& board, const std::string& gyokukataAnsHand) {
  const int x = code::digit(gyokukataAnsHand, 2);
  const int y = code::digit(gyokukataAnsHand, 3);
  if (!board.isExistSenteKoma(x, y)) return;
  if (KomaMc* k = board.getKoma(x, y)) k->moveKomadai(false);
  board.recountMochigoma();
}

bool moveGyokukataKoma(MainBoard& board, const std::string& reply) {
  // For a drop the first two digits are "0" and the kind, which match the code of a defender's
  // piece in hand.
  KomaMc* koma = board.getKomaGyokukata(code::digit(reply, 0), code::digit(reply, 1));
  doSenteKomatori(board, reply);
  if (!koma) return false;
  koma->move(reply, false);
  return true;
}

}  // namespace velmora::AnswerRules
