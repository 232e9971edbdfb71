// The libcurl client against a tiny HTTP server of the test's own on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "platform/http_curl.h"

using namespace oz;

namespace {

// Answers each connection with one canned reply (or, when `silent`, never answers).
class TinyServer {
 public:
  // Port 0 lets the system pick a free port, and getsockname reads back which one. The socket
  // already listens before the thread starts, so url() can be used as soon as the constructor
  // returns.
  TinyServer(std::string reply, bool silent = false) : reply_(std::move(reply)), silent_(silent) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 8);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        // Connections are served one after another. A negative result ends the loop, which is how
        // the destructor gets the thread out of a blocked accept.
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) break;
        char buf[4096];
        ssize_t n = recv(c, buf, sizeof buf - 1, 0);
        if (n > 0) {
          buf[n] = 0;
          request_ = std::string(buf, static_cast<size_t>(n));
        }
        if (!silent_) send(c, reply_.data(), reply_.size(), 0);
        // Holds the connection open for 300 ms, so that a request stays unanswered while the test
        // cancels it.
        if (silent_) usleep(300 * 1000);
        close(c);
      }
    });
  }
  // The flag is set first, then shutdown wakes the waiting accept. The join must come before the
  // members go, as destroying a joinable std::thread ends the program.
  ~TinyServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string request() const { return request_; }

 private:
  std::string reply_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::string request_;
  std::thread thread_;
};

// Polls like the game loop does, one tick at a time, until the answer comes.
std::optional<HttpResult> fetch(platform::CurlHttpClient& http, const std::string& url,
                                const QueryVars& vars, int polls) {
  std::optional<HttpResult> got;
  http.get(url, vars, [&](const HttpResult& r) { got = r; });
  // Stops at the first answer; an empty result means none came within the given number of polls.
  for (int i = 0; i < polls && !got; ++i) http.poll();
  return got;
}

}  // namespace

TEST(CurlHttp, AnswersErrorStatusesAndRefusalsReachTheGameThread) {
  platform::CurlHttpClient http(5000);
  http.setWaitPerPoll(200);
  {
    TinyServer server("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
    auto r =
        fetch(http, server.url() + "/scoreSave.php", {{"service", "0"}, {"pseudo", "a b&c"}}, 50);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->networkError);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "ok");
    // The "&" inside the value must arrive as %26, or it would start a new parameter. The space at
    // the end of the expected text proves that the query stops there.
    EXPECT_NE(server.request().find("GET /scoreSave.php?service=0&pseudo=a%20b%26c "),
              std::string::npos);
  }
  // Any other status is no answer of the score server, for every service.
  for (const char* reply : {"HTTP/1.0 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy",
                            "HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\n",
                            "HTTP/1.0 204 No Content\r\n\r\n"}) {
    TinyServer server(reply);
    auto r = fetch(http, server.url() + "/x", {}, 50);
    ASSERT_TRUE(r) << reply;
    EXPECT_TRUE(r->networkError) << reply;
    // "HTTP/1.0 " is nine characters long, so the three from index 9 are the status, such as 503.
    // For the 302 this also shows that the redirect is not followed.
    EXPECT_EQ(r->error, "HTTP status " + std::string(reply).substr(9, 3));
    EXPECT_TRUE(r->body.empty());
  }
  std::string closed;
  {
    // The server is gone at the closing brace, which leaves an address where nobody listens any
    // more.
    TinyServer gone("");
    closed = gone.url();
  }
  auto r = fetch(http, closed + "/x", {}, 50);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->networkError);
  EXPECT_FALSE(r->error.empty());
  EXPECT_EQ(http.pending(), 0u);
}

TEST(CurlHttp, CancelledRequestsNeverComplete) {
  TinyServer server("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", true);
  platform::CurlHttpClient http(5000);
  bool called = false;
  uint64_t id = http.get(server.url() + "/x", {}, [&](const HttpResult&) { called = true; });
  http.poll();
  http.cancel(id);
  // Further polls give a late completion the chance to show itself before the check.
  for (int i = 0; i < 20; ++i) http.poll();
  EXPECT_FALSE(called);
  EXPECT_EQ(http.pending(), 0u);
}

TEST(CurlHttp, OnlyWebAddressesAreFetched) {
  platform::CurlHttpClient http(2000);
  // libcurl itself can read file addresses, so the refusal has to come from the client's settings,
  // and it arrives through the callback like other failures.
  auto r = fetch(http, "file:///etc/passwd", {}, 20);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->networkError);
  EXPECT_TRUE(r->body.empty());
}
