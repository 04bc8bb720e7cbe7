/*
 * Opens a native extension context once and calls through it, or does nothing while that context
 * is null.
 */
#include "com/pellucane/ZucksExtension.h"

namespace com::pellucane {

ZucksExtension::ZucksExtension(rt::NativeExtensions* extensions) {
  if (extensions) context_ = extensions->createContext(EXTENSION_ID, CONTEXT_TYPE);
}

void ZucksExtension::displayZucks() {
  if (context_) context_->call(FUNCTION_DISPLAY, {});
}

}  // namespace com::pellucane
