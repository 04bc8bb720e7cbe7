/*
 * Turns piece codes into screen positions and image frames for boards that differ only in their
 * KomaGeometry. setLocationFromXybn stores the code, then sets position and frame from it; the
 * free functions below do the arithmetic without touching a clip.
 */
#include "model/KomaLayout.h"

#include <utility>

#include "model/Codes.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"

namespace velmora {

// "km12" gives 12 and a malformed name gives 0. The limit on n is checked before multiplying, so
// long digit runs cannot overflow.
int komaNumberFromName(const std::string& name) {
  if (name.size() < 3 || name.compare(0, 2, "km") != 0) return 0;
  int n = 0;
  for (std::size_t i = 2; i < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9' || n > 1000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

KomaClip::KomaClip(std::string name, std::string className, int frames, const KomaGeometry& geometry)
    : rt::Clip(std::move(name), std::move(className), frames), geometry_(geometry) {
  // The parameter has been moved from by now, so the name is read back from the base class.
  komaNumber = komaNumberFromName(this->name());
  komaKindNumber = VelmoraUtil::getKomaKindFromKomaNumber(komaNumber);
}

void KomaClip::setLocationFromXybn(int number, const std::string& pieceCode) {
  if (pieceCode.empty()) return;
  xybn = pieceCode;
  const double px = getX(number, pieceCode);
  const double py = getY(pieceCode);
  setPos(px, py);
  doN(number, pieceCode);
}

// Not a pure query: for a piece in hand it also calls countInHand, so an extra call reports the
// piece again.
double KomaClip::getX(int number, const std::string& pieceCode) {
  if (code::fileOf(pieceCode) == VelmoraConst::FLG_OFF)
    countInHand(VelmoraUtil::getKomaKindFromKomaNumber(number), pieceCode);
  return komaX(geometry_, number, pieceCode);
}

double KomaClip::getY(const std::string& pieceCode) const { return komaY(geometry_, pieceCode); }

void KomaClip::doN(int number, const std::string& pieceCode) {
  gotoAndStop(VelmoraUtil::getKomaFrameFromXybn(number, pieceCode));
}

double komaHandX(const KomaGeometry& g, int komaKindNumber) {
  return g.startX - (code::komadaiSlot(komaKindNumber) - 1) * g.stepX - g.handShiftX;
}

// Files run from right to left: on the main board file 1 is at 422 and file 9 at 422 - 8 * 52.26 =
// 3.92.
double komaX(const KomaGeometry& g, int komaNumber, const std::string& xybn) {
  if (code::fileOf(xybn) == VelmoraConst::FLG_OFF)
    return komaHandX(g, VelmoraUtil::getKomaKindFromKomaNumber(komaNumber));
  return g.startX - (code::fileOf(xybn) - 1) * g.stepX;
}

double komaY(const KomaGeometry& g, const std::string& xybn) {
  if (code::fileOf(xybn) == VelmoraConst::FLG_OFF) return code::sideOf(xybn) == 0 ? g.senteHandY : g.goteHandY;
  return g.startY + (code::rankOf(xybn) - 1) * g.stepY;
}

// Pads with empty codes or cuts so that exactly count entries come back; setLocationFromXybn
// leaves a piece with an empty code where it is.
std::vector<std::string> komaCodes(const std::vector<std::string>& parts, int count) {
  std::vector<std::string> out(static_cast<std::size_t>(count > 0 ? count : 0));
  for (std::size_t i = 0; i < out.size() && i < parts.size(); ++i) out[i] = parts[i];
  return out;
}

}  // namespace velmora
