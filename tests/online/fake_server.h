#pragma once
// A small HTTP server on a free loopback port, for the replies the real one never
// gives: scripted bodies per service, and network faults (silence, a byte a second, an
// error status, a huge body, garbage, a reply cut short).
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oz::test {

enum class Fault { None, Silent, Slow, Status500, Huge, Garbage, ClosedMidReply };
const char* faultName(Fault f);

class FakeServer {
 public:
  FakeServer();
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The body a service answers with (200); services without one answer "ok".
  void answer(int service, std::string body);
  // How a service fails instead.
  void fail(int service, Fault fault);
  // The targets of the requests received, in order.
  std::vector<std::string> targets() const;

  // A loopback port nothing listens on.
  static int closedPort();

 private:
  void serve();
  void handle(int fd);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> conns_;
  mutable std::mutex mu_;
  std::map<int, std::string> bodies_;
  std::map<int, Fault> faults_;
  std::vector<std::string> targets_;
};

}  // namespace oz::test
