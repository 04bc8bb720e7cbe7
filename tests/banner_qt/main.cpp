#include "../common/QtTestMain.h"

#if defined(__SANITIZE_ADDRESS__)
// The engine's own code frees with a mismatched size: not ours to fix. What it
// keeps to the end is in the leak suppressions.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#if defined(VELMORA_LSAN_SUPPRESSIONS)
extern "C" const char* __lsan_default_options() {
  return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
#endif
#endif

int main(int argc, char** argv) { return velmora::testing::runQtTests(argc, argv, "velmora-tests", "banner_qt_tests"); }
