#pragma once
// Where the board screen and its controls stand, in the main screen's units
// (stage 480 x 810; the banner strip takes y 710 to 810). The clips and their
// artwork both read these numbers, so hit tests and pictures agree.

#include "rt/Clip.h"

namespace velmora::layout {

// Board grid: file 1, rank 1 spans x 425..477.26 and y 124..178.8733.
inline constexpr double kGridLeft = 425 - 8 * 52.26;  // 6.92: left edge of file 9
inline constexpr double kGridTop = 124;
inline constexpr double kGridRight = 477.26;
inline constexpr double kSquareW = 52.26;
inline constexpr double kSquareH = 54.33 * 1.01;
inline constexpr double kGridBottom = 124 + 9 * kSquareH;  // 617.8597
// The board clip takes taps over this box (the grid and a margin around it).
inline constexpr rt::Rect kBoardBox{0, 110, 480, 520};
// Top-left corner of the square of file x, rank y.
inline rt::Point squareOrigin(int x, int y) { return {425 - (x - 1) * kSquareW, kGridTop + (y - 1) * kSquareH}; }

// Title bar (a child of the board), its fields in its own units: "第" number
// "問" | "レベル" level | the length of the mate ("５手詰") | the title. The
// artwork draws the fixed words and the dividers at the x given here.
inline constexpr rt::Point kTitleBarPos{0, 60};
inline constexpr rt::Rect kTitleBarBox{0, 0, 480, 48};  // ends above the file labels
inline constexpr rt::Rect kWorkIdTxt{30, 8, 38, 32};
inline constexpr rt::Rect kLvTxt{136, 10, 26, 28};
inline constexpr rt::Rect kProgressCntTxt{168, 11, 80, 26};
inline constexpr rt::Rect kTitleTxt{254, 9, 220, 30};
inline constexpr double kTitleDividers[3] = {94, 165, 249};

// Hint button (a child of the board), left of the attacker's hand row.
inline constexpr rt::Rect kHintBox{8, 638, 92, 44};

// Button bar at the top of the screen.
inline constexpr rt::Rect kBarBox{0, 0, 480, 58};
inline constexpr rt::Rect kBackBox{10, 7, 124, 44};     // frame 2
inline constexpr rt::Rect kBackHalfBox{10, 7, 96, 44};  // frames 3, 4
inline constexpr rt::Rect kDescriptionBox{112, 7, 96, 44};
// Frames 3 and 4: the seal that says the work is solved, between the buttons.
inline constexpr rt::Rect kSolvedSeal{216, 3, 116, 52};
inline constexpr rt::Rect kNextWorkBox{338, 7, 132, 44};

// Promotion prompt: the panel's top edge on frame 2 (move to ranks 1..4, the
// panel stands low) and on frame 3 (ranks 5..9, the panel stands high).
inline constexpr double kNariPanelX = 50;
inline constexpr double kNariPanelW = 380;
inline constexpr double kNariPanelH = 176;
inline constexpr double kNariPanelTop2 = 390;
inline constexpr double kNariPanelTop3 = 150;
inline constexpr rt::Rect kNariBtn{30, 64, 150, 54};  // relative to the panel's top-left
inline constexpr rt::Rect kFuNariBtn{200, 64, 150, 54};
inline constexpr rt::Rect kNariCancelBtn{115, 126, 150, 40};

// Explanation panel: top edge on frame 2 (wrong move to ranks 1..5, panel low)
// and frame 3 (ranks 6..9, panel high).
inline constexpr double kDesPanelX = 16;
inline constexpr double kDesPanelW = 448;
inline constexpr double kDesPanelH = 222;
inline constexpr double kDesPanelTop2 = 401;  // just below rank 5
inline constexpr double kDesPanelTop3 = 128;
inline constexpr rt::Rect kDesTxt{36, 42, 408, 112};  // relative to the panel's top-left
inline constexpr rt::Rect kDesCloseBtn{56, 166, 160, 44};
inline constexpr rt::Rect kDesRetryBtn{264, 166, 160, 44};

// Centre of the result, warning and wrong-answer animations.
inline constexpr rt::Point kOverlayCentre{240, 372};
// The wrong-answer animation keeps clear of the wrong move: low for a move to
// ranks 1..5, high otherwise.
inline constexpr double kUnCollectLowY = 500;
inline constexpr double kUnCollectHighY = 250;
// Completion picture (its x when shown is fixed at 108): a low band over
// ranks 8 and 9, below the solved animation, so the final mate above stays
// in view.
inline constexpr double kConY = 526;
inline constexpr rt::Rect kConBox{0, 0, 264, 92};

// Selection cursor: a ring over the tap square of the piece it marks, in the
// cursor's own units (its origin is 3 left of the square and 2 above it).
inline constexpr rt::Rect kCursorBox{3, -2, 52.26, 54.33 * 1.01};
inline constexpr double kCursorRing = 7;  // width of the band that takes clicks

// Arrow clip: base size at scale 1; the drawing starts at the origin (the
// tail) and extends upward.
inline constexpr double kArrowW = 50.9;
inline constexpr double kArrowH = 66.5;

}  // namespace velmora::layout
