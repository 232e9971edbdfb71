#include "populate.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "server/crypto.h"
#include "server/store.h"

namespace oz::bench {

std::string bench_name(std::int64_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "p%07lld", static_cast<long long>(i));
  return buf;
}

bool populate(const std::string& db, const Population& pop, std::string& err) {
  using namespace oz::server;
  if (!crypto_init()) {
    err = "libsodium failed to start";
    return false;
  }
  const auto cost = parse_hash_cost(pop.hash_cost);
  if (!cost) {
    err = "unknown hash cost " + pop.hash_cost;
    return false;
  }
  auto store = Store::open(db, err);
  if (!store) return false;
  // One hash for all: hashing a million passwords would take hours.
  PasswordHasher hasher(*cost);
  const std::string hash = hasher.hash(pop.password);

  std::mt19937_64 rng(pop.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  try {
    Store::Transaction tx(*store);
    for (std::int64_t i = 0; i < pop.accounts; ++i) {
      NewAccount a;
      a.name = bench_name(i);
      a.pass_hash = hash;
      a.best = std::floor(unit(rng) * 200000) * 10;
      a.level = 1 + static_cast<int>(98 * std::pow(unit(rng), 3));
      a.platform = static_cast<int>(rng() % 2);
      a.version = "1.6";
      a.now = 1700000000 + i;
      const std::int64_t id = store->insert_account(a);
      GameRecords recs{};
      std::vector<int> games;
      for (int k = 0; k < pop.records_each && k < kGameCount; ++k) {
        const int game = static_cast<int>(rng() % kGameCount) + 1;
        recs[game - 1] =
            GameRecord{1 + static_cast<int>(rng() % a.level), std::floor(unit(rng) * 1000)};
        games.push_back(game);
      }
      store->put_records(id, recs, games);
      store->bind_uid(id, kBenchUid, a.now);
    }
    tx.commit();
  } catch (const StoreError& e) {
    err = e.what();
    return false;
  }
  return true;
}

}  // namespace oz::bench
