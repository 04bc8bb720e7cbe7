#pragma once
// SIGTERM and SIGINT end the event loop as a normal quit does, so a program leaves through its
// usual path (stores and databases closed, a sanitizer build's leak check run). Qt Core only.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace vqt {

namespace detail {
// The handler may only write to a descriptor; the event loop reads it.
inline int quitPipe[2] = {-1, -1};
inline void onQuitSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], &c, 1);
}
}  // namespace detail

inline void quitOnSignals(QCoreApplication& app) {
  if (::pipe2(detail::quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(detail::quitPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
    char c;
    [[maybe_unused]] const ssize_t n = ::read(detail::quitPipe[0], &c, 1);
    app.quit();
  });
  struct sigaction sa = {};
  sa.sa_handler = detail::onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace vqt
