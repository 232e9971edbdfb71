// What the server answered stays answered: across restarts, under
// concurrent writers, and when the process is killed outright.
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "server/scores_fixture.h"

namespace oz::test {
namespace {

// The best of one micro-game from an account record's third field.
double game_best(const std::string& record, int game) {
  // Entries read game,level,best and are joined by bars, the first one following the dash after
  // the account's level. Matching the separators on both sides keeps game 2 from being found
  // inside 12. In "500-3-1,1,0|2,3,99" game 2 is found by "|2,", the next comma ends level 3, and
  // the best is 99.
  const std::string key = (game == 1 ? "-1," : "|" + std::to_string(game) + ",");
  const auto at = record.find(key);
  // Below any best a test uploads, so a missing game fails the comparisons instead of passing as
  // 0.
  if (at == std::string::npos) return -1;
  const auto level_end = record.find(',', at + key.size());
  // stod stops at the bar before the next entry, so the rest of the record need not be cut off.
  return std::stod(record.substr(level_end + 1));
}

TEST_F(ScoresTest, DataSurvivesARestart) {
  create("alice", "pw");
  upload("alice", "1234", "3", "5,3,77");
  facebook("Zed", "1001");
  ok({{"service", "6"}, {"pseudo", "alice"}});
  // Taken while the first server still runs, so the second is compared with what was really
  // answered, not with a text written here.
  const std::string record = login("alice", "pw");
  const std::string global = table("global", "alice", "1");
  EXPECT_EQ(server().stop(SIGTERM), 0);

  start();
  EXPECT_EQ(login("alice", "pw"), record);
  EXPECT_EQ(table("global", "alice", "1"), global);
  EXPECT_EQ(table("level", "alice", "3"), "alice,1234,3,1_1");
  // Same key: the Facebook id still finds its account.
  EXPECT_EQ(facebook("Zed", "1001"), "0-1-" + records_text());
  // The installation stays bound.
  upload("alice", "2000", "3");
  EXPECT_EQ(table("level", "alice", "3"), "alice,2000,3,1_1");
  EXPECT_EQ(server().stop(SIGTERM), 0);
  // The one service 6 request made before the restart.
  EXPECT_EQ(store().number("SELECT value FROM counters WHERE name = 'runs_started'"), 1);
  // One upload on each side of the restart.
  EXPECT_EQ(store().number("SELECT count(*) FROM runs"), 2);
}

TEST_F(ScoresTest, ConcurrentWritersLoseNothing) {
  create("alice", "pw");
  // Eight threads with five micro-games each use games 1 to 40, inside the range the server
  // accepts.
  constexpr int kThreads = 8, kEach = 20;
  std::vector<std::thread> threads;
  // The threads only count what went wrong, and the test judges the total once they are joined.
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kEach; ++k) {
        // Thread t owns micro-games 5t+1 .. 5t+5; each upload raises one.
        const int game = 5 * t + k % 5 + 1;
        const std::string rec = std::to_string(game) + ",2," + std::to_string(k + 1);
        if (upload("alice", std::to_string(t * 1000 + k), "2", rec) != "ok") ++failures;
      }
      // Creations run among the uploads, so accounts are being added while alice's is being
      // written.
      if (create("new" + std::to_string(t), "pw") != "0") ++failures;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, 0);

  const std::string record = login("alice", "pw");
  // The highest score sent is the last one of the last thread: 7 * 1000 + 19 = 7019. It must win
  // whatever order the uploads arrived in.
  EXPECT_EQ(record.substr(0, record.find('-')), std::to_string((kThreads - 1) * 1000 + kEach - 1));
  // The last five uploads of a thread, k = 15 to 19, set the final bests. Game 5t + j + 1 last got
  // k = 15 + j, sent as 16 + j: for t = 0 and j = 4, game 5 ends at 20. A lower value means that a
  // concurrent write was lost.
  for (int t = 0; t < kThreads; ++t)
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(game_best(record, 5 * t + j + 1), kEach - 5 + j + 1) << t << " " << j;
  EXPECT_EQ(server().stop(SIGTERM), 0);
  EXPECT_EQ(store().number("SELECT count(*) FROM runs"), kThreads * kEach);
  // Alice and one new account for each thread.
  EXPECT_EQ(store().number("SELECT count(*) FROM accounts"), kThreads + 1);
}

TEST_F(ScoresTest, AKilledServerKeepsEveryUploadItAnswered) {
  create("alice", "pw");
  // Shared by the uploaders, so each number is sent once and stands for one upload in the set, the
  // score and the record.
  std::atomic<int> next{1};
  std::atomic<bool> down{false};
  std::mutex mu;
  std::set<int> answered;
  std::vector<std::thread> uploaders;
  for (int t = 0; t < 3; ++t) {
    uploaders.emplace_back([&] {
      while (!down) {
        const int i = next++;
        const Answer a =
            server().call({{"service", "1"},
                           {"pseudo", "alice"},
                           {"score", std::to_string(i)},
                           {"level", "1"},
                           {"uid", kUid1},
                           {"sauvegarde", std::to_string(i % 50 + 1) + ",1," + std::to_string(i)}});
        // Only a number whose "ok" came back is a promise to check later. After the kill a status
        // of 0, no answer at all, is expected. Any other reply is a failure, and either way the
        // uploaders stop.
        if (a.status == 200 && a.body == "ok") {
          std::lock_guard lock(mu);
          answered.insert(i);
        } else {
          down = true;
          if (a.status != 0) ADD_FAILURE() << a.status << " " << a.body;
        }
      }
    });
  }
  // Waits for enough answers, or for an uploader to give up so that the loop cannot hang. The lock
  // is taken after the sleep and dropped on each turn, leaving the uploaders free to add.
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard lock(mu);
    if (answered.size() >= 60 || down) break;
  }
  // The uploaders are still sending, so the kill can land in the middle of a write.
  const int status = server().stop(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status));
  down = true;
  // From here on the set is read without the lock, which is sound only once the threads are done.
  for (auto& th : uploaders) th.join();
  // Stops the test here if too few were answered, before rbegin is read from a set that might be
  // empty.
  ASSERT_GE(answered.size(), 60u);

  start();
  const std::string record = login("alice", "pw");
  const int highest = *answered.rbegin();
  // At least, not equal: an upload may have been stored and its answer lost in the kill. If 70 was
  // the last one answered, 71 may still be in the record.
  EXPECT_GE(std::stoi(record.substr(0, record.find('-'))), highest);
  // Numbers 50 apart share a micro-game: 3 and 53 both go to game 4, whose best must be 53 or more
  // and so covers both.
  for (int i : answered) EXPECT_GE(game_best(record, i % 50 + 1), i) << i;
  EXPECT_EQ(server().stop(SIGTERM), 0);
  EXPECT_GE(store().number("SELECT count(*) FROM runs"),
            static_cast<std::int64_t>(answered.size()));
}

