// The app as a process: started offscreen with a banner host on 127.0.0.1 (so
// that the web engine runs once the app shows a banner), then told to quit
// with SIGTERM. It must leave through
// its normal path with exit code 0, and a sanitizer build finds no leak.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Answers every request with a small page and counts the banner requests.
class PageServer {
 public:
  PageServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~PageServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  int bannerRequests() const { return banner_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string req;
      char buf[2048];
      pollfd q{c, POLLIN, 0};
      while (req.find("\r\n\r\n") == std::string::npos && ::poll(&q, 1, 2000) == 1) {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
      if (req.find("/trelkan/advertises/display_sorvik1") != std::string::npos) ++banner_;
      const std::string page = "<html><body style='background:#222;color:#ddd'>banner</body></html>";
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) +
          "\r\nConnection: close\r\n\r\n" + page;
      [[maybe_unused]] const ssize_t w = ::write(c, answer.data(), answer.size());
      ::close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> banner_{0};
  std::thread thread_;
};

}  // namespace

TEST(AppProcess, QuitsCleanlyOnSigtermAndLeaksNothing) {
  PageServer server;
  ASSERT_GT(server.port(), 0);
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_DATA_HOME", dir.filePath("data"));
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("XDG_RUNTIME_DIR", dir.path());
  env.insert("VELMORA_BANNER_HOST", QStringLiteral("127.0.0.1:%1").arg(server.port()));
  env.remove("VELMORA_COLLECTION_HOST");
  env.insert("VELMORA_CLOCK_REPORT", "1");  // a line every 5 s once the clock runs
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::SeparateChannels);
  app.setReadChannel(QProcess::StandardError);
  app.start(QStringLiteral(APP_EXE), {});
  ASSERT_TRUE(app.waitForStarted(10000));
  // Up when the clock has reported, and the banner (where the app shows one)
  // has been asked for.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  QByteArray err;
  while (std::chrono::steady_clock::now() < deadline && app.state() == QProcess::Running && !err.contains("clock:")) {
    app.waitForReadyRead(200);
    err += app.readAllStandardError();
  }
  EXPECT_TRUE(err.contains("clock:")) << "the clock never reported: " << err.toStdString();
  app.waitForFinished(1500);  // time for a banner page to load and paint
  std::printf("banner requests: %d\n", server.bannerRequests());
  ASSERT_EQ(app.state(), QProcess::Running) << err.toStdString() << app.readAllStandardError().toStdString();
  app.terminate();  // SIGTERM
  const bool ended = app.waitForFinished(90000);
  if (!ended) app.kill();
  err += app.readAllStandardError();
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << err.toStdString();
  EXPECT_EQ(app.exitCode(), 0) << err.toStdString();
  EXPECT_FALSE(err.contains("LeakSanitizer")) << err.toStdString();
  EXPECT_FALSE(err.contains("ERROR: AddressSanitizer")) << err.toStdString();
}
