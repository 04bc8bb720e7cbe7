/*
 * Caps the web engine, then hands over to the shared Qt test runner.
 */
#include "../common/QtTestMain.h"

#include "rt/SanitizerDefaults.h"
#include "vqt/WebView.h"

int main(int argc, char** argv) {
  vqt::capWebEngine();
  return velmora::testing::runQtTests(argc, argv, "velmora-tests", "banner_qt_tests");
}
