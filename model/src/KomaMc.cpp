/*
 * Holds one piece's code, redraws the piece when the code changes and works out which squares it
 * can reach. Moves build a new code and pass it to setLocationFromXybn, which positions the image
 * and, for a piece in hand, comes back through countInHand to the board. Reach depends on the code
 * and the unpromoted kind, and the board is asked just about pieces in between. What stands on the
 * target square is not examined, so callers must test that themselves.
 */
#include "model/KomaMc.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "model/Codes.h"
#include "model/KomaLayout.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"

namespace velmora {

namespace {

constexpr KomaGeometry kGeometry{VelmoraConst::KOMAX_START,
                                 VelmoraConst::KOMADX,
                                 VelmoraConst::KOMAY_START,
                                 VelmoraConst::KOMADY,
                                 VelmoraConst::KOMADAI_SENTE,
                                 VelmoraConst::KOMADAI_GOTE,
                                 0};

const char* sideText(bool tebanFlg) { return tebanFlg ? VelmoraConst::TEBAN_SENTE : VelmoraConst::TEBAN_GOTE; }

// Joins digit texts into a code. Appending (rather than chaining operator+ on
// temporaries) also keeps g++ 12's -Wrestrict false positive away.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

}  // namespace

KomaMc::KomaMc(std::string name, KomaBoard* board)
    : KomaClip(std::move(name), "KomaMc", kFrames, kGeometry), board_(board) {
  setBox({kBoxX, kBoxY, kBoxW, kBoxH});
  gotoAndStop(VelmoraUtil::getKomaFrameFromXybn(komaNumber, xybn));
}

// --- Code changes ------------------------------------------------------------

void KomaMc::place(int x, int y) {
  // Side and promotion are carried over, so promoting is a separate step through naru().
  xybn = join({code::square(x, y), code::charAt(xybn, 2), code::charAt(xybn, 3)});
  setLocationFromXybn(komaNumber, xybn);
}

void KomaMc::moveSenteKomadai() { moveKomadai(true); }

void KomaMc::moveKomadai(bool tebanFlg) {
  // The code is built anew so that a captured piece changes side and loses its promotion: bishop
  // km37 at "5512" becomes "0701" in the attacker's hand.
  xybn = join({"0", std::to_string(komaKindNumber), sideText(tebanFlg), std::to_string(VelmoraConst::FUNARI)});
  setLocationFromXybn(komaNumber, xybn);
}

// The first two digits of xyxyn are not checked against the piece; the caller has to pick the
// right one. With "36251" a piece at "3611" becomes "2512"; with a last digit of 0 it keeps the
// promotion digit it had.
void KomaMc::move(const std::string& xyxyn, bool tebanFlg) {
  const std::string promotion =
      code::digit(xyxyn, 4) == VelmoraConst::ANS_NARI ? std::to_string(VelmoraConst::NARI) : code::charAt(xybn, 3);
  xybn = join({code::charAt(xyxyn, 2), code::charAt(xyxyn, 3), sideText(tebanFlg), promotion});
  setLocationFromXybn(komaNumber, xybn);
}

void KomaMc::naru() {
  if (xybn.size() < 4) return;  // no state to promote
  xybn[3] = static_cast<char>('0' + VelmoraConst::NARI);
  // The square is unchanged, so redrawing the frame is enough.
  doN(komaNumber, xybn);
}

// --- Drawing -------------------------------------------------------------------

void KomaMc::countInHand(int kind, const std::string& pieceCode) {
  if (board_ != nullptr) board_->addMochigoma(kind, pieceCode);
}

// --- Movement rules ------------------------------------------------------------

int KomaMc::forward() const { return code::isSente(xybn) ? -1 : 1; }

// The piece's own square does not count as a neighbour.
bool KomaMc::isNeighbour(int x, int y) const {
  const int dx = std::abs(code::fileOf(xybn) - x);
  const int dy = std::abs(code::rankOf(xybn) - y);
  return dx <= 1 && dy <= 1 && (dx != 0 || dy != 0);
}

// Without a board nothing blocks.
bool KomaMc::isBlocked(int x, int y) const { return board_ != nullptr && board_->isKomaExistBetween(xybn, x, y); }

bool KomaMc::isMovable(int x, int y) const {
  const std::string target = join({code::square(x, y), code::charAt(xybn, 2), code::charAt(xybn, 3)});
  // A piece in hand may go anywhere it could still move from later; its kind's movement plays no
  // part.
  if (code::isInHand(xybn)) return !isNotProgress(target);
  // The kind comes from the piece number and stays the same after promotion, so each method below
  // handles its promoted form itself.
  switch (komaKindNumber) {
    case VelmoraConst::KOMA_KIND_FU:
      return isMovableFu(x, y);
    case VelmoraConst::KOMA_KIND_KYO:
      return isMovableKyo(x, y);
    case VelmoraConst::KOMA_KIND_KEI:
      return isMovableKei(x, y);
    case VelmoraConst::KOMA_KIND_GIN:
      return isMovableGin(x, y);
    case VelmoraConst::KOMA_KIND_KIN:
      return isMovableKin(x, y);
    case VelmoraConst::KOMA_KIND_HISHA:
      return isMovableHisha(x, y);
    case VelmoraConst::KOMA_KIND_KAKU:
      return isMovableKaku(x, y);
    case VelmoraConst::KOMA_KIND_GYOKU:
      return isMovableGyoku(x, y);
    default:
      return false;  // the second king never moves
  }
}

bool KomaMc::isMovableFu(int x, int y) const {
  if (code::isPromoted(xybn)) return isMovableKin(x, y);
  return x == code::fileOf(xybn) && y == code::rankOf(xybn) + forward();
}

bool KomaMc::isMovableKyo(int x, int y) const {
  if (code::isPromoted(xybn)) return isMovableKin(x, y);
  const int fy = code::rankOf(xybn);
  if (x != code::fileOf(xybn)) return false;
  // Any distance ahead is allowed as long as the squares between are empty.
  const bool ahead = forward() < 0 ? y < fy : y > fy;
  return ahead && !isBlocked(x, y);
}

bool KomaMc::isMovableKei(int x, int y) const {
  if (code::isPromoted(xybn)) return isMovableKin(x, y);
  const int fx = code::fileOf(xybn);
  // An attacker's knight on 77 reaches 85 and 65. It jumps, so isBlocked is not asked.
  return y == code::rankOf(xybn) + 2 * forward() && (x == fx + 1 || x == fx - 1);
}

bool KomaMc::isMovableGin(int x, int y) const {
  if (code::isPromoted(xybn)) return isMovableKin(x, y);
  const int dx = x - code::fileOf(xybn);
  const int dy = y - code::rankOf(xybn);
  const int f = forward();
  if (dx < -1 || dx > 1) return false;
  // Three squares ahead and the two diagonals behind.
  return dy == f || (dy == -f && dx != 0);
}

bool KomaMc::isMovableKin(int x, int y) const {
  const int dx = x - code::fileOf(xybn);
  const int dy = y - code::rankOf(xybn);
  const int f = forward();
  if (dx < -1 || dx > 1) return false;
  // Three squares ahead, both sides and straight back. Promoted pawns, lances, knights and silvers
  // come here too.
  return dy == f || (dy == 0 && dx != 0) || (dy == -f && dx == 0);
}

bool KomaMc::isMovableHisha(int x, int y) const {
  const bool line = x == code::fileOf(xybn) || y == code::rankOf(xybn);
  // Promotion adds the single diagonal steps. They pass the test below because the board reports
  // nothing between adjacent squares.
  if (!line && !(code::isPromoted(xybn) && isNeighbour(x, y))) return false;
  return !isBlocked(x, y);
}

bool KomaMc::isMovableKaku(int x, int y) const {
  // Equal file and rank distances mean a diagonal: from 88 to 33 both are 5. Promotion adds the
  // single straight steps.
  const bool diagonal = std::abs(code::fileOf(xybn) - x) == std::abs(code::rankOf(xybn) - y);
  if (!diagonal && !(code::isPromoted(xybn) && isNeighbour(x, y))) return false;
  return !isBlocked(x, y);
}

bool KomaMc::isMovableGyoku(int x, int y) const { return isNeighbour(x, y); }

// True where the piece would have no further move: the last two ranks for a knight, the last one
// for a pawn or lance. The side comes from the piece, the rank from the target.
bool KomaMc::isNotProgress(const std::string& target) const {
  const int rank = code::rankOf(target);
  const bool sente = code::isSente(xybn);
  switch (komaKindNumber) {
    case VelmoraConst::KOMA_KIND_KEI:
      return sente ? (rank == 1 || rank == 2) : (rank == 8 || rank == 9);
    case VelmoraConst::KOMA_KIND_FU:
    case VelmoraConst::KOMA_KIND_KYO:
      return sente ? rank == 1 : rank == 9;
    default:
      return false;
  }
}

// --- Tap input ----------------------------------------------------------------

void KomaMc::addAnswerListener(KomaClickHandler onKomaClick) {
  onKomaClick_ = std::move(onKomaClick);
  // The press handler looks up onKomaClick_ at the time of the press and captures this, so the
  // piece must outlive it.
  setPressHandler([this](rt::PointerEvent& e) { onBtnClick(e); });
}

void KomaMc::removeAnswerListener() {
  onKomaClick_ = nullptr;
  setPressHandler(nullptr);
}

void KomaMc::onBtnClick(rt::PointerEvent&) {
  // The code is passed as it stands at the press, so the handler sees the piece's current square
  // and not the one it had when the listener was added.
  if (onKomaClick_) onKomaClick_(xybn, komaNumber, komaKindNumber);
}

}  // namespace velmora
