// bench_services: how many answer reports a velmora-services process stores
// per second on loopback. Starts the service on a free port with a fresh
// database in a temporary folder (or --db-dir DIR), then C clients post
// well-formed reports for S seconds, each on one kept-alive connection
// (--close: a new connection per report), and counts the 200 answers.
//
//   bench_services [--clients C] [--seconds S] [--close] [--db-dir DIR]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The benchmark spawns the service, reads its port from the first line it prints, lets client
// threads post in a loop until a shared flag stops them, then joins them and ends the service.
// Each thread has its own socket, buffer and session key; the threads write in common only to two
// atomic counters. A connection or exchange that fails gives status 0, which counts as a failure
// and makes the thread connect again for its next report.
extern char** environ;

namespace {

int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  // Small requests go out at once instead of waiting for earlier data to be acknowledged, which
  // would distort the rate.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Sends one request and reads one whole answer; returns its status or 0.
int exchange(int fd, const std::string& req, std::string& buf) {
  // MSG_NOSIGNAL turns a connection closed by the service into an error here; otherwise SIGPIPE
  // would end the whole benchmark.
  if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) return 0;
  buf.clear();
  char tmp[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Ten seconds without data count as a failure, so a silent service cannot hold up the final
    // join.
    if (::poll(&p, 1, 10000) != 1) return 0;
    ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) return 0;
    buf.append(tmp, static_cast<size_t>(n));
    size_t end = buf.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    size_t cl = buf.find("Content-Length: ");
    if (cl == std::string::npos || cl > end) return 0;
    size_t len = std::strtoul(buf.c_str() + cl + 16, nullptr, 10);
    // The answer is whole once the headers, the four bytes of the blank line and the body are in:
    // headers ending at 80 with a length of 2 need 86 bytes. The status starts at offset 9, just
    // after "HTTP/1.1 ".
    if (buf.size() >= end + 4 + len) return std::atoi(buf.c_str() + 9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 8;
  double seconds = 5;
  bool closeEach = false;
  std::string dbDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--clients" && i + 1 < argc)
      clients = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (a == "--close")
      closeEach = true;
    else if (a == "--db-dir" && i + 1 < argc)
      dbDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_services [--clients C] [--seconds S] [--close] [--db-dir DIR]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  fs::path dir =
      dbDir.empty() ? fs::temp_directory_path() / ("bench_services." + std::to_string(getpid())) : fs::path(dbDir);
  fs::create_directories(dir);
  const std::string db = (dir / "bench.sqlite").string();
  fs::remove(db);
  // SQLite's side files go with the database, so nothing of an earlier run is left beside the new
  // one.
  fs::remove(db + "-wal");
  fs::remove(db + "-shm");

  int out[2];
  if (pipe(out) != 0) return 1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string exe = VELMORA_SERVICES_EXE;
  std::vector<char*> args{exe.data(),
                          const_cast<char*>("--port"),
                          const_cast<char*>("0"),
                          const_cast<char*>("--db"),
                          const_cast<char*>(db.c_str()),
                          nullptr};
  pid_t pid;
  if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, args.data(), environ) != 0) {
    std::perror("spawn");
    return 1;
  }
  ::close(out[1]);
  std::string first;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') first += c;
  // The port is the number after the last colon, so earlier colons in the line do no harm. No
  // colon or no number gives 0, taken as a failed start.
  const size_t colon = first.rfind(':');
  const int port = colon == std::string::npos ? 0 : std::atoi(first.c_str() + colon + 1);
  if (port == 0) {
    std::fprintf(stderr, "service did not start: %s\n", first.c_str());
    kill(pid, SIGKILL);
    return 1;
  }

  std::atomic<bool> stop{false};
  std::atomic<long> ok{0}, failed{0};
  std::vector<std::thread> pool;
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < clients; ++k) {
    // k is captured by value because the loop changes it while the threads run; the rest outlives
    // them, as they are joined below.
    pool.emplace_back([&, k] {
      char key[32];
      std::snprintf(key, sizeof key, "Bench%02dxxxxxxxxxxxxx", k);
      std::string buf;
      int fd = -1;
      for (long i = 0; !stop; ++i) {
        // The values repeat after 450 reports: i = 0 gives 1 and 1, i = 50 gives 1 and 2, i = 449
        // gives 50 and 9.
        const std::string body = std::string("session_key=") + key + "&game_id=7&value=" + std::to_string(i % 50 + 1) +
                                 "%3A" + std::to_string(i / 50 % 9 + 1) + "2230_52510_61520";
        const std::string req = "POST /check/collections/data?" + std::to_string(i % 100000) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + (closeEach ? "\r\nConnection: close" : "") + "\r\n\r\n" +
                                body;
        if (fd < 0) fd = connectTo(port);
        const int status = fd < 0 ? 0 : exchange(fd, req, buf);
        if (status == 200)
          ++ok;
        else
          ++failed;
        if (closeEach || status == 0) {
          if (fd >= 0) ::close(fd);
          fd = -1;
        }
      }
      if (fd >= 0) ::close(fd);
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : pool) t.join();
  // Measured after the join, since requests under way at the stop are still finished and counted.
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  // Waiting for the service to exit keeps it from using the database while the folder is removed.
  waitpid(pid, nullptr, 0);
  std::printf("clients %d, %s, %.1f s: %ld reports stored, %ld failed, %.0f reports/s (db %s)\n", clients,
              closeEach ? "a connection per report" : "kept-alive connections", elapsed, ok.load(), failed.load(),
              ok.load() / elapsed, db.c_str());
  if (dbDir.empty()) fs::remove_all(dir);
  return failed.load() == 0 ? 0 : 1;
}
