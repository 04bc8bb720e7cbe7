// A real X server for the test: Xvfb on the first free display it finds
// (-displayfd), torn down when the tests end; the app runs on Qt's xcb platform
// there, and xdotool types into its window.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "../common/QtTestMain.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("PULSE_SERVER", (home.path() + "/no-pulse").toUtf8());
  int fds[2];
  if (pipe(fds) != 0) return 2;
  const pid_t xvfb = fork();
  if (xvfb == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x900x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string display;
  char c;
  // Xvfb writes the display number and a newline once it accepts connections.
  while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  close(fds[0]);
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 2;
  }
  qputenv("DISPLAY", (":" + display).c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  // This X session has no message bus, and the stage is painted without GL:
  // neither is looked for (their libraries would keep memory to the end).
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  qputenv("QT_XCB_GL_INTEGRATION", "none");
  const int rc = velmora::testing::runQtTests(argc, argv, "pellucane", "velmora");
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return rc;
}
