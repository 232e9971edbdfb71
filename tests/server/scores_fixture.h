// A test with its own server and database, and the requests the game sends.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/server_process.h"
#include "server/test_store.h"

namespace oz::test {

// The uid each request helper sends unless told otherwise; kUid2 is there for tests that need a
// second, different one.
inline const std::string kUid1 = "ABCDEF01-2345-6789-ABCD-EF0123456789";
inline const std::string kUid2 = "11111111-2222-3333-4444-555555555555";

// Runs fn(i) for i in [0, n) on n threads at once.
template <typename Fn>
void in_parallel(int n, Fn fn) {
  // A starting gate: each thread counts itself in and spins until all n are there, so no fn call
  // begins while threads are still being made. The calls then overlap as much as possible, and fn,
  // which is shared by all of them, must bear that.
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  // i is captured by copy because the loop goes on changing it; the rest is captured by reference,
  // which holds because the threads are joined before the function returns.
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < n) std::this_thread::yield();
      fn(i);
    });
  for (auto& t : threads) t.join();
}

// The requests the game sends, to one server.
class Game {
 public:
  // The server is not owned and must outlive this object. The null default lets ScoresTest exist
  // before its server does; to_ must be set before the first request.
  explicit Game(const ServerProcess* to = nullptr) : to_(to) {}

  Answer call(const Query& q) const { return to_->call(q); }
  // The body of a request that must answer 200.
  std::string ok(const Query& q) const {
    const Answer a = call(q);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a failure the body is still returned and the test goes on.
    EXPECT_EQ(a.status, 200) << encode_query(q) << " -> " << a.body;
    return a.body;
  }

  // The answer is the service's own code: "0" for a new account, "1" when the name is refused. The
  // default records are the full text of 50 games.
  std::string create(const std::string& name, const std::string& password,
                     const std::string& uid = kUid1, const std::string& platform = "1",
                     const std::string& records = records_text()) const {
    return ok({{"service", "3"},
               {"pseudo", name},
               {"password", password},
               {"plateform", platform},
               {"version", "1.6"},
               {"score", "0"},
               {"uid", uid},
               {"sauvegarde", records}});
  }
  std::string login(const std::string& name, const std::string& password,
                    const std::string& uid = kUid1) const {
    return ok({{"service", "2"}, {"pseudo", name}, {"password", password}, {"uid", uid}});
  }
  // By default the records variable is sent but empty, unlike in create.
  std::string upload(const std::string& name, const std::string& score, const std::string& level,
                     const std::string& records = "", const std::string& uid = kUid1,
                     const std::string& platform = "1") const {
    return ok({{"service", "1"},
               {"pseudo", name},
               {"score", score},
               {"life", "2"},
               {"level", level},
               {"levelPass", "1"},
               {"temps", "95"},
               {"vars", "50"},
               {"uid", uid},
               {"sauvegarde", records},
               {"plateform", platform},
               {"version", "1.6"}});
  }
  // Score and level come before the name here. All are strings, so a swapped pair still compiles.
  std::string check(const std::string& score, const std::string& level, const std::string& name,
                    const std::string& password, const std::string& uid = kUid1) const {
    return ok({{"service", "5"},
               {"score", score},
               {"level", level},
               {"pseudo", name},
               {"password", password},
               {"version", "1.6"},
               {"uid", uid}});
  }
  std::string table(const std::string& mode, const std::string& name,
                    const std::string& level) const {
    return ok({{"service", "4"}, {"mode", mode}, {"pseudo", name}, {"level", level}});
  }
  // The Facebook id travels in the password variable.
  std::string facebook(const std::string& name, const std::string& fb_id,
                       const std::string& uid = kUid1) const {
    return ok({{"service", "7"},
               {"pseudo", name},
               {"password", fb_id},
               {"score", "0"},
               {"uid", uid},
               {"plateform", "0"},
               {"version", "1.6"},
               {"sauvegarde", records_text()}});
  }
  std::string friends(const std::string& ids, const std::string& name) const {
    return ok({{"service", "8"}, {"friends", ids}, {"pseudo", name}});
  }

 protected:
  const ServerProcess* to_;
};

class ScoresTest : public ::testing::Test, protected Game {
 protected:
  void SetUp() override { start(); }

  const TestStore& store() const { return store_; }
  const TempDir& dir() const { return dir_; }

  // Can be called again in a test to restart on the same store with other options.
  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = store_.args();
    args.insert(args.end(), extra.begin(), extra.end());
    // The old server must be gone before the new one starts, as a SQLite database is held by one
    // server. Assigning alone would start the new one first.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(args);
    to_ = server_.get();
  }
  ServerProcess& server() { return *server_; }

 private:
  // The order of these members matters: store_ is built from dir_, and destruction runs backwards,
  // so the server is killed before its folder is removed.
  TempDir dir_;
  TestStore store_{dir_, "scores"};
  std::unique_ptr<ServerProcess> server_;
};

}  // namespace oz::test
