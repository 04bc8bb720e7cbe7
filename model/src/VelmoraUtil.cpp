/*
 * Derives a piece's kind, image frame and ability to promote from its fixed number and its code.
 */
#include "model/VelmoraUtil.h"

#include "model/Codes.h"
#include "model/VelmoraConst.h"

namespace velmora::VelmoraUtil {

// The ranges follow a full set: 18 pawns, four each of lance, knight, silver and gold, two rooks,
// two bishops and two kings.
int getKomaKindFromKomaNumber(int komaNumber) {
  if (komaNumber >= 1 && komaNumber <= 18) return VelmoraConst::KOMA_KIND_FU;
  if (komaNumber >= 19 && komaNumber <= 22) return VelmoraConst::KOMA_KIND_KYO;
  if (komaNumber >= 23 && komaNumber <= 26) return VelmoraConst::KOMA_KIND_KEI;
  if (komaNumber >= 27 && komaNumber <= 30) return VelmoraConst::KOMA_KIND_GIN;
  if (komaNumber >= 31 && komaNumber <= 34) return VelmoraConst::KOMA_KIND_KIN;
  if (komaNumber == 35 || komaNumber == 36) return VelmoraConst::KOMA_KIND_HISHA;
  if (komaNumber == 37 || komaNumber == 38) return VelmoraConst::KOMA_KIND_KAKU;
  if (komaNumber == 39) return VelmoraConst::KOMA_KIND_GYOKU;
  if (komaNumber == 40) return VelmoraConst::KOMA_KIND_OU;
  return 0;
}

// Both offsets can apply: bishop km38 with code "5512" gives 7 + 10 + 20 = 37.
int getKomaFrameFromXybn(int komaNumber, const std::string& xybn) {
  int frame = getKomaKindFromKomaNumber(komaNumber);
  if (code::promotionOf(xybn) == VelmoraConst::NARI_NARI) frame += 10;
  if (code::sideOf(xybn) == 1) frame += 20;
  return frame;
}

// Expects the unpromoted kind; whether the piece is already promoted is for the caller to check,
// as isKomanari does.
bool isNarikomaKind(int komaKindNumber) {
  switch (komaKindNumber) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
      return true;
    default:
      return false;
  }
}

}  // namespace velmora::VelmoraUtil
