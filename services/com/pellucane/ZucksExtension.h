#pragma once
// The native advertising extension: a context opened by id when the wrapper is
// made, and one function of it called on demand. What the extension shows, and
// how its advert closes, is its own business.

#include <memory>

#include "rt/Services.h"

namespace com::pellucane {

class ZucksExtension {
 public:
  static constexpr const char* EXTENSION_ID = "pellucane.ane.ZucksExtension";
  static constexpr const char* CONTEXT_TYPE = "type";
  static constexpr const char* FUNCTION_DISPLAY = "DisplayZucks";

  // Opens the context; `extensions` may be null (then nothing is opened).
  explicit ZucksExtension(rt::NativeExtensions* extensions);
  // Asks the extension to show its advert; its answer is not used. Does
  // nothing when the extension is not present.
  void displayZucks();
  // False when the extension could not be opened.
  bool isOpen() const { return context_ != nullptr; }

 private:
  std::unique_ptr<rt::ExtensionContext> context_;
};

}  // namespace com::pellucane
