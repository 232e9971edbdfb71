// ozzel-scores-follow: how long a change made through one server takes to
// show in another's tables (servers sharing a PostgreSQL database), for
// scripts/bench-server. On loopback only.
//
//   --write-port A --read-port B --name NAME --uid UID [--count N]
//
// N times: uploads a new best for NAME through A, higher than anyone's,
// and from A's reply on asks B's global table until NAME leads it with that
// best. Prints percentiles of that delay. Each wait gives up after 5 s.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One kept-alive HTTP/1.1 connection to 127.0.0.1:port.
class Connection {
 public:
  explicit Connection(int port) : port_(port) {}
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The body of GET target, or "" on failure (reconnects next time).
  std::string get(const std::string& target) {
    if (fd_ < 0 && !open()) return "";
    const std::string req = "GET " + target + " HTTP/1.1\r\nHost: bench\r\n\r\n";
    if (::send(fd_, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size()))
      return fail();
    for (;;) {
      const auto end = buf_.find("\r\n\r\n");
      if (end != std::string::npos) {
        const auto at = buf_.find("Content-Length: ");
        const std::size_t length =
            at != std::string::npos && at < end ? std::stoul(buf_.substr(at + 16)) : 0;
        if (buf_.size() >= end + 4 + length) {
          std::string body = buf_.substr(end + 4, length);
          buf_.erase(0, end + 4 + length);
          return body;
        }
      }
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return fail();
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  bool open() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      fail();
      return false;
    }
    return true;
  }
  std::string fail() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buf_.clear();
    return "";
  }

  int port_;
  int fd_ = -1;
  std::string buf_;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  int write_port = 0, read_port = 0, count = 200;
  std::string name, uid;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--write-port")
      write_port = std::stoi(v);
    else if (a == "--read-port")
      read_port = std::stoi(v);
    else if (a == "--name")
      name = v;
    else if (a == "--uid")
      uid = v;
    else if (a == "--count")
      count = std::stoi(v);
    else {
      std::fprintf(stderr, "ozzel-scores-follow: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (write_port <= 0 || read_port <= 0 || name.empty() || uid.empty() || count < 1 ||
      count > 10000) {
    std::fprintf(stderr,
                 "usage: ozzel-scores-follow --write-port A --read-port B --name NAME --uid UID "
                 "[--count N (at most 10000)]\n");
    return 2;
  }
  Connection writer(write_port), reader(read_port);
  const std::string table = "/scoreSave.php?service=4&mode=global&pseudo=" + name;
  // Above any best held so far (an earlier run's included), and rising.
  double base = 9e14;
  {
    const std::string top = writer.get(table);
    const auto comma = top.find(',');
    if (comma != std::string::npos) base = std::max(base, std::atof(top.c_str() + comma + 1));
  }
  if (base + count > 1e15) {
    std::fprintf(stderr, "ozzel-scores-follow: the bests are too high already\n");
    return 1;
  }
  std::vector<double> delays;
  long lost = 0, polls = 0;
  int missed_in_a_row = 0;
  for (int k = 1; k <= count && missed_in_a_row < 3; ++k) {
    char score[32];
    std::snprintf(score, sizeof score, "%.0f", base + k);
    const std::string up =
        "/scoreSave.php?service=1&pseudo=" + name + "&score=" + score + "&level=1&uid=" + uid;
    if (writer.get(up) != "ok") {
      ++lost;
      continue;
    }
    const auto answered = Clock::now();
    const std::string want = name + "," + score + ",";
    bool seen = false;
    while (Clock::now() - answered < std::chrono::seconds(5)) {
      ++polls;
      if (reader.get(table).rfind(want, 0) == 0) {
        seen = true;
        break;
      }
    }
    if (seen) {
      delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - answered).count());
      missed_in_a_row = 0;
    } else {
      ++lost;
      ++missed_in_a_row;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf(
      "changes seen on the other server: %zu of %d; after the writer's reply p50 %.2f ms  "
      "p99 %.2f ms  max %.2f ms (%ld table reads)\n",
      delays.size(), count, percentile(delays, 50), percentile(delays, 99),
      delays.empty() ? 0 : *std::max_element(delays.begin(), delays.end()), polls);
  return lost == 0 ? 0 : 1;
}
