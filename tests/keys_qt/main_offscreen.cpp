// The data and config folders go to a temporary directory, so the test's
// saved progress starts empty and leaves nothing behind.
#include <QTemporaryDir>

#include "../common/QtTestMain.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  // No audio server is asked for here; the sound tests start their own.
  qputenv("PULSE_SERVER", (home.path() + "/no-pulse").toUtf8());
  return velmora::testing::runQtTests(argc, argv, "pellucane", "velmora");
}
