// Guesses sent all at once, more password checks than the server can run,
// names that look alike: on every store.
#include <atomic>

#include "server/scores_fixture.h"

namespace oz::test {
namespace {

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
