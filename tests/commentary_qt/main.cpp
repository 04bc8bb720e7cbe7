// Named as the app is so that its store and config folders are the app's.
#include "../common/QtTestMain.h"

int main(int argc, char** argv) { return velmora::testing::runQtTests(argc, argv, "pellucane", "velmora"); }
