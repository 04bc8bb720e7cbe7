#pragma once
// The body of main for a Qt test binary: one QApplication for every test, on
// the offscreen platform unless told otherwise, named as the caller asks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

namespace velmora::testing {

inline int runQtTests(int argc, char** argv, const char* organization, const char* application) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Chromium will not start its sandbox as root; as the app does, turn it off only then.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromUtf8(organization));
  QCoreApplication::setApplicationName(QString::fromUtf8(application));
  return RUN_ALL_TESTS();
}

}  // namespace velmora::testing
