// How the score server's replies read, and what may travel or be logged.
#include <gtest/gtest.h>

#include <cmath>

#include "online/protocol.h"

using namespace oz;
using namespace oz::online;

// A reply splits at the dashes into best, level and records, and fields counts the parts: 0-1- has
// three, the last one empty, while 12.5-4 has two.
TEST(ServerReplies, AccountRecordsReadFieldByField) {
  struct Case {
    const char* reply;
    size_t fields;
    double score;
    // Kept within 1 to 99: 250 reads as 99 and 0 as 1.
    int level;
    const char* records;
    bool empty;
  } cases[] = {
      {"500-3-1,2,10|2,1,0", 3, 500, 3, "1,2,10|2,1,0", false},
      {"0-1-0", 3, 0, 1, "0", true},
      {"0-1-", 3, 0, 1, "", true},
      {"12.5-4", 2, 12.5, 4, "", false},
      // Not numbers: a best of 0 and a level of 1, so no progress at all.
      {"abc-x-", 3, 0, 1, "", true},
      {"noUser ", 1, 0, 1, "", true},
      {"7-250-", 3, 7, 99, "", false},
      {"7-0-", 3, 7, 1, "", false},
  };
  for (auto& c : cases) {
    AccountRecord r = readAccountRecord(c.reply);
    EXPECT_EQ(r.fields, c.fields) << c.reply;
    EXPECT_EQ(r.score, c.score) << c.reply;
    EXPECT_EQ(r.level, c.level) << c.reply;
    EXPECT_EQ(r.records, c.records) << c.reply;
    EXPECT_EQ(r.empty(), c.empty) << c.reply;
  }
}

TEST(ServerReplies, TablesReadRowsAndTheRankAfterTheLastUnderscore) {
  TableReply t = readTable("Nemo,1200,3,1|Dory,950.5,2,0|Odd,x_4");
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].pseudo, "Nemo");
  EXPECT_EQ(t.rows[0].score, 1200);
  EXPECT_EQ(t.rows[0].level, 3);
  EXPECT_EQ(t.rows[0].plateform, 1);
  EXPECT_EQ(t.rows[1].score, 950.5);
  EXPECT_EQ(t.rows[1].plateform, 0);
  // A row short of fields, or with a score that is not a number.
  EXPECT_EQ(t.rows[2].score, 0);
  EXPECT_EQ(t.rows[2].level, 1);
  EXPECT_EQ(t.rank, 4);

  EXPECT_TRUE(readTable("_0").rows.empty());
  EXPECT_EQ(readTable("_0").rank, 0);
  // An earlier underscore stays with the rows; just the last one starts the rank, here 7.
  EXPECT_EQ(readTable("a,1,1,0_b_7").rank, 7);
}

TEST(ServerReplies, NumberRepliesIgnoreBlanksAndReadEmptyAsZero) {
  EXPECT_EQ(readNumberReply(" 1 "), 1);
  EXPECT_EQ(readNumberReply("1\n"), 1);
  EXPECT_EQ(readNumberReply(""), 0);
  EXPECT_EQ(readNumberReply("0"), 0);
  // NaN keeps a reply that is no number apart from 0. It equals nothing, itself included, hence
  // isnan and not a comparison.
  EXPECT_TRUE(std::isnan(readNumberReply("taken")));
}

TEST(OnlineSecurity, PasswordsTravelOnlyOverHttpsOrToThisMachine) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://scores.example.org", true},    {"HTTPS://scores.example.org:8443/x", true},
      {"http://127.0.0.1:8765", true},         {"http://127.1.2.3", true},
      {"http://localhost:80/game", true},      {"http://[::1]:8765", true},
      {"http://scores.example.org", false},    {"http://127.0.0.1.example.org", false},
      {"http://127.0.0.1@example.org", false}, {"http://10.0.0.1:8765", false},
      {"http://127.0.0.256", false},           {"ftp://127.0.0.1", false},
  };
  for (auto& c : cases) EXPECT_EQ(passwordMayTravel(c.url), c.ok) << c.url;
}

TEST(OnlineSecurity, RequestEventsLeaveThePasswordOut) {
  LogFields f =
      requestFields({{"service", "2"}, {"pseudo", "Nemo"}, {"password", "s3cret"}, {"uid", "U"}});
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].first, "service");
  // Compared as the number 2, though the request carried it as text.
  EXPECT_EQ(f[0].second, 2);
  for (auto& [k, v] : f) {
    // Key and value are both checked, so the password would also be caught under another field's
    // name.
    EXPECT_NE(k, "password");
    EXPECT_EQ(v.dump().find("s3cret"), std::string::npos);
  }
}

TEST(OnlineNames, TheProtocolsSeparatorsAndControlsAreRefused) {
  // An empty refusal means the character is allowed. The code is printed as a number, since
  // controls cannot be read in a failure message.
  for (char32_t c : {U'-', U'_', U'|', U',', U'\n', U'\x7f', U'\x85'})
    EXPECT_FALSE(nameRefusal(c).empty()) << int(c);
  for (char32_t c : {U'a', U'Z', U'9', U' ', U'.', U'é', U'海', U'🐬'})
    EXPECT_TRUE(nameRefusal(c).empty()) << int(c);
  // Blanks go from the ends only; the one inside Big Fish stays.
  EXPECT_EQ(trimName("  Nemo  "), "Nemo");
  EXPECT_EQ(trimName("Big Fish"), "Big Fish");
}
