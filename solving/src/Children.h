#pragma once
// Lookups of the main screen's named children that the solving clips drive.
// A child that the main screen does not have is skipped by the callers.

#include <string>

#include "rt/Clip.h"
#include "solving/MainScreen.h"

namespace velmora::children {

inline rt::Clip* clip(MainScreen& main, const std::string& name) { return main.mainClip().child(name); }

template <class T>
T* as(MainScreen& main, const std::string& name) {
  return dynamic_cast<T*>(main.mainClip().child(name));
}

inline rt::TextField* text(MainScreen& main, const std::string& name) { return as<rt::TextField>(main, name); }

}  // namespace velmora::children
