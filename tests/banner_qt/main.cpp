// One QApplication for every test, on the offscreen platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
// The engine's own code frees with a mismatched size: not ours to fix. What it
// keeps to the end is in the leak suppressions.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#if defined(VELMORA_LSAN_SUPPRESSIONS)
extern "C" const char* __lsan_default_options() { return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
#endif
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("velmora-tests"));
  QCoreApplication::setApplicationName(QStringLiteral("banner_qt_tests"));
  return RUN_ALL_TESTS();
}
