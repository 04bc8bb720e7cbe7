/*
 * Passes the command line to runQtTests and returns its result.
 */
#include "../common/QtTestMain.h"

#include "rt/SanitizerDefaults.h"

int main(int argc, char** argv) { return velmora::testing::runQtTests(argc, argv, "velmora-tests", "banner_qt_tests"); }
