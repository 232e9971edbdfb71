// Two servers on one PostgreSQL database, as behind a load balancer: each
// answers for accounts made through the other, names are claimed once,
// uploads through both at once lose nothing even when one server is killed
// in the middle, the limits count for both together, and the tables follow
// every change, through a lost change feed too.
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "server/pg_cluster.h"
#include "server/scores_fixture.h"

namespace oz::test {
namespace {

using namespace std::chrono_literals;

// "bob" with a Cyrillic o.
const std::string kBobCyrillic =
    "b\xd0\xbe"
    "b";

// The best of one micro-game from an account record's third field.
double game_best(const std::string& record, int game) {
  const std::string key = (game == 1 ? "-1," : "|" + std::to_string(game) + ",");
  const auto at = record.find(key);
  if (at == std::string::npos) return -1;
  const auto level_end = record.find(',', at + key.size());
  return std::stod(record.substr(level_end + 1));
}

class TwoServersTest : public ::testing::Test {
 protected:
  void SetUp() override { start_both(); }

  void start_both(const std::vector<std::string>& extra = {}) {
    a_.reset();
    b_.reset();
    a_ = start(extra);
    b_ = start(extra);
  }
  std::unique_ptr<ServerProcess> start(const std::vector<std::string>& extra) {
    std::vector<std::string> args = store_.args();
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ServerProcess>(args);
  }
  Game a() const { return Game(a_.get()); }
  Game b() const { return Game(b_.get()); }
  ServerProcess& server_a() { return *a_; }

  // What a server's tables show comes through the change feed: within a
  // second at worst (measured by the bench), so a generous deadline here.
  template <typename Fn>
  static bool eventually(Fn fn) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!fn()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  static bool shows(const Game& g, const std::string& mode, const std::string& name,
                    const std::string& level, const std::string& want) {
    std::string last;
    const bool seen = eventually([&] {
      last = g.call({{"service", "4"}, {"mode", mode}, {"pseudo", name}, {"level", level}}).body;
      return last == want;
    });
    EXPECT_TRUE(seen) << "wanted " << want << ", still " << last;
    return seen;
  }

