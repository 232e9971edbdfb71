/*
 * Runs a small HTTP server on the loopback interface that answers each request with the body or
 * the fault set for its service number. The constructor starts an accepting thread, which gives
 * each connection a thread of its own to read the request head, record the target and reply. Tests
 * and connection threads share the bodies, faults and targets under one mutex, so an answer or
 * fault must be set before the request that should get it. A stop flag, polled in the waiting
 * loops, lets the destructor join all threads.
 */
#include "fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace oz::test {

namespace {

// send may accept only part of the data, so this loops until everything is out and returns false
// once the peer is gone. MSG_NOSIGNAL turns a closed connection into an error return instead of a
// SIGPIPE that would end the test process.
bool sendAll(int fd, const std::string& data) {
  size_t at = 0;
  while (at < data.size()) {
    ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

std::string reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Gives -1 when the target has no "service=". The 8 skips that key, and atoi stops at the first
// non-digit, so "service=12&a=1" gives 12.
int serviceOf(const std::string& target) {
  auto at = target.find("service=");
  return at == std::string::npos ? -1 : std::atoi(target.c_str() + at + 8);
}

}  // namespace

const char* faultName(Fault f) {
  switch (f) {
    case Fault::None:
      return "none";
    case Fault::Silent:
      return "silent";
    case Fault::Slow:
      return "one byte a second";
    case Fault::Status500:
      return "HTTP 500";
    case Fault::Huge:
      return "a 10 MB body";
    case Fault::Garbage:
      return "garbage";
    case Fault::ClosedMidReply:
      return "closed mid-reply";
  }
  return "?";
}

FakeServer::FakeServer() {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays zero, which lets the system pick a free one; getsockname then reads back which
  // it was.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0)
    throw std::runtime_error("fake server: cannot listen");
  socklen_t len = sizeof a;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, when the socket already listens, so a client can connect as soon as the
  // constructor returns.
  thread_ = std::thread([this] { serve(); });
}

FakeServer::~FakeServer() {
  stop_ = true;
  thread_.join();
  // Only the accepting thread adds to this list, so it can be walked without a lock once that
  // thread has been joined.
  for (auto& t : conns_) t.join();
  ::close(listen_);
}

void FakeServer::answer(int service, std::string body) {
  std::lock_guard lock(mu_);
  bodies_[service] = std::move(body);
}

void FakeServer::fail(int service, Fault fault) {
  std::lock_guard lock(mu_);
  faults_[service] = fault;
}

std::vector<std::string> FakeServer::targets() const {
  std::lock_guard lock(mu_);
  return targets_;
}

// Takes a free port from the system and releases it without ever listening, so a connection to it
// is refused unless another process picks it up meanwhile.
int FakeServer::closedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

void FakeServer::serve() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    // The 20 ms timeout bounds how long a stop request goes unnoticed while no client connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    conns_.emplace_back([this, fd] {
      handle(fd);
      ::close(fd);
    });
  }
}

void FakeServer::handle(int fd) {
  // The request head.
  std::string head;
  char buf[4096];
  // The blank line that ends the head may be split across two reads, so the whole head is searched
  // each time.
  while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, size_t(n));
  }
  std::string target = head.substr(0, head.find("\r\n"));
  // Strips the method and then the version: "GET /a?service=3 HTTP/1.1" becomes "/a?service=3".
  if (auto sp = target.find(' '); sp != std::string::npos) target = target.substr(sp + 1);
  if (auto sp = target.rfind(' '); sp != std::string::npos) target.resize(sp);
  int service = serviceOf(target);
  Fault fault = Fault::None;
  std::string body = "ok";
  {
    // The settings are copied out under the lock, so a slow or silent reply does not block other
    // connections or the test.
    std::lock_guard lock(mu_);
    targets_.push_back(target);
    if (auto it = faults_.find(service); it != faults_.end()) fault = it->second;
    if (auto it = bodies_.find(service); it != bodies_.end()) body = it->second;
  }
  // Sleeps in steps of 10 ms so that a long wait ends soon after the stop flag is set.
  auto wait = [this](int ms) {
    for (int t = 0; t < ms && !stop_; t += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  switch (fault) {
    case Fault::None:
      sendAll(fd, reply(200, body));
      return;
    case Fault::Silent:
      while (!stop_) wait(50);
      return;
    case Fault::Slow:
      for (char c : reply(200, body)) {
        if (stop_ || !sendAll(fd, std::string(1, c))) return;
        wait(1000);
      }
      return;
    case Fault::Status500:
      sendAll(fd, reply(500, "1-1-"));
      return;
    case Fault::Huge: {
      std::string big(10 << 20, '7');
      sendAll(fd, reply(200, big));
      return;
    }
    case Fault::Garbage: {
      static const char junk[] = "\x16\x03\x01\x00\xff garbage \x00\x01 not HTTP\r\n\r\n";
      // The explicit length keeps the zero bytes inside the array, where a plain C string would
      // end, and drops only the final terminator.
      sendAll(fd, std::string(junk, sizeof junk - 1));
      return;
    }
    case Fault::ClosedMidReply:
      // Announces 100 bytes but sends 6; the caller then closes the socket, which leaves the
      // client with a truncated body.
      sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n500-3-");
      return;
  }
}

}  // namespace oz::test
