#pragma once
// Geometry of the wooden board and the hand tray drawn by the artwork of the
// classes "BanMc" and "KomadaiMc".
//
// Both are drawn in stage units and expect their clip at x 0, y 0 of the main
// screen with no scale, so that the grid lines up with the tap grid of the
// pieces: the square of file 1, rank 1 spans x 425..477.26, y 124..178.8733,
// every other square 52.26 further left per file and 54.8733 further down per
// rank. Suggested boxes: BanMc {0, 109, 480, 515}, KomadaiMc {0, 624, 480, 68}.
// The file labels stand in the band y 109..124 just above the grid; keep it
// clear (a title bar above the board should end at y 109). No rank numerals:
// the grid leaves no room beside it on the stage.

namespace vqt::board {

inline constexpr double kSquareW = 52.26;
inline constexpr double kSquareH = 54.33 * 1.01;
inline constexpr double kGridRight = 477.26;                    // right edge of file 1
inline constexpr double kGridTop = 124;                         // top edge of rank 1
inline constexpr double kGridLeft = kGridRight - 9 * kSquareW;  // 6.92
inline constexpr double kGridBottom = kGridTop + 9 * kSquareH;  // 617.86
inline constexpr double kBoardTop = 109;
inline constexpr double kBoardBottom = 624;
inline constexpr double kTrayTop = 624;
inline constexpr double kTrayBottom = 692;

// Left edge of the square of `file` (1..9) and top edge of `rank` (1..9).
inline constexpr double squareLeft(int file) { return kGridRight - file * kSquareW; }
inline constexpr double squareTop(int rank) { return kGridTop + (rank - 1) * kSquareH; }

}  // namespace vqt::board

class QPainter;
class QImage;
class QColor;

namespace vqt {
// Wood with a straight grain, `w` x `h` stage units at `res` pixels per unit, from `light` at the
// top left to `dark` at the bottom right; `seed` and `lines` fix the grain. Render it once and keep it.
QImage woodImage(double w, double h, double res, QColor light, QColor dark, unsigned seed, int lines);
// The same pictures for artwork that draws the board itself (the painter in
// main-screen units, origin at the stage's top-left).
void paintBan(QPainter& p);
void paintKomadai(QPainter& p);
}  // namespace vqt