  TempDir dir_;
  TestStore store_{dir_, "shared"};
  std::unique_ptr<ServerProcess> a_, b_;
};

TEST_F(TwoServersTest, AnAccountMadeOnOneIsFoundWithItsScoreAndRankOnTheOther) {
  EXPECT_EQ(a().create("alice", "pw", kUid1, "1", records_text({{3, "2,40"}})), "0");
  // Sign-ins read the store: no waiting for the feed.
  EXPECT_EQ(b().login("alice", "pw"), "0-1-" + records_text({{3, "2,40"}}));
  EXPECT_EQ(b().create("alice", "other"), "1");

  EXPECT_EQ(b().upload("alice", "500", "3", "7,3,99"), "ok");
  EXPECT_EQ(a().check("100", "1", "alice", "pw"),
            "500-3-" + records_text({{3, "2,40"}, {7, "3,99"}}));
  shows(a(), "global", "alice", "1", "alice,500,3,1_1");

  EXPECT_EQ(a().create("bob", "pw"), "0");
  EXPECT_EQ(a().upload("bob", "900", "3"), "ok");
  shows(b(), "level", "alice", "3", "bob,900,3,1|alice,500,3,1_2");

  // A Facebook account made on one and renamed on the other.
  EXPECT_EQ(b().facebook("Zed", "1001"), "0");
  EXPECT_EQ(a().facebook("Zed", "1001"), "0-1-" + records_text());
  EXPECT_EQ(a().facebook("Zed Two", "1001"), "0-1-" + records_text());
  shows(b(), "global", "Zed Two", "1", "bob,900,3,1|alice,500,3,1|Zed Two,0,1,0_3");
  EXPECT_TRUE(
      eventually([&] { return b().friends("1001", "alice") == "alice,500,3,1|Zed Two,0,1,0_1"; }));
}

TEST_F(TwoServersTest, ANameIsClaimedOnceWhicheverServersAskAtOnce) {
  constexpr int kNames = 12;
  // Pairs ask at the same moment: the same name, or look-alikes ("o" Latin
  // and Cyrillic), one through each server.
  std::mutex mu;
  std::map<int, std::vector<std::string>> answers;
  in_parallel(4 * kNames, [&](int i) {
    const int pair = i / 2;
    const bool alike = pair >= kNames;
    const int n = pair % kNames;
    const std::string stem = alike ? (i % 2 ? kBobCyrillic : std::string("bob")) : "dup";
    const std::string name = stem + std::to_string(n);
    const Game g = i % 2 ? b() : a();
    const std::string got = g.create(name, "pw", kUid2);
    std::lock_guard lock(mu);
    answers[pair].push_back(got);
  });
  for (const auto& [pair, got] : answers) {
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::count(got.begin(), got.end(), "0"), 1) << "pair " << pair;
    EXPECT_EQ(std::count(got.begin(), got.end(), "1"), 1) << "pair " << pair;
  }
  EXPECT_EQ(store_.number("SELECT count(*) FROM accounts"), 2 * kNames);
}

TEST_F(TwoServersTest, UploadsThroughBothLoseNothingWhenOneIsKilledMidway) {
  ASSERT_EQ(a().create("alice", "pw"), "0");
  std::atomic<int> next{1};
  std::atomic<bool> a_down{false}, done{false};
  std::mutex mu;
  std::set<int> answered;
  auto uploader = [&](bool through_a) {
    while (!done && !(through_a && a_down)) {
      const int i = next++;
      const Game g = through_a ? a() : b();
      const Answer r =
          g.call({{"service", "1"},
                  {"pseudo", "alice"},
                  {"score", std::to_string(i)},
                  {"level", std::to_string(i % 99 + 1)},
                  {"uid", kUid1},
                  {"sauvegarde", std::to_string(i % 50 + 1) + ",1," + std::to_string(i)}});
      if (r.status == 200 && r.body == "ok") {
        std::lock_guard lock(mu);
        answered.insert(i);
      } else if (through_a && a_down) {
        break;  // killed under it
      } else {
        ADD_FAILURE() << r.status << " " << r.body;
        break;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(uploader, t % 2 == 0);
  const auto count = [&] {
    std::lock_guard lock(mu);
    return answered.size();
  };
  ASSERT_TRUE(eventually([&] { return count() >= 120; }));
  a_down = true;
  const int status = server_a().stop(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status));
  const std::size_t at_kill = count();
  ASSERT_TRUE(eventually([&] { return count() >= at_kill + 60; }));
  done = true;
  for (auto& t : threads) t.join();

  const std::string record = b().login("alice", "pw");
  const int highest = *answered.rbegin();
  EXPECT_GE(std::stoi(record.substr(0, record.find('-'))), highest);
  for (int i : answered) EXPECT_GE(game_best(record, i % 50 + 1), i) << i;
  EXPECT_GE(store_.number("SELECT count(*) FROM runs"), static_cast<std::int64_t>(answered.size()));
  // The survivor's tables hold whatever the killed one committed last.
  const std::string best = store_.text("SELECT best FROM accounts WHERE name = 'alice'");
  const std::string level = store_.text("SELECT level FROM accounts WHERE name = 'alice'");
  shows(b(), "global", "alice", "1", "alice," + best + "," + level + ",1_1");
}

TEST_F(TwoServersTest, TheLimitsCountForBothServersTogether) {
  start_both({"--max-failures", "3", "--max-creations", "2", "--limit-window", "3600"});
  EXPECT_EQ(a().create("alice", "pw"), "0");
  EXPECT_EQ(b().login("alice", "bad1"), "noPass ");
  EXPECT_EQ(a().login("alice", "bad2"), "noPass ");
  EXPECT_EQ(b().check("0", "1", "alice", "bad3"), "0-1-");
  for (const Game& g : {a(), b()})
    EXPECT_EQ(
        g.call({{"service", "2"}, {"pseudo", "alice"}, {"password", "pw"}, {"uid", kUid1}}).status,
        429);
  EXPECT_EQ(b().create("bob", "pw"), "0");
  EXPECT_EQ(a().call({{"service", "3"}, {"pseudo", "carol"}, {"password", "pw"}}).status, 429);
  EXPECT_EQ(b().call({{"service", "3"}, {"pseudo", "carol"}, {"password", "pw"}}).status, 429);
}

TEST_F(TwoServersTest, TheTablesFollowEveryChangeThroughALostFeed) {
  EXPECT_EQ(a().create("alice", "pw"), "0");
  EXPECT_EQ(a().create("gone", "pw"), "0");
  shows(b(), "global", "alice", "1", "alice,0,1,1|gone,0,1,1_1");

  // Both servers' feeds cut; changes go on meanwhile.
  store_.text(
      "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
      "WHERE application_name = 'ozzel-scores changes' AND datname = current_database()");
  EXPECT_EQ(a().upload("alice", "300", "2"), "ok");
  // Changes made by hand reach the tables too: a cheater's best put right,
  // an account deleted.
  store_.text("UPDATE accounts SET best = 40 WHERE name = 'gone'");
  shows(b(), "global", "alice", "1", "alice,300,2,1|gone,40,1,1_1");
  store_.text("DELETE FROM accounts WHERE name = 'gone'");
  shows(a(), "global", "gone", "1", "alice,300,2,1_0");
  shows(b(), "global", "gone", "1", "alice,300,2,1_0");
  EXPECT_TRUE(
      eventually([&] { return b_->output().find("change feed back") != std::string::npos; }));
}

TEST_F(TwoServersTest, BothCarryOnWhenTheDatabaseRestarts) {
  EXPECT_EQ(a().create("alice", "pw"), "0");
  shows(b(), "global", "alice", "1", "alice,0,1,1_1");
  PgCluster::shared().restart();
  // Every session was cut: requests go on over new ones.
  EXPECT_EQ(b().login("alice", "pw"), "0-1-" + records_text());
  EXPECT_EQ(a().upload("alice", "700", "4"), "ok");
  shows(b(), "global", "alice", "1", "alice,700,4,1_1");
}

TEST_F(TwoServersTest, AServerWithAnotherSecretIsRefused) {
  // Its Facebook hashes would find none of the others' accounts.
  std::vector<std::string> args{"--db", store_.db(), "--secret", dir_.file("another.secret")};
  try {
    ServerProcess third(args);
    ADD_FAILURE() << "a server with another secret started";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("not the one the other servers"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace oz::test
