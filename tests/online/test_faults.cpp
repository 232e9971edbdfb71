// The game against a small fake server: replies the real server never gives, and a
// network that fails in every way we know of.
#include <gtest/gtest.h>

#include "fake_server.h"
#include "online_fixture.h"

using namespace oz;
using oz::test::FakeServer;
using oz::test::Fault;
using oz::test::Online;

namespace {

const std::string kUid = "ABCDEF01-2345-6789-ABCD-EF0123456789";

std::string closedUrl() {
  return "http://127.0.0.1:" + std::to_string(FakeServer::closedPort());
}

// Fault::None stands for a refused connection in the matrix.
const Fault kFaults[] = {Fault::None, Fault::Silent,  Fault::Slow,          Fault::Status500,
                         Fault::Huge, Fault::Garbage, Fault::ClosedMidReply};

std::string faultLabel(const testing::TestParamInfo<Fault>& info) {
  std::string n = info.param == Fault::None ? "refused" : oz::test::faultName(info.param);
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

size_t count(const std::vector<std::string>& targets, const std::string& needle) {
  size_t n = 0;
  for (auto& t : targets) n += t.find(needle) != std::string::npos;
  return n;
}

}  // namespace

class NetworkFault : public testing::TestWithParam<Fault> {};

// Both start-up checks give up within their 3000 ms (90 ticks), the game goes on offline,
// and the record on the device is as it was.
TEST_P(NetworkFault, TheStartUpChecksGiveUpInThreeSecondsAndPlayGoesOnOffline) {
  FakeServer server;
  server.fail(0, GetParam());
  server.fail(5, GetParam());
  Online o(GetParam() == Fault::None ? closedUrl() : server.url());
  o.savedRecord("Nemo", 800, 5, kUid);
  o.secrets.saved["Nemo"] = "s3cret";
  auto frame = [&] { return o.main().currentFrame(); };
  ASSERT_GE(o.h->until([&] { return frame() == host::screen::kConnection; }, 100), 0);
  int check = o.h->until([&] { return frame() != host::screen::kConnection; }, 200);
  EXPECT_GE(check, 0);
  EXPECT_LE(check, 91);
  EXPECT_FALSE(o.main().onlineMode);
  int account = o.h->until([&] { return o.screen() == "langue"; }, 200);
  EXPECT_GE(account, 0);
  EXPECT_LE(account, 91);
  EXPECT_TRUE(o.main().noConnexion);
  EXPECT_EQ(o.main().logs()->text(), "connexion error");
  EXPECT_EQ(o.main().lePseudo, "Nemo");
  EXPECT_EQ(o.main().scoreTotal, 800);
  EXPECT_EQ(o.store.get("scoreTotal"), StoreValue{800.0});
  EXPECT_EQ(o.store.get("level"), StoreValue{5.0});
  EXPECT_EQ(o.store.get("UID"), StoreValue{kUid});
  o.h->press("fr");
  EXPECT_EQ(o.screen(), "intro");
  o.h->press("mainMenu3");
  EXPECT_TRUE(o.h->reach("high")) << o.screen();
}

// A form's request gives up within 10 s (300 ticks): the waiting indicator goes, the form
// is open again as it was, and a second try goes out.
TEST_P(NetworkFault, AFormsRequestGivesUpInTenSecondsAndTheFormIsOpenAgain) {
  FakeServer server;
  server.answer(5, "0-1-");
  server.fail(2, GetParam());
  Online o(server.url());
  ASSERT_TRUE(o.h->reach("langue"));
  o.h->press("fr");
  ASSERT_EQ(o.screen(), "pseudo");
  if (GetParam() == Fault::None) o.main().theURL = closedUrl();
  o.open("bt_log");
  o.fill("Nemo", "s3cret");
  if (GetParam() == Fault::Silent || GetParam() == Fault::Slow) {
    EXPECT_TRUE(o.waiting());
  }
  int ticks = o.settle(400);
  EXPECT_GE(ticks, 0);
  EXPECT_LE(ticks, 301);
  ASSERT_TRUE(o.main().popupAlert);
  EXPECT_EQ(o.screen(), "pseudo");
  EXPECT_EQ(o.field("pseudo_txt")->text(), "Nemo");
  EXPECT_EQ(o.line("error"), "");
  EXPECT_EQ(o.line("error2"), "");
  EXPECT_EQ(o.main().lePseudo, "");
  EXPECT_EQ(o.store.get("pseudo"), StoreValue{std::string()});
  size_t tries = o.events("\"request\",\"service\":2").size();
  o.h->click(o.main().popupAlert->getChildByName("bt_yes"));
  EXPECT_EQ(o.events("\"request\",\"service\":2").size(), tries + 1);
}

INSTANTIATE_TEST_SUITE_P(Matrix, NetworkFault, testing::ValuesIn(kFaults), faultLabel);

TEST(OddServerReplies, TheAccountCheckReadsWhatTheServerKnows) {
  struct Case {
    const char* reply;
    double scoreTotal;
    int level;
    double storedTotal;  // the record on the device afterwards
    int firstBest;       // micro-game 1's best in memory
  } cases[] = {
      // No progress on the server: the level drops to 1 for now, nothing is stored.
      {"0-1-0", 800, 1, 800, 30},
      {"0-1-", 800, 1, 800, 30},
      // Two fields: best and level taken and stored, the records left as they were.
      {"900-7", 900, 7, 900, 30},
      {"950-6-1,6,77", 950, 6, 950, 77},
  };
  for (auto& c : cases) {
    FakeServer server;
    server.answer(5, c.reply);
    Online o(server.url());
    o.savedRecord("Nemo", 800, 5, kUid);
    o.store.put({{"tabSaveGame", std::string("1,5,30")}});
    ASSERT_TRUE(o.h->reach("langue")) << c.reply;
    EXPECT_TRUE(o.main().onlineMode);
    EXPECT_EQ(o.main().scoreTotal, c.scoreTotal) << c.reply;
    EXPECT_EQ(o.main().level, c.level) << c.reply;
    EXPECT_EQ(o.main().levelTrain, c.level) << c.reply;
    EXPECT_EQ(o.store.get("scoreTotal"), StoreValue{c.storedTotal}) << c.reply;
    ASSERT_FALSE(o.main().tabSaveGame.empty());
    EXPECT_EQ(o.main().tabSaveGame[0].best, c.firstBest) << c.reply;
  }
}

TEST(OddServerReplies, OnlyExactFormRepliesCount) {
  struct Case {
    const char* button;
    int service;
    const char* reply;
    const char* error;
    bool signedIn;
  } cases[] = {
      // Without its trailing blank it is not "user not found"; one field changes nothing.
      {"bt_log", 2, "noUser", "", false},
      {"bt_log", 2, "noUser ", "Error user not found", false},
      {"bt_log", 2, "1-1", "", false},
      {"bt_log", 2, "70-2-", "", true},
      {"bt_creat", 3, " 1 ", "Error user already exist", false},
      {"bt_creat", 3, "", "", true},
      {"bt_creat", 3, "0", "", true},
  };
  for (auto& c : cases) {
    FakeServer server;
    server.answer(5, "0-1-");
    server.answer(c.service, c.reply);
    Online o(server.url());
    ASSERT_TRUE(o.h->reach("langue"));
    o.h->press("fr");
    o.open(c.button);
    o.fill("Nemo", "s3cret");
    ASSERT_GE(o.settle(), 0);
    EXPECT_EQ(o.screen(), c.signedIn ? "intro" : "pseudo") << c.button << " '" << c.reply << "'";
    if (!c.signedIn) {
      EXPECT_EQ(o.line("error"), c.error) << c.reply;
    }
    EXPECT_EQ(o.main().lePseudo, c.signedIn ? "Nemo" : "") << c.reply;
  }
}

TEST(OnlineSecurity, NoPasswordGoesToAPlainHttpServerElsewhere) {
  FakeServer server;
  server.answer(5, "0-1-");
  Online o(server.url());
  ASSERT_TRUE(o.h->reach("langue"));
  o.h->press("fr");
  o.main().theURL = "http://scores.example.org";
  o.open("bt_log");
  o.fill("Nemo", "s3cret");
  EXPECT_EQ(o.line("error2"), "Signing in needs a secure (HTTPS) server");
  EXPECT_TRUE(o.events("\"request\",\"service\":2").empty());
  EXPECT_EQ(count(server.targets(), "service=2"), 0u);
}

TEST(OnlineSecurity, TheStoredPasswordIsNotSentToAPlainHttpServerElsewhere) {
  // Such an address never answers: what matters is that no request carrying the
  // password is made at all.
  Online o("http://192.0.2.1");
  o.savedRecord("Nemo", 800, 5, kUid);
  o.secrets.saved["Nemo"] = "s3cret";
  ASSERT_TRUE(o.h->reach("langue", 400));
  auto refused = o.events("\"reply\",\"service\":5,\"outcome\":\"refused\"");
  EXPECT_EQ(refused.size(), 1u);
  EXPECT_FALSE(o.main().onlineMode);
}
