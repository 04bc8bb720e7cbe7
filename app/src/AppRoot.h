#pragma once
// The root clip the window shows (the main screen), and the bare position
// board velmora-render draws for --csv, --work and --sample.

#include <memory>
#include <string>

#include "rt/Clip.h"
#include "rt/Services.h"
#include "rt/Stage.h"

namespace velmora::app {

std::unique_ptr<rt::Clip> createRoot(rt::Services& services);
// Start-up steps that need the stage.
void startRoot(rt::Clip& root, rt::Stage& stage);
// Whether the root shows a banner web view (a banner host is set).
bool showsBanner(rt::Clip& root);

// A board, the hand tray, the forty pieces and the hand labels, laid out from
// a position CSV.
std::unique_ptr<rt::Clip> createPositionRoot(const std::string& csv);
// A position to show when nothing else is given.
std::string samplePosition();

}  // namespace velmora::app
