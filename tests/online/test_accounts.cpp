// The game against the real ozzel-scores on a free loopback port: the start-up chain,
// the forms, the record upload and the high-score tables.
#include <gtest/gtest.h>

#include "autoplay/autoplay.h"
#include "host/format.h"
#include "online_fixture.h"
#include "server/server_process.h"

using namespace oz;
using oz::test::Online;
using oz::test::ServerProcess;

namespace {

// Given to the record on the device and, where a test needs it, to the server account, so the two
// count as the same installation.
const std::string kUid = "ABCDEF01-2345-6789-ABCD-EF0123456789";
// The default id for accounts made straight on the server, so they belong to an installation other
// than kUid.
const std::string kOtherUid = "11111111-2222-3333-4444-555555555555";

// Gives a test a server process with a database of its own. Members are built in order and
// destroyed in reverse, so dir must stay above server: the path has to exist before the process
// starts, and the folder goes only after the ServerProcess is gone.
struct Scores {
  oz::test::TempDir dir;
  ServerProcess server{{"--db", dir.file("scores.db")}};
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
  std::string call(const oz::test::Query& q) const { return server.call(q).body; }
  // Creates the account with service 3 at score 0, then uploads progress with service 1 under the
  // same uid. The level travels only in that upload, so with a best of 0 the level argument has no
  // effect.
  void account(const std::string& name, const std::string& pw, double best, int level,
               const std::string& platform = "1", const std::string& uid = kOtherUid) {
    call({{"service", "3"},
          {"pseudo", name},
          {"password", pw},
          {"plateform", platform},
          {"version", "1.6"},
          {"score", "0"},
          {"uid", uid},
          {"sauvegarde", ""}});
    if (best > 0)
      call({{"service", "1"},
            {"pseudo", name},
            {"score", host::plainDecimal(best)},
            {"level", std::to_string(level)},
            {"uid", uid},
            {"plateform", platform}});
  }
  // Returns the raw reply of service 4: rows of name, score, level and platform joined by |, then
  // _ and the rank of the named player. Nemo,800,5,1_1 is one row, with Nemo ranked first.
  std::string table(const std::string& mode, const std::string& name, int level = 1) const {
    return call(
        {{"service", "4"}, {"mode", mode}, {"pseudo", name}, {"level", std::to_string(level)}});
  }
};

// From start-up to the sign-in screen (a device with no nickname).
void toPseudo(Online& o) {
  ASSERT_TRUE(o.h->reach("langue"));
  o.h->press("fr");
  ASSERT_EQ(o.screen(), "pseudo");
}

// A null view, or one that is not a text field, reads as a marker text, so a missing view fails a
// comparison instead of crashing the test.
std::string textOf(const ViewPtr& v) {
  auto* t = dynamic_cast<TextField*>(v.get());
  return t ? t->text() : std::string("<none>");
}

}  // namespace

TEST(StartUpOnline, ANewDeviceChecksItsGuestAccountThenSignsIn) {
  Scores s;
  Online o(s.url());
  toPseudo(o);
  EXPECT_TRUE(o.main().onlineMode);
  EXPECT_FALSE(o.main().noConnexion);
  auto checks = o.events("\"request\",\"service\":5");
  ASSERT_EQ(checks.size(), 1u);
  // The variables in their order, the (empty) password left out of the log.
  EXPECT_NE(checks[0].find(
                "\"score\":\"0\",\"level\":\"1\",\"pseudo\":\"\",\"version\":\"1.6\",\"uid\":\"" +
                o.main().myGUID + "\""),
            std::string::npos)
      << checks[0];
  EXPECT_EQ(checks[0].find("password"), std::string::npos);
}

