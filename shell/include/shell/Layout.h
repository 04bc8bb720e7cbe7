#pragma once
// The screen layout of the main screen: where each named child stands and the
// box it is drawn and hit in. Data, so that the window and headless tests see
// the same geometry.

#include <string>
#include <vector>

#include "rt/Clip.h"

namespace velmora {

struct Place {
  std::string path;  // from the main screen: "btn_answer_mc", "rule_mc/btn_back_for_menu_mc"
  double x;
  double y;
  rt::Rect box;
};

const std::vector<Place>& shellLayout();
// The entry for `path`, or null.
const Place* findPlace(const std::string& path);
// Puts every clip of the tree under `root` that has an entry at its place.
void applyLayout(rt::Clip& root);

// Layout values that other code needs by name.
namespace shell_layout {
inline constexpr double kBannerY = 710;
inline constexpr double kBannerHeight = 100;
inline constexpr double kMenuBtnWidth = 362;
inline constexpr double kMenuBtnHeight = 70;
// The question before quitting mid-work: its panel and two buttons.
inline constexpr rt::Rect kQuitPanel{40, 250, 400, 200};
inline constexpr rt::Rect kQuitYesBox{64, 370, 160, 52};
inline constexpr rt::Rect kQuitNoBox{256, 370, 160, 52};
}  // namespace shell_layout

}  // namespace velmora
