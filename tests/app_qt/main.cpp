// One QApplication for every test, on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Chromium will not start its sandbox as root; as the app does, turn it off only then.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The app's own names: they place the data and config folders.
  QCoreApplication::setOrganizationName(QStringLiteral("pellucane"));
  QCoreApplication::setApplicationName(QStringLiteral("velmora"));
  return RUN_ALL_TESTS();
}