// The server starts at 300 and level 2, the device at 800 and level 5, under the same name,
// password and uid. After the account check both sides must hold the device's larger figures.
TEST(StartUpOnline, AReturningPlayersOfflineProgressIsKeptByTheAccountCheck) {
  Scores s;
  s.account("Nemo", "s3cret", 300, 2, "1", kUid);
  Online o(s.url());
  o.savedRecord("Nemo", 800, 5, kUid);
  o.secrets.saved["Nemo"] = "s3cret";
  ASSERT_TRUE(o.h->reach("langue"));
  EXPECT_EQ(o.main().scoreTotal, 800);
  EXPECT_EQ(o.main().level, 5);
  EXPECT_EQ(o.main().levelTrain, 5);
  EXPECT_EQ(o.store.get("scoreTotal"), StoreValue{800.0});
  o.h->press("en");
  EXPECT_EQ(o.screen(), "intro");  // a nickname: no sign-in screen
  EXPECT_EQ(s.table("global", "Nemo"), "Nemo,800,5,1_1");
}

TEST(StartUpOnline, AStoppedServerMeansOfflinePlayWithinThreeSecondsAndNothingLost) {
  auto s = std::make_unique<Scores>();
  std::string url = s->url();
  s.reset();  // stopped: the port refuses
  Online o(url);
  o.savedRecord("Nemo", 800, 5, kUid);
  int ticks = o.h->until([&] { return o.screen() == "langue"; }, 400);
  ASSERT_GE(ticks, 0);
  // At 30 ticks a second, 3000 ms are 90 ticks, so two checks one after the other make 180.
  EXPECT_LE(ticks, 90 + 90);  // both checks, 3000 ms each at most
  EXPECT_FALSE(o.main().onlineMode);
  EXPECT_TRUE(o.main().noConnexion);
  EXPECT_EQ(o.main().logs()->text(), "connexion error");
  EXPECT_EQ(o.main().level, 5);
  EXPECT_EQ(o.store.get("scoreTotal"), StoreValue{800.0});
  EXPECT_EQ(o.store.get("level"), StoreValue{5.0});
  o.h->press("fr");
  EXPECT_EQ(o.screen(), "intro");
  EXPECT_FALSE(o.main().getChildByName("bt_logout")->visible);
}

// Each case gets a fresh Online, hence an empty device, while the account on the one server is
// shared. An unknown name reports on the error line and a wrong password on error2, and both leave
// the player on the sign-in screen.
TEST(OnlineLogin, EachReplyOfTheServer) {
  Scores s;
  s.account("Dory", "fishy", 1200, 3);
  struct Case {
    const char* name;
    const char* password;
    const char* error;
    const char* error2;
    bool signedIn;
  } cases[] = {
      {"Marlin", "fishy", "Error user not found", "", false},
      {"Dory", "wrong", "", "Error wrong password", false},
      {"Dory", "fishy", "", "", true},
  };
  for (auto& c : cases) {
    Online o(s.url());
    toPseudo(o);
    o.open("bt_log");
    o.fill(c.name, c.password);
    ASSERT_GE(o.settle(), 0) << c.name;
    if (!c.signedIn) {
      EXPECT_EQ(o.line("error"), c.error) << c.name << "/" << c.password;
      EXPECT_EQ(o.line("error2"), c.error2) << c.name << "/" << c.password;
      EXPECT_EQ(o.screen(), "pseudo");
      EXPECT_EQ(o.main().lePseudo, "");
      continue;
    }
    EXPECT_EQ(o.screen(), "intro");
    EXPECT_FALSE(o.main().popupAlert);
    EXPECT_TRUE(o.main().onlineMode);
    EXPECT_EQ(o.main().lePseudo, "Dory");
    EXPECT_EQ(o.main().scoreTotal, 1200);
    EXPECT_EQ(o.main().level, 3);
    EXPECT_EQ(o.main().levelTrain, 3);
    EXPECT_EQ(o.store.get("pseudo"), StoreValue{std::string("Dory")});
    EXPECT_EQ(o.store.get("scoreTotal"), StoreValue{1200.0});
    EXPECT_EQ(o.secrets.saved["Dory"], "fishy");
    // The password is never written into the record, nor into the event log.
    for (auto& line : o.h->events()) EXPECT_EQ(line.find("fishy"), std::string::npos) << line;
    // The score is shown with a blank between thousands, so 1200 reads 1 200.
    EXPECT_EQ(textOf(o.main().getChildByName("topscore")), "Dory  :  1 200");
    // Signing out keeps the name and the password; offline play still shows the name.
    o.h->press("bt_logout");
    ASSERT_EQ(o.screen(), "pseudo");
    o.h->press("bt_offline");
    EXPECT_FALSE(o.main().onlineMode);
    EXPECT_EQ(textOf(o.main().getChildByName("topscore")), "Dory  :  1 200");
    EXPECT_EQ(o.secrets.saved["Dory"], "fishy");
    // And a sign-in is open again from there.
    o.h->press("bt_logout");
    o.open("bt_log");
  }
}

