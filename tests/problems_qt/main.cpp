// The app's own names place the data and config folders. The window paints with QPainter alone: no
// GL is loaded (the X server's software GL and D-Bus keep memory to the end that the leak checker
// would report as ours).
#include "../common/QtTestMain.h"
#include "rt/SanitizerDefaults.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
  if (qEnvironmentVariableIsEmpty("QT_QPA_OFFSCREEN_NO_GLX")) qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
  return velmora::testing::runQtTests(argc, argv, "pellucane", "velmora");
}
