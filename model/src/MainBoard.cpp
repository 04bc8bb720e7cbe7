#include "model/MainBoard.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/Codes.h"
#include "model/KomaLayout.h"
#include "model/VelmoraConst.h"
#include "model/VelmoraUtil.h"

namespace velmora {

namespace {

// Dark ink with a light halo: readable on the tray and over the piece's foot.
constexpr std::uint32_t kLabelColor = 0xff2a170c;
constexpr std::uint32_t kLabelHalo = 0xfffff3d8;
constexpr double kKoFontSize = 13;
constexpr double kKcFontSize = 19;
// The count stands right-aligned at the lower right of its slot, below the
// kanji of the piece drawn there; the "x" just left of its digits.
constexpr rt::Rect kKoBox{0, 0, 12, 18};
constexpr rt::Rect kKcBox{0, 0, 26, 24};
constexpr double kKcRight = 52;  // right edge of the count box in the slot
constexpr double kKcTop = 662;
constexpr double kKoTop = kKcTop + 5;           // the small "x" on the count's baseline
constexpr double kTextGutter = 2;               // the text field's inner margin
constexpr double kDigitW = 0.55 * kKcFontSize;  // a bold digit, a little over half an em

double slotLeft(int kind) { return VelmoraConst::KOMAX_START - (code::komadaiSlot(kind) - 1) * VelmoraConst::KOMADX; }

// A number written as decimal digits, or the text as given: queries take both.
std::string digits(int v) { return std::to_string(v); }

}  // namespace

MainBoard::MainBoard(rt::Clip& parent) {
  formatHook = [this] { resetHandCounts(); };
  for (int i = 1; i <= kKomaCount; ++i) {
    KomaMc* k = parent.add<KomaMc>("km" + digits(i), this);
    k->setPos(VelmoraConst::KOMA_PARK_X, 0);
    komas_[static_cast<std::size_t>(i - 1)] = k;
  }
  // Labels after the pieces so they are drawn over the hand row.
  for (int n = 1; n <= kKindCount; ++n) {
    auto* ko = parent.add<rt::TextField>("koTxt" + digits(n), kKoBox, kKoFontSize, kLabelColor, rt::TextAlign::Right);
    const rt::Point kop = koTxtPos(n);
    ko->setPos(kop.x, kop.y);
    ko->setBold(true);
    ko->setHaloColor(kLabelHalo);
    koTxt_[static_cast<std::size_t>(n)] = ko;
  }
  for (int n = 1; n <= kKindCount; ++n) {
    auto* kc = parent.add<rt::TextField>("kcTxt" + digits(n), kKcBox, kKcFontSize, kLabelColor, rt::TextAlign::Right);
    const rt::Point kcp = kcTxtPos(n);
    kc->setPos(kcp.x, kcp.y);
    kc->setBold(true);
    kc->setHaloColor(kLabelHalo);
    kcTxt_[static_cast<std::size_t>(n)] = kc;
  }
}

rt::Point MainBoard::koTxtPos(int kind, int countDigits) {
  const double digitsLeft = slotLeft(kind) + kKcRight - kTextGutter - std::max(1, countDigits) * kDigitW;
  return {digitsLeft + kTextGutter - kKoBox.w, kKoTop};
}

rt::Point MainBoard::kcTxtPos(int kind) { return {slotLeft(kind) + kKcRight - kKcBox.w, kKcTop}; }

void MainBoard::resetHandCounts() {
  sentePos.fill(0);
  gotePos.fill(0);
}

KomaMc* MainBoard::koma(int komaNumber) const {
  if (komaNumber < 1 || komaNumber > kKomaCount) return nullptr;
  return komas_[static_cast<std::size_t>(komaNumber - 1)];
}

rt::TextField* MainBoard::koTxt(int kind) const {
  return (kind >= 1 && kind <= kKindCount) ? koTxt_[static_cast<std::size_t>(kind)] : nullptr;
}

rt::TextField* MainBoard::kcTxt(int kind) const {
  return (kind >= 1 && kind <= kKindCount) ? kcTxt_[static_cast<std::size_t>(kind)] : nullptr;
}

// --- Layout --------------------------------------------------------------------

void MainBoard::setDefaultKoma(const std::string& csv) {
  if (formatHook) formatHook();
  komas = splitKeepEmpty(csv, '_');
  const std::vector<std::string> codes = komaCodes(komas, kKomaCount);
  for (int i = 1; i <= kKomaCount; ++i) {
    const std::string& xybn = codes[static_cast<std::size_t>(i - 1)];
    KomaMc* k = koma(i);
    k->doN(i, xybn);
    k->setLocationFromXybn(i, xybn);
  }
  tellMochigoma();
}

void MainBoard::addMochigoma(int komaKindNumber, const std::string& xybn) {
  countMochigoma(sentePos, gotePos, komaKindNumber, xybn);
}

void MainBoard::tellMochigoma() {
  for (int n = 1; n <= kKindCount; ++n) {
    koTxt(n)->setText("");
    kcTxt(n)->setText("");
    const int count = sentePos[static_cast<std::size_t>(n)];
    if (count > 0) {
      const std::string c = digits(count);
      koTxt(n)->setText("x");
      kcTxt(n)->setText(c);
      const rt::Point kop = koTxtPos(n, static_cast<int>(c.size()));
      koTxt(n)->setPos(kop.x, kop.y);
    }
  }
}

void MainBoard::komaFormat() {
  for (KomaMc* k : komas_) k->setX(VelmoraConst::KOMA_PARK_X);
}

void MainBoard::deleteMochigomaStr() {
  for (int n = 1; n <= kKindCount; ++n) {
    koTxt(n)->setText("");
    kcTxt(n)->setText("");
  }
}

bool MainBoard::isExistAnyKoma(int x, int y) const { return findBySquare(code::square(x, y), -1) != nullptr; }

bool MainBoard::isExistAnyKoma(const std::string& x, const std::string& y) const {
  return findBySquare(code::square(x, y), -1) != nullptr;
}

bool MainBoard::isKomaExistBetween(const std::string& xybn, int toX, int toY) const {
  const int fromX = code::fileOf(xybn);
  const int fromY = code::rankOf(xybn);
  if (std::abs(fromX - toX) <= 1 && std::abs(fromY - toY) <= 1) return false;
  const int dx = (toX > fromX) - (toX < fromX);
  const int dy = (toY > fromY) - (toY < fromY);
  int x = fromX + dx;
  int y = fromY + dy;
  // Between two squares of one line there are at most 7; the cap ends walks
  // toward a target that is not on a line with the start.
  for (int examined = 0; examined < 11; ++examined) {
    if (x == toX && y == toY) return false;
    // Off the board the walk has missed the target; a square key there could
    // only be a hand code, and hand pieces never block.
    if (x < 1 || x > 9 || y < 1 || y > 9) return false;
    if (isExistAnyKoma(x, y)) return true;
    x += dx;
    y += dy;
  }
  return false;
}

// --- Queries -------------------------------------------------------------------

KomaMc* MainBoard::findBySquare(const std::string& key, int side) const {
  for (KomaMc* k : komas_) {
    if (k->xybn.size() < 2 || code::squareKey(k->xybn) != key) continue;
    if (side >= 0 && code::sideOf(k->xybn) != side) continue;
    return k;
  }
  return nullptr;
}

KomaMc* MainBoard::getKoma(int x, int y) const { return findBySquare(code::square(x, y), -1); }
KomaMc* MainBoard::getKoma(const std::string& x, const std::string& y) const {
  return findBySquare(code::square(x, y), -1);
}
KomaMc* MainBoard::getKomaGyokukata(int x, int y) const { return findBySquare(code::square(x, y), 1); }
KomaMc* MainBoard::getKomaGyokukata(const std::string& x, const std::string& y) const {
  return findBySquare(code::square(x, y), 1);
}
KomaMc* MainBoard::getKomaByKomaNumber(int komaNumber) const { return koma(komaNumber); }
KomaMc* MainBoard::getKomaByKomaNumber(const std::string& komaNumber) const {
  int n = 0;
  if (komaNumber.empty() || komaNumber.size() > 2) return nullptr;
  for (char c : komaNumber) {
    if (c < '0' || c > '9') return nullptr;
    n = n * 10 + (c - '0');
  }
  return koma(n);
}
bool MainBoard::isExistSenteKoma(int x, int y) const { return findBySquare(code::square(x, y), 0) != nullptr; }
bool MainBoard::isExistSenteKoma(const std::string& x, const std::string& y) const {
  return findBySquare(code::square(x, y), 0) != nullptr;
}
bool MainBoard::isExistGoteKoma(int x, int y) const { return findBySquare(code::square(x, y), 1) != nullptr; }
bool MainBoard::isExistGoteKoma(const std::string& x, const std::string& y) const {
  return findBySquare(code::square(x, y), 1) != nullptr;
}

// --- Recount -------------------------------------------------------------------

void MainBoard::recountMochigoma() {
  komadaiFormat();
  countKomadai();
  displayKomadai();
}

void MainBoard::komadaiFormat() { resetHandCounts(); }

void MainBoard::countKomadai() {
  for (KomaMc* k : komas_) {
    if (!code::isInHand(k->xybn)) continue;
    const int kind = k->komaKindNumber;
    if (kind < 1 || kind > kKindCount) continue;
    const int side = code::sideOf(k->xybn);
    if (side == 0) ++sentePos[static_cast<std::size_t>(kind)];
    if (side == 1) ++gotePos[static_cast<std::size_t>(kind)];
  }
}

void MainBoard::displayKomadai() { tellMochigoma(); }

std::string MainBoard::getNowCsv() const {
  std::string csv;
  csv.reserve(195);
  for (int i = 1; i < kKomaCount; ++i) {
    csv += koma(i)->xybn;
    csv += '_';
  }
  return csv;
}

}  // namespace velmora