TEST(OnlineForms, ChecksComeBeforeAnyRequestAndNamesKeepToWhatCanTravel) {
  Scores s;
  Online o(s.url());
  toPseudo(o);
  o.open("bt_log");
  // Start-up has already sent requests, so the test compares with this count rather than with
  // zero.
  size_t before = o.events("\"request\"").size();
  // With both fields empty just the name line complains; the password line has its turn once a
  // name is there.
  o.fill("", "");
  EXPECT_EQ(o.line("error"), "Text field is empty");
  EXPECT_EQ(o.line("error2"), "");
  o.fill("Nemo", "");
  EXPECT_EQ(o.line("error2"), "Text field is empty");
  EXPECT_EQ(o.events("\"request\"").size(), before);
  // A character that joins the server's fields is refused where it is typed.
  o.field("pseudo_txt")->setText("");
  // Posted by hand rather than through fill, which would also press Enter and submit the form.
  o.h->click(o.field("pseudo_txt"));
  o.h->stage->postInput({InputEvent::Text, 0, 0, "Ne-mo_|,"});
  o.h->stage->runTick();
  EXPECT_EQ(o.field("pseudo_txt")->text(), "Nemo");
  EXPECT_EQ(o.line("error"), "No - _ | or , in a name");
  // The close button closes the form; the sign-in screen stays.
  o.h->click(o.main().popupAlert->getChildByName("bt_close"));
  EXPECT_FALSE(o.main().popupAlert);
  EXPECT_EQ(o.screen(), "pseudo");
}

TEST(OnlineCreation, ATakenNameIsSaidAndANewAccountsRunsReachTheServer) {
  Scores s;
  s.account("Dory", "fishy", 50, 1);
  Online o(s.url());
  toPseudo(o);
  o.open("bt_creat");
  o.fill("Dory", "other");
  ASSERT_GE(o.settle(), 0);
  EXPECT_EQ(o.line("error"), "Error user already exist");
  EXPECT_EQ(o.screen(), "pseudo");

  std::string oldUid = o.main().myGUID;
  // The refused attempt leaves its text in the form and fill only types, so both fields are
  // emptied first.
  o.field("pseudo_txt")->setText("");
  o.field("password_txt")->setText("");
  o.fill("Nemo", "s3cret");
  ASSERT_GE(o.settle(), 0);
  ASSERT_EQ(o.screen(), "intro");
  EXPECT_EQ(o.main().lePseudo, "Nemo");
  EXPECT_EQ(o.main().level, 1);
  EXPECT_EQ(o.main().scoreTotal, 0);
  // A fresh record with a new installation id, which the server did not know at creation.
  EXPECT_NE(o.main().myGUID, oldUid);
  EXPECT_EQ(o.store.get("UID"), StoreValue{o.main().myGUID});
  EXPECT_EQ(o.store.get("pseudo"), StoreValue{std::string("Nemo")});
  // Start-up accounts for the first service 5 reply; the second belongs to the new record, and the
  // run below is ended only after it has come.
  ASSERT_GE(o.h->until([&] { return o.events("\"reply\",\"service\":5").size() == 2; }, 200), 0);

  // A game over with a new best: the upload from the new id counts on the server.
  o.main().score = 640;
  o.main().endRun(false);
  EXPECT_EQ(o.store.get("scoreTotal"), StoreValue{640.0});
  const std::string expected = "Nemo,640,1,1|Dory,50,1,1_1";
  // The upload is answered some ticks later, so the server's table is asked again until Nemo's 640
  // stands above Dory's 50, for up to 100 ticks.
  EXPECT_GE(o.h->until([&] { return s.table("global", "Nemo") == expected; }, 100), 0)
      << s.table("global", "Nemo");
  // The same score again is no new best: nothing is sent or stored.
  size_t stored = o.events("\"scoreTotal\"").size();
  o.main().score = 640;
  o.main().endRun(false);
  // A few ticks give an unwanted request time to show up before the counts are compared.
  o.h->ticks(5);
  EXPECT_EQ(o.events("\"request\",\"service\":1").size(), 1u);
  EXPECT_EQ(o.events("\"scoreTotal\"").size(), stored);
}

