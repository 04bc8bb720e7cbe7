/*
 * Finds the clips the keyboard can focus by walking the display tree from the stage's root, and
 * chooses the next one for a key. Both jobs rest on the same measure, a clip's box turned into
 * stage units, so clips nested under different parents can be compared. The list is built afresh
 * on each call and step() keeps nothing between calls, so the caller holds the current focus and
 * passes it in.
 */
#include "screens/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace velmora::keyfocus {

rt::Rect stageBoxOf(const rt::Clip& c) {
  const rt::Rect& b = c.box();
  // Starting inside out lets the first corner set all four limits.
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  // All four corners are needed: once a clip is rotated or flipped, any of them may be the
  // outermost.
  for (rt::Point p :
       {rt::Point{b.x, b.y}, rt::Point{b.x + b.w, b.y}, rt::Point{b.x, b.y + b.h}, rt::Point{b.x + b.w, b.y + b.h}}) {
    const rt::Point s = c.localToStage(p);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

rt::Point centreOf(const rt::Clip& c) {
  const rt::Rect r = stageBoxOf(c);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

std::vector<rt::Clip*> controls(const rt::Stage& stage, const rt::Clip* within) {
  std::vector<rt::Clip*> out;
  std::function<void(rt::Clip&)> walk = [&](rt::Clip& c) {
    // Returning here skips the children too, so a hidden parent hides its whole subtree.
    if (!c.visible()) return;
    if (c.takesFocus() && (!within || c.isInside(within))) {
      const rt::Clip* hit = stage.hitTest(centreOf(c));
      // The hit may be a part inside the control, such as its label, so equality would be too
      // strict.
      if (hit && hit->isInside(&c)) out.push_back(&c);
    }
    for (const auto& child : c.children()) walk(*child);
  };
  walk(*stage.root());
  // Rows: controls whose centres lie within a third of the shorter one's height.
  std::stable_sort(out.begin(), out.end(), [](const rt::Clip* a, const rt::Clip* b) {
    const rt::Rect ra = stageBoxOf(*a), rb = stageBoxOf(*b);
    const double ca = ra.y + ra.h / 2, cb = rb.y + rb.h / 2;
    // Heights 30 and 60 give a tolerance of 10: centres 8 apart share a row and sort by x, 12
    // apart sort by y.
    if (std::abs(ca - cb) > std::min(ra.h, rb.h) / 3) return ca < cb;
    return ra.x < rb.x;
  });
  return out;
}

rt::Clip* step(const std::vector<rt::Clip*>& items, const rt::Clip* from, rt::Key key) {
  if (items.empty()) return nullptr;
  const auto at = std::find(items.begin(), items.end(), from);
  // With no current control, going backwards starts at the last one and anything else at the
  // first.
  if (at == items.end()) return key == rt::Key::BackTab || key == rt::Key::Up ? items.back() : items.front();
  const std::size_t i = static_cast<std::size_t>(at - items.begin());
  if (key == rt::Key::Tab) return items[(i + 1) % items.size()];
  // Adding the size first keeps the unsigned index from wrapping below zero: of 4 items, index 0
  // goes to 3.
  if (key == rt::Key::BackTab) return items[(i + items.size() - 1) % items.size()];
  const rt::Point o = centreOf(*from);
  rt::Clip* best = nullptr;
  double bestScore = std::numeric_limits<double>::max();
  for (rt::Clip* c : items) {
    if (c == from) continue;
    const rt::Point p = centreOf(*c);
    const double dx = p.x - o.x, dy = p.y - o.y;
    double along = 0, across = 0;
    switch (key) {
      case rt::Key::Left:
        along = -dx, across = dy;
        break;
      case rt::Key::Right:
        along = dx, across = dy;
        break;
      case rt::Key::Up:
        along = -dy, across = dx;
        break;
      case rt::Key::Down:
        along = dy, across = dx;
        break;
      default:
        return const_cast<rt::Clip*>(from);
    }
    // Controls behind or level with the current one are no candidates for this direction.
    if (along <= 1) continue;
    // Straight ahead counts far more than off to the side.
    const double score = along + 2.5 * std::abs(across);
    // A control 100 ahead scores 100 and beats one 40 ahead but 30 aside, which scores 40 + 75 =
    // 115. On a tie the earlier item stays.
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best ? best : const_cast<rt::Clip*>(from);
}

}  // namespace velmora::keyfocus
