// Hostile and unlucky clients against the real server: slow heads, floods of
// header lines, idle connections past the cap, a second server on the port,
// guesses sent all at once, more password checks than the server can run.
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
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

// Runs fn(i) for i in [0, n) on n threads at once.
template <typename Fn>
void in_parallel(int n, Fn fn) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < n) std::this_thread::yield();
      fn(i);
    });
  for (auto& t : threads) t.join();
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

TEST_F(ScoresTest, GuessesSentAtOnceAreAllCounted) {
  // A real hash cost, so the guesses overlap while they are checked; a thread for each
  // guess that is checked, so a busy machine cannot push one past the queue's wait.
  start({"--hash-cost", "standard", "--hash-threads", "10", "--hash-queue", "100",
         "--max-account-failures", "10", "--max-failures", "30"});
  ASSERT_EQ(create("alice", "right"), "0");
  ASSERT_EQ(create("bob", "right"), "0");
  std::atomic<int> wrong{0}, limited{0}, other{0};
  in_parallel(60, [&](int i) {
    const Answer a = call({{"service", "2"},
                           {"pseudo", "alice"},
                           {"password", "guess" + std::to_string(i)},
                           {"uid", kUid1}});
    if (a.status == 200 && a.body == "noPass ")
      ++wrong;
    else if (a.status == 429)
      ++limited;
    else
      ++other;
  });
  EXPECT_EQ(wrong, 10);
  EXPECT_EQ(limited, 50);
  EXPECT_EQ(other, 0);
  // The pair is locked, right password or not; the address is not.
  EXPECT_EQ(call({{"service", "2"}, {"pseudo", "alice"}, {"password", "right"}}).status, 429);
  EXPECT_EQ(check("7", "2", "alice", "right"), "7-2-");
  EXPECT_EQ(login("bob", "right"), "0-1-" + records_text());
}

TEST_F(ScoresTest, PasswordChecksPastTheQueueAreAnsweredBusyAtOnce) {
  start({"--hash-cost", "standard", "--hash-threads", "1", "--hash-queue", "2",
         "--max-account-failures", "0", "--max-failures", "0"});
  ASSERT_EQ(create("alice", "right"), "0");
  std::atomic<int> checked{0}, busy{0}, other{0};
  in_parallel(30, [&](int i) {
    const Answer a = call({{"service", "2"},
                           {"pseudo", "alice"},
                           {"password", "guess" + std::to_string(i)},
                           {"uid", kUid1}});
    if (a.status == 200 && a.body == "noPass ")
      ++checked;
    else if (a.status == 503)
      ++busy;
    else
      ++other;
  });
  EXPECT_GE(checked, 1);
  EXPECT_GE(busy, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(login("alice", "right"), "0-1-" + records_text());
}

TEST_F(ScoresTest, NamesAreNormalisedAndLookAlikesAreTaken) {
  const std::string cafe = "caf\xc3\xa9", cafe_decomposed = "cafe\xcc\x81";
  const std::string bob_cyrillic =
      "b\xd0\xbe"
      "b";
  EXPECT_EQ(create(cafe_decomposed, "pw"), "0");
  EXPECT_EQ(create(cafe, "pw"), "1");  // the same name, composed
  EXPECT_EQ(login(cafe, "pw"), "0-1-" + records_text());
  EXPECT_EQ(table("global", cafe_decomposed, "1"), cafe + ",0,1,1_1");  // stored composed

  EXPECT_EQ(create("bob", "pw"), "0");
  EXPECT_EQ(create("mary", "pw"), "0");
  struct Case {
    const char* what;
    std::string name;
    int status;
    const char* body;
  } cases[] = {
      {"Cyrillic o", bob_cyrillic, 200, "1"},
      {"r and n for m", "rnary", 200, "1"},
      {"trailing no-break space", "bob\xc2\xa0", 400, "1"},
      {"leading ideographic space", "\xe3\x80\x80zed", 400, "1"},
      {"only an ideographic space", "\xe3\x80\x80", 400, "1"},
      {"only a Hangul filler", "\xe3\x85\xa4", 400, "1"},
      {"a different name", "bobby", 200, "0"},
  };
  for (const auto& c : cases) {
    const Answer a = call({{"service", "3"},
                           {"pseudo", c.name},
                           {"password", "pw"},
                           {"plateform", "0"},
                           {"uid", kUid2}});
    EXPECT_EQ(a.status, c.status) << c.what;
    EXPECT_EQ(a.body, c.body) << c.what;
  }
  // A Facebook account cannot take a look-alike either.
  EXPECT_EQ(facebook(bob_cyrillic, "1001"), "1");
  EXPECT_EQ(login("bob", "pw"), "0-1-" + records_text());
}

}  // namespace
}  // namespace oz::test
