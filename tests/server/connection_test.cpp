// Hostile and unlucky connections against the real server: slow heads,
// floods of header lines, idle connections past the cap, a second server on
// the port. Nothing here depends on the store.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "server/raw_client.h"
#include "server/scores_fixture.h"

namespace oz::test {
namespace {

using namespace std::chrono_literals;

const std::string kHead = "GET /scoreSave.php?service=0 HTTP/1.1\r\nHost: x\r\n";

// The access log is flushed a few times a second: true once text is in it.
bool logged(const ServerProcess& server, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    if (server.output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST_F(ScoresTest, SlowHeadsNeitherHoldOthersNorOutstayTheirDeadline) {
  // One network thread, and more slow clients than the old request threads.
  start({"--threads", "1", "--request-timeout", "1", "--idle-timeout", "1"});
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 80; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server().port()));
    ASSERT_TRUE(slow.back()->send(kHead));
  }
  // A line every 300 ms, for three times the deadline: the deadline holds
  // for the whole head, so each one is closed however steadily it trickles.
  std::vector<bool> closed(slow.size(), false);
  for (int round = 0; round < 10; ++round) {
    EXPECT_EQ(ok({{"service", "0"}}), "ok") << round;
    std::this_thread::sleep_for(300ms);
    for (std::size_t i = 0; i < slow.size(); ++i) {
      if (!closed[i]) closed[i] = slow[i]->closed_within(0ms);
      if (!closed[i]) slow[i]->send("X-Slow: " + std::to_string(round) + "\r\n");
    }
  }
  EXPECT_EQ(std::count(closed.begin(), closed.end(), true), 80);

  // A silent connection and a kept-alive one that asks nothing more are
  // closed after the idle time.
  RawConnection silent(server().port());
  RawConnection kept(server().port());
  ASSERT_TRUE(kept.send(kHead + "\r\n"));
  EXPECT_EQ(status_of(kept.read_response()), 200);
  EXPECT_TRUE(silent.closed_within(5s));
  EXPECT_TRUE(kept.closed_within(5s));
  // Refused requests are logged with the client's address.
  EXPECT_TRUE(logged(server(), "127.0.0.1 - - 408 "));
}

TEST_F(ScoresTest, RequestHeadsAndBodiesHaveLimits) {
  const auto lines = [](int n, std::size_t each) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += "X-Pad" + std::to_string(i) + ": " + std::string(each, 'a') + "\r\n";
    return out;
  };
  struct Case {
    const char* what;
    std::string extra;
    int status;
  } cases[] = {
      {"one long line", lines(1, 8000), 200},
      {"15 KiB in all", lines(2, 7600), 200},
      {"past 16 KiB in all", lines(3, 8000), 431},
      {"a flood of lines", lines(20, 8000), 431},
      {"a body past 8 KiB", "Content-Length: 100000\r\n", 413},
  };
  for (const auto& c : cases) {
    RawConnection conn(server().port());
    // A flood may be cut off mid-way: the refusal is what counts.
    conn.send(kHead + c.extra + "\r\n");
    const std::string res = conn.read_response();
    EXPECT_EQ(status_of(res), c.status) << c.what << ": " << res.substr(0, 40);
    if (c.status != 200) {
      EXPECT_TRUE(conn.closed_within(5s)) << c.what;
    }
  }
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
  EXPECT_TRUE(logged(server(), "127.0.0.1 GET /scoreSave.php 431 "));
  EXPECT_TRUE(logged(server(), "127.0.0.1 GET /scoreSave.php 413 "));
}

TEST_F(ScoresTest, TheLongestIdleConnectionMakesRoomForANewOne) {
  start({"--max-connections", "4", "--threads", "2"});
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 4; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server().port()));
    ASSERT_TRUE(idle.back()->send(kHead + "\r\n"));
    ASSERT_EQ(status_of(idle.back()->read_response()), 200) << i;
    std::this_thread::sleep_for(20ms);
  }
  // A fifth client is served; the first, idle the longest, is closed for it.
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
  EXPECT_TRUE(idle[0]->closed_within(5s));
  ASSERT_TRUE(idle[3]->send(kHead + "\r\n"));
  EXPECT_EQ(status_of(idle[3]->read_response()), 200);

  // With every connection in the middle of a request, a newcomer is told at once.
  std::vector<std::unique_ptr<RawConnection>> busy;
  for (int i = 0; i < 4; ++i) {
    busy.push_back(std::make_unique<RawConnection>(server().port()));
    busy.back()->send(kHead);
    std::this_thread::sleep_for(20ms);
  }
  for (auto& c : idle) c->closed_within(3s);  // room taken by the busy ones
  RawConnection late(server().port());
  const std::string res = late.read_response();
  EXPECT_EQ(status_of(res), 503) << res;
  EXPECT_TRUE(logged(server(), "127.0.0.1 - - 503 "));
}

TEST_F(ScoresTest, ASecondServerOnAPortInUseFails) {
  const std::string port = std::to_string(server().port());
  const std::string cmd = std::string(OZ_SCORES_BIN) + " --listen 127.0.0.1:" + port + " --db " +
                          dir().file("other.db") + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(out.find("cannot listen on 127.0.0.1:" + port), std::string::npos) << out;
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
}

TEST_F(ScoresTest, ATrustedProxyNamesTheClientForTheLimits) {
  const auto guess = [&](const std::string& forwarded_for) {
    RawConnection c(server().port());
    c.send(
        "GET /scoreSave.php?service=2&pseudo=alice&password=bad HTTP/1.1\r\nHost: x\r\n"
        "X-Forwarded-For: " +
        forwarded_for + "\r\nConnection: close\r\n\r\n");
    return status_of(c.read_response());
  };
  // Without --trusted-proxy the header is anyone's word: every guess is
  // 127.0.0.1's, whatever it claims.
  start({"--max-failures", "2", "--max-account-failures", "0"});
  ASSERT_EQ(create("alice", "pw"), "0");
  EXPECT_EQ(guess("198.51.100.1"), 200);
  EXPECT_EQ(guess("198.51.100.2"), 200);
  EXPECT_EQ(guess("198.51.100.3"), 429);

  // Behind a trusted balancer each client has limits of its own, and what a
  // client writes into the header itself does not change who it is.
  start({"--max-failures", "2", "--max-account-failures", "0", "--trusted-proxy", "127.0.0.1"});
  EXPECT_EQ(guess("198.51.100.1"), 200);
  EXPECT_EQ(guess("203.0.113.5, 198.51.100.1"), 200);
  EXPECT_EQ(guess("198.51.100.1"), 429);
  EXPECT_EQ(guess("198.51.100.2"), 200);
  EXPECT_TRUE(logged(server(), "198.51.100.2 GET /scoreSave.php 200 "));
  // The balancer's own requests (no header) are its own.
  EXPECT_EQ(login("alice", "pw"), "0-1-" + records_text());
}

}  // namespace
}  // namespace oz::test
