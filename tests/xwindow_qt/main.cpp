// Starts a private X server (Xvfb on a display it picks itself), points Qt's
// xcb platform at it and runs the tests; the server is stopped at the end.
// Without Xvfb or xdotool the tests skip.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../common/QtTestMain.h"
#include "XServer.h"

namespace {

pid_t startXvfb(std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x900x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  // Xvfb writes the display number and a newline once it accepts clients.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  display = ":" + number;
  return pid;
}

bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  pid_t server = -1;
  std::string display;
  if (have("Xvfb") && have("xdotool")) server = startXvfb(display);
  if (server > 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The stage is painted with QPainter: no GL driver is loaded (one that is
    // unloaded again leaves allocations the leak checker cannot name), and no
    // session bus is looked for on a server that has none.
    setenv("QT_XCB_GL_INTEGRATION", "none", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    xwindow::available = true;
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  const int rc = velmora::testing::runQtTests(argc, argv, "pellucane", "velmora");
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  return rc;
}
