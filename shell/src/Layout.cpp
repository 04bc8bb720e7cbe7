#include "shell/Layout.h"

#include <functional>

namespace velmora {

const std::vector<Place>& shellLayout() {
  // The visible area ends at the banner strip (y 710). The top menu reads
  // from the title down: counter, four buttons, then the two buttons that
  // appear after graduation. The exit button stands on every screen, in the
  // slim strip right above the banner that the board leaves free (the board's
  // bar takes the top edge and its hand tray ends at y 692).
  static const std::vector<Place> places = [] {
    std::vector<Place> v = {
        {"progress_mc", 19, 212, {0, 0, 442, 64}},
        {"progress_mc/str_number_mc", 270, 8, {0, 0, 64, 48}},
        {"progress_mc/str_number_mc/unit2", 0, 0, {0, 0, 32, 48}},
        {"progress_mc/str_number_mc/unit1", 30, 0, {0, 0, 32, 48}},
        {"btn_answer_mc", 59, 294, {0, 0, shell_layout::kMenuBtnWidth, shell_layout::kMenuBtnHeight}},
        {"btn_rule_mc", 59, 378, {0, 0, shell_layout::kMenuBtnWidth, shell_layout::kMenuBtnHeight}},
        {"btn_author_mc", 59, 462, {0, 0, shell_layout::kMenuBtnWidth, shell_layout::kMenuBtnHeight}},
        {"btn_worklist_mc", 59, 546, {0, 0, shell_layout::kMenuBtnWidth, shell_layout::kMenuBtnHeight}},
        {"twitter_mc", 78, 628, {0, 0, 152, 50}},
        {"quorvel_mc", 250, 628, {0, 0, 152, 50}},
        // Below the top-right corner, which the sound switch keeps.
        {"graduation_mc", 372, 58, {0, 0, 100, 100}},
        {"game_close_mc", 384, 692, {0, 0, 92, 18}},
        {"rule_mc/btn_rule_shogi_mc", 60, 200, {0, 0, 360, 76}},
        {"rule_mc/btn_rule_koma_mc", 60, 300, {0, 0, 360, 76}},
        {"rule_mc/btn_rule_tume_mc", 60, 400, {0, 0, 360, 76}},
        // The rules pages keep one row of buttons under their tall paper.
        {"rule_mc/btn_back_for_menu_mc", 10, 638, {0, 0, 156, 50}},
        {"rule_mc/btn_rule_page_back_mc", 180, 638, {0, 0, 90, 50}},
        {"rule_mc/btn_rule_back_mc", 278, 638, {0, 0, 90, 50}},
        {"rule_mc/btn_rule_next", 376, 638, {0, 0, 94, 50}},
        {"author_mc/btn_link_ameblo_mc", 90, 520, {0, 0, 300, 56}},
        {"author_mc/btn_back_for_menu_mc", 140, 640, {0, 0, 200, 54}},
        // On the hand tray right of the hint button, clear of the exit button.
        {"review_mc", 112, 627, {0, 0, 360, 62}},
        {"review_mc/btn_review_mc", 218, 10, {0, 0, 134, 42}},
        {"tutorial_mc", 0, 0, {0, 0, 480, 710}},
        {"worklist_mc/btn_list_back_mc", 24, 590, {0, 0, 124, 44}},
        {"worklist_mc/btn_list_next_mc", 332, 590, {0, 0, 124, 44}},
        {"worklist_mc/btn_back_for_menu_mc", 140, 640, {0, 0, 200, 54}},
        {"worklist_mc/btn_own_problems_mc", 158, 590, {0, 0, 164, 44}},
    };
    // Ten rows of the list, one under the other on its paper.
    for (int i = 1; i <= 10; ++i) {
      const std::string row = "worklist_mc/unit" + std::to_string(i);
      v.push_back({row, 30, 86 + (i - 1) * 49.0, {0, 0, 420, 46}});
      v.push_back({row + "/btn_unit_mc", 0, 0, {0, 0, 320, 46}});
      v.push_back({row + "/workidTxt", 8, 10, {0, 0, 44, 30}});
      v.push_back({row + "/titleTxt", 62, 9, {0, 0, 204, 30}});
      v.push_back({row + "/recordTxt", 268, 8, {0, 0, 56, 30}});
      v.push_back({row + "/ansflg_mc", 326, 4, {0, 0, 88, 38}});
      v.push_back({row + "/ansflg_mc/btn_deswork_mc", 0, 0, {0, 0, 88, 38}});
    }
    return v;
  }();
  return places;
}

const Place* findPlace(const std::string& path) {
  for (const auto& p : shellLayout())
    if (p.path == path) return &p;
  return nullptr;
}

void applyLayout(rt::Clip& root) {
  std::function<void(rt::Clip&, const std::string&)> walk = [&](rt::Clip& c, const std::string& prefix) {
    for (const auto& child : c.children()) {
      std::string path = prefix.empty() ? child->name() : prefix + "/" + child->name();
      if (const Place* p = findPlace(path)) {
        child->setPos(p->x, p->y);
        child->setBox(p->box);
      }
      walk(*child, path);
    }
  };
  walk(root, "");
}

}  // namespace velmora