TEST(OnlineHighScores, TheServersRowsMixWithThePlaceholdersAndTheRankIsShown) {
  Scores s;
  s.account("Dory", "fishy", 1200, 3, "0");
  s.account("Bruce", "teeth", 47, 1);
  s.account("Nemo", "s3cret", 40, 1, "1", kUid);
  Online o(s.url());
  o.savedRecord("Nemo", 40, 1, kUid);
  o.secrets.saved["Nemo"] = "s3cret";
  ASSERT_TRUE(o.h->reach("langue"));
  o.h->press("fr");
  o.h->press("mainMenu3");
  ASSERT_TRUE(o.h->reach("high"));
  auto row = [&](int i) { return o.main().getChildByName("l" + std::to_string(i)); };
  // Dory is no placeholder, so that name in the first row shows that the server's reply has been
  // merged in.
  ASSERT_GE(o.h->until([&] { return textOf(row(1)->getChildByName("pseudo")) == "Dory"; }, 200), 0);
  // Dory 1200, then the placeholders 50 and 49, Bruce 47, placeholders 45 and 42, Nemo 40.
  EXPECT_EQ(textOf(row(1)->getChildByName("score")), "1 200");
  EXPECT_EQ(textOf(row(1)->find("progress.lvl")), "3");
  // Frames count from 1, so platform 0 shows frame 1 and platform 1 shows frame 2.
  EXPECT_EQ(row(1)->getChildByName("platef")->currentFrame(), 1);
  EXPECT_EQ(textOf(row(4)->getChildByName("pseudo")), "Bruce");
  EXPECT_EQ(row(4)->getChildByName("platef")->currentFrame(), 2);
  EXPECT_EQ(textOf(row(7)->getChildByName("pseudo")), "Nemo");
  EXPECT_EQ(textOf(row(7)->getChildByName("nb")), "7");
  EXPECT_EQ(row(7)->currentFrame(), 2);  // the player's own row
  EXPECT_EQ(row(6)->currentFrame(), 1);
  // The rank is the server's and leaves the placeholders out: Nemo is third after Dory and Bruce,
  // though on row 7 of the mixed list.
  EXPECT_EQ(textOf(o.main().getChildByName("rank")), "Nemo rank : 3");
  EXPECT_TRUE(o.main().getChildByName("rank")->visible);
  // The rows slide in, one after the other.
  o.h->ticks(120);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(row(i)->x, 437) << i;

  // The players of level 1: Bruce, Nemo and the ten placeholders; Dory is at level 3.
  o.h->press("bt_level");
  ASSERT_TRUE(o.h->reach("high"));
  // Bruce moves from row 4 to row 3 once Dory is gone, as the placeholders 50 and 49 stay above
  // 47.
  ASSERT_GE(o.h->until([&] { return textOf(row(3)->getChildByName("pseudo")) == "Bruce"; }, 200),
            0);
  EXPECT_EQ(textOf(row(1)->getChildByName("pseudo")), "Bubbly");
  EXPECT_EQ(textOf(row(4)->getChildByName("pseudo")), "Wavelet");
  EXPECT_EQ(o.main().HS_mode, "level");
  // Among the server's players of level 1, only Bruce is ahead of Nemo.
  EXPECT_EQ(textOf(o.main().getChildByName("rank")), "Nemo rank : 2");
}

