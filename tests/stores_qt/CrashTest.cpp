// A child process writes saved values in a loop and is killed with SIGKILL at
// random moments. After every kill each store must read back the last value
// the child finished writing or the one it was writing, never anything else;
// the next start must find no leftover; the next write must be quick.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "vqt/Services.h"

namespace {

constexpr int kStores = 4;

std::string storeName(int k) { return "crash" + std::to_string(k); }

// The value of step n of store k: the number, then a text derived from both
// (store 3 holds a long one), so a torn or mixed file cannot pass for a value.
std::string valueFor(int k, long n) {
  static const char* chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string v = std::to_string(n) + "_";
  unsigned long long x = static_cast<unsigned long long>(n) * 6364136223846793005ULL + static_cast<unsigned>(k);
  const int len = k == 3 ? 3000 : 20;
  for (int i = 0; i < len; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    v += chars[(x >> 33) % 62];
  }
  return v;
}

// The step a stored value belongs to, or -1 for anything that is not one.
long stepOf(int k, const std::string& v) {
  const auto bar = v.find('_');
  if (bar == std::string::npos || bar == 0 || bar > 12) return -1;
  for (std::size_t i = 0; i < bar; ++i)
    if (v[i] < '0' || v[i] > '9') return -1;
  const long n = std::stol(v.substr(0, bar));
  return valueFor(k, n) == v ? n : -1;
}

}  // namespace

// The child: continues every store from its value on disk and reports each
// finished write as "k n" on standard output.
int runWriter(const char* folder) {
  vqt::QtLocalStores stores(QString::fromLocal8Bit(folder));
  std::array<long, kStores> n{};
  for (int k = 0; k < kStores; ++k) {
    auto v = stores.read(storeName(k), "value");
    n[static_cast<std::size_t>(k)] = v ? stepOf(k, *v) : 0;
    if (n[static_cast<std::size_t>(k)] < 0) return 3;
  }
  for (;;) {
    for (int k = 0; k < kStores; ++k) {
      const long next = ++n[static_cast<std::size_t>(k)];
      stores.write(storeName(k), "value", valueFor(k, next));
      char line[32];
      const int len = std::snprintf(line, sizeof line, "%d %ld\n", k, next);
      if (::write(1, line, static_cast<std::size_t>(len)) != len) return 4;
    }
  }
}

TEST(StoreCrash, EveryKillLeavesTheOldOrTheNewValueAndNoLeftover) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/data";
  // Fewer kills under the sanitizers, where a child takes longer to start.
#if defined(__SANITIZE_ADDRESS__)
  const int kills = 300;
#else
  const int kills = 1000;
#endif
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  std::array<long, kStores> done{};  // the last step known to be on disk
  int interrupted = 0, newerThanReported = 0;
  qint64 slowestWriteNs = 0, slowestStartNs = 0;
  QElapsedTimer total;
  total.start();
  for (int kill = 0; kill < kills; ++kill) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      const QByteArray f = QFile::encodeName(folder);
      ::execl("/proc/self/exe", "stores_qt_tests", "--writer", f.constData(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // Wait for the child's first finished write, then kill it a random
    // moment later: inside a write, between two, or in its report.
    pollfd p{out[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the writer never wrote (kill " << kill << ")";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    std::string reported;
    char buf[4096];
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;) reported.append(buf, static_cast<std::size_t>(got));
    ::close(out[0]);
    std::istringstream lines(reported);
    int k = -1;
    long n = 0;
    int lastStore = -1;
    while (lines >> k >> n) {
      ASSERT_TRUE(k >= 0 && k < kStores);
      ASSERT_EQ(n, done[static_cast<std::size_t>(k)] + 1) << "store " << k;
      done[static_cast<std::size_t>(k)] = n;
      lastStore = k;
    }
    const int cut = (lastStore + 1) % kStores;  // the store being written when killed

    // The next start.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    interrupted += static_cast<int>(before.filter(QStringLiteral(".ini.")).size());
    QElapsedTimer t;
    t.start();
    vqt::QtLocalStores stores(folder);
    slowestStartNs = std::max(slowestStartNs, t.nsecsElapsed());
    const QStringList after = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : after)
      ASSERT_TRUE(name.endsWith(QStringLiteral(".ini"))) << "leftover " << name.toStdString() << " after kill " << kill;
    for (int s = 0; s < kStores; ++s) {
      const auto v = stores.read(storeName(s), "value");
      const long expect = done[static_cast<std::size_t>(s)];
      const long got = v ? stepOf(s, *v) : 0;
      ASSERT_GE(got, 0) << "store " << s << " holds garbage after kill " << kill;
      if (s == cut && got == expect + 1) {
        // Renamed into place, killed before it could say so.
        done[static_cast<std::size_t>(s)] = got;
        ++newerThanReported;
      } else {
        ASSERT_EQ(got, expect) << "store " << s << " after kill " << kill;
      }
    }
    // A write to the store that was cut short, as the next run would make.
    t.restart();
    stores.write(storeName(cut), "value", valueFor(cut, done[static_cast<std::size_t>(cut)]));
    slowestWriteNs = std::max(slowestWriteNs, t.nsecsElapsed());
  }
  std::printf(
      "%d kills in %.1f s: %d left a temporary file, %d had renamed a value they had not reported; "
      "slowest start %.1f ms, slowest next write %.1f ms; %ld values written\n",
      kills, static_cast<double>(total.elapsed()) / 1000.0, interrupted, newerThanReported,
      static_cast<double>(slowestStartNs) / 1e6, static_cast<double>(slowestWriteNs) / 1e6,
      done[0] + done[1] + done[2] + done[3]);
  EXPECT_LT(slowestWriteNs, 100'000'000) << "a write after a kill took longer than 100 ms";
  EXPECT_GT(interrupted, 0) << "no kill landed inside a write: the test proves nothing";
}
