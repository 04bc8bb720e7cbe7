// A PulseAudio server for the test, as the test user, in a temporary runtime
// folder: one null sink (whose monitor the test records) and a socket of its own.
// It is started before the app's first look at the audio system and stopped
// when the tests end.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "../common/QtTestMain.h"

int main(int argc, char** argv) {
  QTemporaryDir dir;
  const QString runtime = dir.path() + "/run", home = dir.path() + "/home", socket = dir.path() + "/run/native";
  for (const QString& d : {runtime, home}) mkdir(d.toUtf8().constData(), 0700);
  QFile config(dir.path() + "/default.pa");
  if (!config.open(QIODevice::WriteOnly)) return 2;
  config.write(
      "load-module module-null-sink sink_name=velmora_null rate=22050 channels=1\n"
      "set-default-sink velmora_null\n"
      "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
      socket.toUtf8() + "\n");
  config.close();
  const std::string log = (dir.path() + "/pulse.log").toStdString();
  const pid_t pulse = fork();
  if (pulse == 0) {
    setenv("HOME", home.toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.toUtf8().constData(), 1);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    const std::string file = (dir.path() + "/default.pa").toStdString();
    execlp("pulseaudio", "pulseaudio", "-n", "-F", file.c_str(), "--daemonize=no", "--exit-idle-time=-1",
           "--system=false", "--disallow-exit=yes", "--use-pid-file=no", "--log-target=stderr",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the socket is there: at most 10 s.
  bool up = false;
  for (int i = 0; i < 200 && !up; ++i) {
    up = QFile::exists(socket);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!up) {
    std::fprintf(stderr, "pulseaudio did not start; its log:\n");
    QFile l(QString::fromStdString(log));
    if (l.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s\n", l.readAll().constData());
    kill(pulse, SIGTERM);
    waitpid(pulse, nullptr, 0);
    return 2;
  }
  qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", (data.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (data.path() + "/config").toUtf8());
  const int rc = velmora::testing::runQtTests(argc, argv, "pellucane", "velmora");
  kill(pulse, SIGTERM);
  waitpid(pulse, nullptr, 0);
  return rc;
}