TEST_F(ScoresTest, PasswordHashesOnlyGetStronger) {
  const char* hash = "SELECT pass_hash FROM accounts WHERE name = 'alice'";
  create("alice", "pw");
  EXPECT_EQ(server().stop(SIGTERM), 0);
  // rfind from position 0 tests only the start of the text. The salt and the hash that follow
  // differ from run to run.
  EXPECT_EQ(store().text(hash).rfind("$argon2id$v=19$m=8,t=1,", 0), 0u) << store().text(hash);

  start({"--hash-cost", "interactive"});
  // The server has the password in hand only during a sign-in, so this is the call that replaces
  // the weak hash.
  EXPECT_EQ(login("alice", "pw"), "0-1-" + records_text());
  EXPECT_EQ(server().stop(SIGTERM), 0);
  const std::string strong = store().text(hash);
  EXPECT_EQ(strong.rfind("$argon2id$v=19$m=65536,t=2,", 0), 0u) << strong;

  start({"--hash-cost", "test"});
  EXPECT_EQ(login("alice", "pw"), "0-1-" + records_text());
  EXPECT_EQ(server().stop(SIGTERM), 0);
  // The same text to the last character: the sign-in at the lower cost did not hash the password
  // again.
  EXPECT_EQ(store().text(hash), strong);
}

TEST_F(ScoresTest, RefusesANewerSchemaOrAnOpenSecret) {
  EXPECT_EQ(server().stop(SIGTERM), 0);
  store().set_schema_version(99);
  // The constructor throws when the server does not come up, which is how a refusal to start shows
  // here.
  EXPECT_THROW(ServerProcess(store().args()), std::runtime_error);

  // The first store is now marked as too new and would be refused for that alone, so the secret is
  // tried on a fresh one.
  const TestStore other(dir(), "other");
  // A first run makes the secret file, which has to exist before chmod can open it to others.
  ServerProcess(other.args()).stop(SIGTERM);
  ASSERT_EQ(::chmod(other.secret().c_str(), 0644), 0);
  EXPECT_THROW(ServerProcess(other.args()), std::runtime_error);
}

class ScoresStopTest : public ScoresTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScoresStopTest, StopsCleanly) {
  create("alice", "pw");
  EXPECT_EQ(server().stop(GetParam()), 0);
  EXPECT_NE(server().output().find("ozzel-scores stopped"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoresStopTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           // Test names must differ within a suite, and whatever is not SIGTERM is
                           // called Sigint here, so a third signal needs a name of its own.
                           return info.param == SIGTERM ? "Sigterm" : "Sigint";
                         });

// Runs the server binary through the shell with both output streams joined, so error messages are
// read too. The arguments are not quoted. The status is the raw one from pclose, to be taken apart
// with WIFEXITED and WEXITSTATUS, or -1 if the command could not be started.
std::string run_and_read(const std::string& args, int& status) {
  std::string out;
  FILE* p = ::popen((std::string(OZ_SCORES_BIN) + " " + args + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  status = p ? ::pclose(p) : -1;
  return out;
}

TEST(ScoresCommandLine, HelpVersionAndBadOptions) {
  int status = 0;
  EXPECT_NE(run_and_read("--help", status).find("--listen ADDR:PORT"), std::string::npos);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run_and_read("--version", status), "ozzel-scores 1.6\n");
  EXPECT_EQ(status, 0);
  // Each must end with exit code 2, unlike the 1 for a port already in use. In the last one a
  // single bad entry spoils the whole list.
  for (const char* bad :
       {"--listen nowhere", "--threads 0", "--hash-cost cheap", "--cert only.pem", "--frobnicate",
        "--db postgresql:///scores", "--trusted-proxy 10.0.0.1,nowhere"}) {
    run_and_read(bad, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad;
  }
}

TEST(ScoresHttps, ServesTheServicesOverTls) {
  // Declared before the server, so it is destroyed after it and the files outlast the process
  // using them.
  TempDir dir;
  const std::string key = dir.file("key.pem"), cert = dir.file("cert.pem");
  // The certificate signs itself and -nodes leaves the key without a passphrase, so nothing has to
  // be typed in.
  const std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
      "-subj /CN=localhost -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a certificate";
  ServerProcess server({"--db", dir.file("s.db"), "--cert", cert, "--key", key}, true);
  EXPECT_EQ(server.call({{"service", "0"}}).body, "ok");
  EXPECT_EQ(server.call({{"service", "4"}, {"mode", "global"}}).body, "_0");
}

}  // namespace
}  // namespace oz::test
