// Every service's replies, byte for byte, against the real server.
#include "server/scores_fixture.h"

namespace oz::test {
namespace {

TEST_F(ScoresTest, ConnectionCheckAndRunStartAnswerOk) {
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
  create("alice", "pw");
  for (const char* name : {"alice", "nobody", ""})
    EXPECT_EQ(ok({{"service", "6"}, {"pseudo", name}}), "ok");
  EXPECT_EQ(ok({{"service", "6"}}), "ok");
}

TEST_F(ScoresTest, HeadRequestsRunNoService) {
  create("bob", "pw");
  httplib::Client c("127.0.0.1", server().port());
  auto head = c.Head("/scoreSave.php?service=3&pseudo=carol&password=x&uid=");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 405);
  // carol was not created: creating her now works.
  EXPECT_EQ(ok({{"service", "3"},
                {"pseudo", "carol"},
                {"password", "x"},
                {"plateform", "0"},
                {"version", "1.6"},
                {"score", "0"},
                {"uid", ""},
                {"sauvegarde", ""}}),
            "0");
}

TEST_F(ScoresTest, CreationAndLoginAnswerTheGamesTexts) {
  EXPECT_EQ(create("alice", "secret"), "0");
  EXPECT_EQ(create("alice", "other"), "1");
  EXPECT_EQ(login("bob", "secret"), "noUser ");
  EXPECT_EQ(login("alice", "wrong"), "noPass ");
  EXPECT_EQ(login("Alice", "secret"), "noUser ");  // names are exact
  EXPECT_EQ(login("alice", "secret"), "0-1-" + records_text());

  // The records sent at creation are kept.
  EXPECT_EQ(create("carol", "pw", kUid1, "0", records_text({{3, "2,40"}})), "0");
  EXPECT_EQ(login("carol", "pw"), "0-1-" + records_text({{3, "2,40"}}));
}

TEST_F(ScoresTest, UploadKeepsTheBestsAndMergesRecordsPerMicroGame) {
  create("alice", "pw");
  EXPECT_EQ(upload("alice", "1234", "3", "1,2,55|7,3,100.5"), "ok");
  EXPECT_EQ(login("alice", "pw"), "1234-3-" + records_text({{1, "2,55"}, {7, "3,100.5"}}));

  // A lower run: the total and level stay, each micro-game keeps its higher
  // best, an equal best keeps the level it was first made at.
  EXPECT_EQ(upload("alice", "1000", "2", "1,5,50|7,4,100.5|9,6,7"), "ok");
  EXPECT_EQ(login("alice", "pw"),
            "1234-3-" + records_text({{1, "2,55"}, {7, "3,100.5"}, {9, "6,7"}}));

  EXPECT_EQ(upload("alice", "5000.5", "4", "1,4,60"), "ok");
  EXPECT_EQ(login("alice", "pw"),
            "5000.5-4-" + records_text({{1, "4,60"}, {7, "3,100.5"}, {9, "6,7"}}));
}

TEST_F(ScoresTest, UploadFromAnUnboundInstallationIsRefused) {
  create("alice", "pw", kUid1);
  const std::string fresh = "0-1-" + records_text();
  for (const std::string& uid : {kUid2, std::string()}) {
    EXPECT_EQ(upload("alice", "999", "5", "1,5,99", uid), "ok");
    EXPECT_EQ(login("alice", "pw", kUid1), fresh);
  }
  EXPECT_EQ(upload("ghost", "999", "5", "", kUid1), "ok");
  EXPECT_EQ(table("global", "alice", "1"), "alice,0,1,1_1");

  // Signing in from the second installation binds it.
  login("alice", "pw", kUid2);
  EXPECT_EQ(upload("alice", "999", "5", "1,5,99", kUid2), "ok");
  EXPECT_EQ(table("global", "alice", "1"), "alice,999,5,1_1");
}

TEST_F(ScoresTest, AccountCheckRaisesProgressOnlyWithThePassword) {
  create("alice", "pw", kUid1);
  upload("alice", "500", "3", "2,3,10");

  // Lower local progress: the server's stands.
  EXPECT_EQ(check("100", "2", "alice", "pw"), "500-3-" + records_text({{2, "3,10"}}));
  // Higher local progress (played offline): kept by the server.
  EXPECT_EQ(check("800", "4", "alice", "pw"), "800-4-" + records_text({{2, "3,10"}}));
  EXPECT_EQ(table("global", "alice", "4"), "alice,800,4,1_1");

  // Everyone else gets their own score and level back and nothing more.
  struct Case {
    const char* name;
    const char* password;
  } echoes[] = {{"", ""},           {"", "pw"},    {"nobody", "pw"},
                {"alice", "wrong"}, {"alice", ""}, {"a-b", "pw"}};
  for (const auto& c : echoes)
    EXPECT_EQ(check("12.5", "7", c.name, c.password), "12.5-7-") << c.name;
  EXPECT_EQ(check("0", "1", "", ""), "0-1-");
  EXPECT_EQ(table("global", "alice", "4"), "alice,800,4,1_1");

  // The account check binds the installation too.
  check("0", "1", "alice", "pw", kUid2);
  upload("alice", "900", "4", "", kUid2);
  EXPECT_EQ(table("global", "alice", "4"), "alice,900,4,1_1");
}

class ScoresTablesTest : public ScoresTest {
 protected:
  void SetUp() override {
    ScoresTest::SetUp();
    // name, best, level, platform; created in this order.
    const char* rows[][4] = {
        {"a1", "500", "2", "1"},  {"a2", "900", "1", "0"},  {"a3", "100", "2", "0"},
        {"a4", "900", "2", "1"},  {"a5", "50", "1", "0"},   {"a6", "700", "3", "1"},
        {"a7", "300", "2", "0"},  {"a8", "800", "1", "0"},  {"a9", "200", "2", "1"},
        {"a10", "600", "2", "0"}, {"a11", "400", "1", "1"}, {"a12", "0", "1", "0"},
    };
    for (const auto& r : rows) {
      ASSERT_EQ(create(r[0], "pw", kUid1, r[3]), "0");
      if (std::string(r[1]) != "0") {
        ASSERT_EQ(upload(r[0], r[1], r[2], "", kUid1, r[3]), "ok");
      }
    }
  }
};

TEST_F(ScoresTablesTest, GlobalTableHasTheTenBestAndTheRankAmongAll) {
  const std::string top =
      "a2,900,1,0|a4,900,2,1|a8,800,1,0|a6,700,3,1|a10,600,2,0|a1,500,2,1|a11,400,1,1|a7,300,2,0|"
      "a9,200,2,1|a3,100,2,0";
  struct Case {
    const char* name;
    const char* rank;
  } cases[] = {{"a2", "1"},   {"a4", "1"},     {"a8", "3"}, {"a3", "10"}, {"a5", "11"},
               {"a12", "12"}, {"nobody", "0"}, {"", "0"},   {"a|b", "0"}};
  for (const auto& c : cases) EXPECT_EQ(table("global", c.name, "1"), top + "_" + c.rank) << c.name;
}

TEST_F(ScoresTablesTest, LevelTableHasTheTenBestOfThatLevel) {
  const std::string level2 = "a4,900,2,1|a10,600,2,0|a1,500,2,1|a7,300,2,0|a9,200,2,1|a3,100,2,0";
  EXPECT_EQ(table("level", "a7", "2"), level2 + "_4");
  EXPECT_EQ(table("level", "a4", "2"), level2 + "_1");
  EXPECT_EQ(table("level", "", "2"), level2 + "_0");
  // A player of another level is placed by best among that level's players.
  EXPECT_EQ(table("level", "a8", "2"), level2 + "_2");
  EXPECT_EQ(table("level", "a6", "3"), "a6,700,3,1_1");
  EXPECT_EQ(table("level", "", "50"), "_0");

  // A rise of level moves the player between tables at once.
  upload("a3", "950", "3", "", kUid1, "0");
  EXPECT_EQ(table("level", "a3", "3"), "a3,950,3,0|a6,700,3,1_1");
  EXPECT_EQ(table("level", "a7", "2"), "a4,900,2,1|a10,600,2,0|a1,500,2,1|a7,300,2,0|a9,200,2,1_4");
  EXPECT_EQ(table("global", "a3", "1").substr(0, 12), "a3,950,3,0|a");
}

TEST_F(ScoresTest, FacebookAccountsAreKeyedByTheirId) {
  const std::string zed = "100004242424242";
  EXPECT_EQ(facebook("Zed", zed), "0");
  EXPECT_EQ(facebook("Zed", zed), "0-1-" + records_text());
  EXPECT_EQ(facebook("Zed", "100009999999999"), "1");  // another Facebook user with that name

  // A name held by a password account cannot be claimed.
  create("alice", "pw");
  EXPECT_EQ(facebook("alice", "100001111111111"), "1");
  EXPECT_EQ(login("alice", "pw"), "0-1-" + records_text());

  // The account is bound to the installation, so its runs count.
  upload("Zed", "321", "2", "4,2,21");
  EXPECT_EQ(facebook("Zed", zed, kUid2), "321-2-" + records_text({{4, "2,21"}}));

  // A new name on the same Facebook id renames the account.
  EXPECT_EQ(facebook("Zed Two", zed), "321-2-" + records_text({{4, "2,21"}}));
  EXPECT_EQ(table("global", "Zed Two", "1"), "Zed Two,321,2,1|alice,0,1,1_1");
  EXPECT_EQ(table("global", "Zed", "1"), "Zed Two,321,2,1|alice,0,1,1_0");
}

TEST_F(ScoresTest, FriendsTableHoldsTheFriendsAndThePlayer) {
  create("alice", "pw");
  upload("alice", "300", "2");
  EXPECT_EQ(facebook("Fay", "1001"), "0");
  upload("Fay", "500", "3", "", kUid1, "0");
  EXPECT_EQ(facebook("Gus", "1002"), "0");
  upload("Gus", "100", "1", "", kUid1, "0");
  EXPECT_EQ(facebook("Hal", "1003"), "0");
  upload("Hal", "900", "4", "", kUid1, "0");

  EXPECT_EQ(friends("1001_1002_55555", "alice"), "Fay,500,3,0|alice,300,2,1|Gus,100,1,0_2");
  EXPECT_EQ(friends("1002_1002", "Gus"), "Gus,100,1,0_1");
  EXPECT_EQ(friends("1001_1003", "Gus"), "Hal,900,4,0|Fay,500,3,0|Gus,100,1,0_3");
  EXPECT_EQ(friends("", "alice"), "alice,300,2,1_1");
  EXPECT_EQ(friends("1003", ""), "Hal,900,4,0_0");
  EXPECT_EQ(friends("", ""), "_0");
}

}  // namespace
}  // namespace oz::test
