// One QApplication for the commentary's Qt tests, offscreen unless told otherwise,
// named as the app is so that its store and config folders are the app's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A web view's engine will not sandbox itself as root.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("pellucane"));
  QCoreApplication::setApplicationName(QStringLiteral("velmora"));
  return RUN_ALL_TESTS();
}
