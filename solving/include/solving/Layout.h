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
inline constexpr rt::Rect kProgressCntTxt{168, 4, 80, 24};
// The ply counter under the length ("３手目").
inline constexpr rt::Rect kPlyTxt{168, 27, 80, 19};
inline constexpr rt::Rect kTitleTxt{254, 9, 220, 30};
inline constexpr double kTitleDividers[3] = {94, 165, 249};

// Hint and take-back buttons (children of the board), one above the other
// left of the attacker's hand row (hand slot 7 starts at x 108).
inline constexpr rt::Rect kHintBox{6, 627, 98, 30};
inline constexpr rt::Rect kMattaBox{6, 660, 98, 30};

// The stage's top-right corner stays free of this screen's controls (the
// sound switch stands there): nothing here reaches x 390 above y 56.
inline constexpr double kCornerLeft = 390;
inline constexpr double kCornerBottom = 56;

// Button bar at the top of the screen.
inline constexpr rt::Rect kBarBox{0, 0, 480, 58};
inline constexpr rt::Rect kBackBox{8, 7, 84, 44};      // frame 2
inline constexpr rt::Rect kBackHalfBox{8, 7, 84, 44};  // frames 3, 4
inline constexpr rt::Rect kDescriptionBox{98, 7, 80, 44};
// Frames 3 and 4: the seal that says the work is solved, between the buttons.
inline constexpr rt::Rect kSolvedSeal{184, 3, 96, 52};
inline constexpr rt::Rect kNextWorkBox{286, 7, 98, 44};

// While solving (bar frame 2): the moves played, in book notation, right of
// the back button, two lines with the newest last; the button that resumes
// from before a wrong check takes the strip's right end while it is offered.
inline constexpr rt::Rect kKifuBox{98, 5, 286, 48};
inline constexpr double kKifuPx = 15;
inline constexpr rt::Rect kRetryHereBox{290, 7, 94, 44};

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
inline constexpr rt::Rect kDesCloseBtn{20, 166, 128, 44};
inline constexpr rt::Rect kDesRetryBtn{160, 166, 128, 44};
inline constexpr rt::Rect kDesRetryHereBtn{300, 166, 128, 44};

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
