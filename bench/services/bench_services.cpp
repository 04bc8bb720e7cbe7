// bench_services: what a velmora-services process serves and stores per
// second on loopback. Starts the service on a free port (a fresh SQLite file
// in a temporary folder, or --db ADDRESS, e.g. a postgresql:// one), then for
// each client count C: C clients GET the banner page for S seconds, then C
// clients POST well-formed reports for S seconds, each on one kept-alive
// connection, with the rate and the p50/p99 latency of each. With --seed N the
// database is then filled to N reports (through the service) and the latency
// of GET /reports.json is measured.
//
// --lines L: the reports fall on L distinct wrong lines per work (default
// 6,561, the most: nearly every report a line of its own, the costliest case
// for the counts).
//
//   bench_services [--clients 1,8,32,64] [--seconds S] [--db ADDRESS] [--lines L] [--seed N[,N...]]
//                  [--json-gets K]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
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

using Clock = std::chrono::steady_clock;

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
  if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) return 0;
  buf.clear();
  char tmp[16384];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return 0;
    ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) return 0;
    buf.append(tmp, static_cast<size_t>(n));
    size_t end = buf.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    size_t cl = buf.find("Content-Length: ");
    if (cl == std::string::npos || cl > end) return 0;
    size_t len = std::strtoul(buf.c_str() + cl + 16, nullptr, 10);
    if (buf.size() >= end + 4 + len) return std::atoi(buf.c_str() + 9);
  }
}

// Distinct wrong lines per work the reports fall on (at most 6,561).
long linesPerWork = 6561;

