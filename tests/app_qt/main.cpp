// The app's own names: they place the data and config folders.
#include "../common/QtTestMain.h"

int main(int argc, char** argv) { return velmora::testing::runQtTests(argc, argv, "pellucane", "velmora"); }
