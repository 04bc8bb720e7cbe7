#pragma once
// The keyboard's view of a screen: the controls its focus can rest on, found in
// the tree rather than listed, so a button added to any screen joins them. A
// control counts while it takes focus (every button does) and a tap at its
// centre would reach it: hidden, parked (x 600) and covered controls drop out.

#include <vector>

#include "rt/Clip.h"
#include "rt/Stage.h"

namespace velmora::keyfocus {

// The clip's box in stage units (the bounding box of its corners).
rt::Rect stageBoxOf(const rt::Clip& c);
rt::Point centreOf(const rt::Clip& c);

// The controls reachable now, inside `within` when given, in reading order:
// top to bottom, and left to right within a row.
std::vector<rt::Clip*> controls(const rt::Stage& stage, const rt::Clip* within = nullptr);

// Where the focus goes from `from` (one of `items`, or null) for an arrow, Tab
// or BackTab. Arrows take the nearest control in that direction and stay put at
// the edge; Tab and BackTab step through reading order and wrap. Null when
// `items` is empty.
rt::Clip* step(const std::vector<rt::Clip*>& items, const rt::Clip* from, rt::Key key);

}  // namespace velmora::keyfocus
