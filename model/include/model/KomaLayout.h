#pragma once
// Where a piece code puts a piece, and how a position text lays out the
// pieces; shared by the main board and the commentary board, which differ
// only in scale and offsets.

#include <array>
#include <string>
#include <vector>

#include "rt/Clip.h"

namespace velmora {

struct KomaGeometry {
  double startX;      // file 1, hand slot 1
  double stepX;       // one file to the left
  double startY;      // rank 1
  double stepY;       // one rank down
  double senteHandY;  // attacker's hand row
  double goteHandY;   // defender's hand row
  double handShiftX;  // hand spots sit this far left of the columns
};

// Piece number of a clip named "km<number>"; 0 for any other name.
int komaNumberFromName(const std::string& name);

// Position of piece `komaNumber` at `xybn`; a hand code gives the slot of the
// piece's kind.
double komaX(const KomaGeometry& g, int komaNumber, const std::string& xybn);
double komaY(const KomaGeometry& g, const std::string& xybn);
double komaHandX(const KomaGeometry& g, int komaKindNumber);

// A piece clip km1..km40 drawn from its code on one board: the code puts it on
// a square or a hand spot of that board's geometry, and a hand code is counted
// in the board's hand. The main board's pieces and the commentary's share it.
class KomaClip : public rt::Clip {
 public:
  // Empty until the piece is first laid out (km40 keeps it empty).
  std::string xybn;
  int komaNumber = 0;
  int komaKindNumber = 0;

  // Stores the code, moves the piece to its place and shows its frame; does
  // nothing for the empty code. A hand code also counts the piece in its
  // side's hand (through getX), so each redraw at a hand code counts once.
  void setLocationFromXybn(int komaNumber, const std::string& xybn);
  double getX(int komaNumber, const std::string& xybn);
  double getY(const std::string& xybn) const;
  void doN(int komaNumber, const std::string& xybn);

 protected:
  // `name` is "km" and the piece number; any other name gives number 0.
  KomaClip(std::string name, std::string className, int frames, const KomaGeometry& geometry);
  // One more piece of this kind in the hand that the side digit of `xybn` names.
  virtual void countInHand(int komaKindNumber, const std::string& xybn) = 0;

 private:
  const KomaGeometry& geometry_;
};

// One more piece of a hand kind 1..kinds on the side that `xybn` names.
template <std::size_t N>
void countMochigoma(std::array<int, N>& sente, std::array<int, N>& gote, int komaKindNumber, const std::string& xybn);

// The code of each piece 1..count in an "_"-separated position text, "" past
// its end.
std::vector<std::string> komaCodes(const std::vector<std::string>& parts, int count);

}  // namespace velmora

#include "model/Codes.h"

template <std::size_t N>
void velmora::countMochigoma(std::array<int, N>& sente, std::array<int, N>& gote, int komaKindNumber,
                             const std::string& xybn) {
  if (komaKindNumber < 1 || komaKindNumber >= static_cast<int>(N)) return;
  auto& hand = code::sideOf(xybn) == 0 ? sente : gote;
  ++hand[static_cast<std::size_t>(komaKindNumber)];
}