// A well-formed report for each n, the lines taken in turn.
std::string reportRequest(int client, long n) {
  char key[32];
  std::snprintf(key, sizeof key, "Bench%04dxxxxxxxxxxx", client % 10000);
  const long sq = n / 50 % linesPerWork;
  char value[64];
  std::snprintf(value, sizeof value, "%ld%%3A%ld%ld%ld%ld0_52510_61520", n % 50 + 1, sq % 9 + 1, sq / 9 % 9 + 1,
                sq / 81 % 9 + 1, sq / 729 % 9 + 1);
  const std::string body = std::string("session_key=") + key + "&game_id=7&value=" + value;
  return "POST /check/collections/data?" + std::to_string(n % 100000) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string getRequest(const char* path) { return std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

struct Result {
  long ok = 0, failed = 0;
  double seconds = 0;
  std::vector<double> latencyMs;
  double percentile(double p) {
    if (latencyMs.empty()) return 0;
    std::sort(latencyMs.begin(), latencyMs.end());
    return latencyMs[std::min(latencyMs.size() - 1, static_cast<size_t>(p * double(latencyMs.size())))];
  }
};

// `clients` threads, each on one kept-alive connection, send `make(client, i)`
// until `seconds` have passed or `total` requests were sent (0: no limit).
template <class Make>
Result load(int port, int clients, double seconds, long total, Make make) {
  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  std::mutex m;
  Result r;
  std::vector<std::thread> pool;
  const auto t0 = Clock::now();
  for (int k = 0; k < clients; ++k) {
    pool.emplace_back([&, k] {
      std::vector<double> mine;
      long ok = 0, failed = 0;
      std::string buf;
      int fd = -1;
      while (!stop) {
        const long i = sent++;
        if (total > 0 && i >= total) break;
        const std::string req = make(k, i);
        if (fd < 0) fd = connectTo(port);
        const auto s = Clock::now();
        const int status = fd < 0 ? 0 : exchange(fd, req, buf);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
        ++(status == 200 ? ok : failed);
        if (status == 0 && fd >= 0) {
          ::close(fd);
          fd = -1;
        }
      }
      if (fd >= 0) ::close(fd);
      std::lock_guard lock(m);
      r.ok += ok;
      r.failed += failed;
      r.latencyMs.insert(r.latencyMs.end(), mine.begin(), mine.end());
    });
  }
  if (total == 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
  }
  for (auto& t : pool) t.join();
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return r;
}

std::vector<long> numbers(const std::string& list) {
  std::vector<long> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::atol(item.c_str()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> clientCounts{1, 8, 32, 64};
  std::vector<long> seeds;
  double seconds = 5;
  long jsonGets = 200;
  std::string db;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--clients" && i + 1 < argc)
      clientCounts = numbers(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (a == "--db" && i + 1 < argc)
      db = argv[++i];
    else if (a == "--seed" && i + 1 < argc)
      seeds = numbers(argv[++i]);
    else if (a == "--lines" && i + 1 < argc)
      linesPerWork = std::clamp(std::atol(argv[++i]), 1L, 6561L);
    else if (a == "--json-gets" && i + 1 < argc)
      jsonGets = std::atol(argv[++i]);
    else {
      std::fprintf(stderr,
                   "usage: bench_services [--clients 1,8,32,64] [--seconds S] [--db ADDRESS] [--lines L] "
                   "[--seed N[,N...]] [--json-gets K]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bench_services." + std::to_string(getpid()));
  const bool ownDb = db.empty();
  if (ownDb) {
    fs::create_directories(dir);
    db = (dir / "bench.sqlite").string();
  }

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
  const size_t colon = first.rfind(':');
  const int port = colon == std::string::npos ? 0 : std::atoi(first.c_str() + colon + 1);
  if (port == 0) {
    std::fprintf(stderr, "service did not start: %s\n", first.c_str());
    kill(pid, SIGKILL);
    return 1;
  }
  const bool pg = db.rfind("postgres", 0) == 0;
  std::printf("velmora-services on %s, %.0f s per phase, %ld distinct lines per work\n", pg ? "PostgreSQL" : "SQLite",
              seconds, linesPerWork);
  std::printf("| clients | GET banner/s | GET p50 | GET p99 | POST reports/s | POST p50 | POST p99 | POST/GET |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  long failed = 0, stored = 0, serial = 0;
  const std::string banner = getRequest("/trelkan/advertises/display_sorvik1");
  for (long clients : clientCounts) {
    if (clients <= 0) continue;  // "--clients 0": only the seeded reads
    Result g = load(port, int(clients), seconds, 0, [&](int, long) { return banner; });
    const long base = serial;
    Result p = load(port, int(clients), seconds, 0,
                    [&](int k, long i) { return reportRequest(int(clients) * 100 + k, base + i); });
    serial += p.ok + p.failed;
    stored += p.ok;
    failed += g.failed + p.failed;
    const double gr = double(g.ok) / g.seconds, pr = double(p.ok) / p.seconds;
    std::printf("| %ld | %.0f | %.2f ms | %.2f ms | %.0f | %.2f ms | %.2f ms | %.2f |\n", clients, gr,
                g.percentile(0.5), g.percentile(0.99), pr, p.percentile(0.5), p.percentile(0.99), pr / gr);
    std::fflush(stdout);
  }
  const std::string json = getRequest("/reports.json");
  for (long target : seeds) {
    if (target > stored) {
      const auto t0 = Clock::now();
      const long base = serial;
      Result s = load(port, 64, 0, target - stored,
                      [&](int k, long i) { return reportRequest(int(k * 131 + i % 997), base + i); });
      serial += s.ok + s.failed;
      stored += s.ok;
      failed += s.failed;
      std::printf("seeded to %ld reports in %.1f s\n", stored,
                  std::chrono::duration<double>(Clock::now() - t0).count());
    }
    Result j = load(port, 1, 0, jsonGets, [&](int, long) { return json; });
    failed += j.failed;
    std::printf(
        "/reports.json at %ld stored reports: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%ld requests, one client)\n",
        stored, j.percentile(0.5), j.percentile(0.99), j.percentile(1.0), j.ok);
    std::fflush(stdout);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (failed) std::printf("%ld requests failed\n", failed);
  if (ownDb) fs::remove_all(dir);
  return failed == 0 ? 0 : 1;
}