TEST(OnlineHighScores, OfflineTheGuestsRowStandsAmongThePlaceholders) {
  // A total of 46 falls between the placeholders 49 and 45, so the guest is third; 100 beats the
  // best of them, and 0 falls below the ten.
  struct Case {
    double total;
    int guestRow;  // 0: not among the ten shown
  } cases[] = {{46, 3}, {0, 0}, {100, 1}};
  for (auto& c : cases) {
    Online o("");
    ASSERT_TRUE(o.h->reach("langue"));
    o.main().scoreTotal = c.total;
    o.h->press("fr");
    o.h->press("mainMenu3");
    ASSERT_TRUE(o.h->reach("high"));
    for (int i = 1; i <= 10; ++i) {
      auto row = o.main().getChildByName("l" + std::to_string(i));
      bool guest = textOf(row->getChildByName("pseudo")) == "Guest";
      // Compares both ways: the guest must be on the expected row and on no other. As i starts at
      // 1, a guestRow of 0 requires that no row is the guest's.
      EXPECT_EQ(guest, i == c.guestRow) << c.total << " row " << i;
    }
    EXPECT_FALSE(o.main().getChildByName("rank")->visible);
    EXPECT_FALSE(o.main().getChildByName("hs_msg")->visible);
  }
}

TEST(OnlineAutoplay, MakesItsAccountOnFirstUseAndLogsInAfterwards) {
  Scores s;
  // Both rounds share the server, but each has a new device with no saved record or password, so
  // only the server still knows the account in the second.
  for (bool first : {true, false}) {
    Online o(s.url());
    autoplay::Autoplay bot(o.main(), 1.0, 7);
    bot.signInWith("Nemo", "s3cret");
    int64_t tick = 0;
    auto signedIn = [&] { return o.screen() == "intro" && o.main().lePseudo == "Nemo"; };
    // The bot's input for a tick is posted before that tick runs. The cap of 2000 ticks keeps a
    // stuck bot from looping forever.
    for (; tick < 2000 && !signedIn(); ++tick) {
      std::vector<InputEvent> input;
      bot.step(tick, input);
      for (auto& e : input) o.h->stage->postInput(e);
      o.h->stage->runTick();
    }
    ASSERT_TRUE(signedIn()) << (first ? "first" : "second") << " run, on " << o.screen();
    EXPECT_TRUE(o.main().onlineMode);
    // A creation belongs to the first round alone, whereas a login request is made once in each.
    EXPECT_EQ(o.events("\"request\",\"service\":3").size(), first ? 1u : 0u);
    EXPECT_EQ(o.events("\"request\",\"service\":2").size(), 1u);
  }
  EXPECT_EQ(s.table("global", "Nemo"), "Nemo,0,1,1_1");
}

TEST(OnlineSecurity, AServerWhoseCertificateIsNotTrustedIsNoServer) {
  oz::test::TempDir dir;
  const std::string key = dir.file("key.pem"), cert = dir.file("cert.pem");
  const std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
      "-subj /CN=localhost -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a certificate";
  ServerProcess server({"--db", dir.file("s.db"), "--cert", cert, "--key", key}, true);
  // Shows that the server is up and answering, so the offline play below is down to the
  // certificate and not to a dead process.
  ASSERT_EQ(server.call({{"service", "0"}}).body, "ok");
  // A certificate of its own making: the game does not talk to it, offline play follows.
  Online o("https://localhost:" + std::to_string(server.port()));
  o.savedRecord("Nemo", 800, 5, kUid);
  o.secrets.saved["Nemo"] = "s3cret";
  ASSERT_TRUE(o.h->reach("langue"));
  EXPECT_FALSE(o.main().onlineMode);
  EXPECT_TRUE(o.main().noConnexion);
  EXPECT_EQ(o.events("\"reply\",\"service\":5,\"outcome\":\"error\"").size(), 1u);
}
