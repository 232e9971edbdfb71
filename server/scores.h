// The game's score services 0 to 8: one call per request, given its query
// variables and the client's address, answering the status and plain text to
// send. Thread-safe. Writes are committed before the call returns.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/crypto.h"
#include "server/rank_index.h"
#include "server/rate_limit.h"
#include "server/records.h"
#include "server/store.h"
#include "server/text.h"

namespace oz::server {

using Params = std::multimap<std::string, std::string>;

struct Reply {
  int status = 200;
  std::string body;
};

struct ServiceConfig {
  HashCost hash_cost = HashCost::Interactive;
  int hash_parallel = 4;
  int max_failures = 10;
  int max_creations = 10;
  std::chrono::seconds limit_window{900};
};

// Rows in a high-score reply.
inline constexpr std::size_t kTableRows = 10;
// Friends' ids accepted in one friends' table request.
inline constexpr std::size_t kMaxFriends = 1000;

class ScoreService {
 public:
  static std::unique_ptr<ScoreService> open(const std::string& db_path,
                                            const std::string& secret_path,
                                            const ServiceConfig& config, std::string& err);

  Reply handle(const Params& params, std::string_view client);

  std::size_t account_count() const;

 private:
  ScoreService(std::unique_ptr<Store> store, Secret secret, const ServiceConfig& config);

  Reply answer(const Params& params, std::string_view client);
  Reply upload(const Params& p);
  Reply login(const Params& p, std::string_view client);
  Reply create(const Params& p, std::string_view client);
  Reply table(const Params& p);
  Reply check(const Params& p, std::string_view client);
  Reply run_started(const Params& p);
  Reply facebook(const Params& p, std::string_view client);
  Reply friends(const Params& p);

  // "best-level-records" of an account; the caller holds write_mu_.
  std::string account_record(RankIndex::Slot slot);
  // Applies a committed change to the tables; the caller holds write_mu_.
  void apply(RankIndex::Slot slot, double best, int level, int platform);
  RankIndex::Slot add_account(const StoredAccount& a);
  // Rebuilds the cached top rows of the whole table and of the given levels;
  // the caller holds index_mu_ exclusively.
  void refresh_tables(std::initializer_list<int> levels);
  std::string rows_text(const std::vector<RankIndex::Slot>& slots) const;

  struct DigestHash {
    std::size_t operator()(const Digest& d) const noexcept;
  };

  // write_mu_ serialises every use of the store and every change of the
  // index; index_mu_ lets table reads run alongside, blocked only while a
  // committed change is applied. Order: write_mu_, then index_mu_.
  std::mutex write_mu_;
  mutable std::shared_mutex index_mu_;
  std::unique_ptr<Store> store_;
  RankIndex index_;
  std::unordered_map<Digest, RankIndex::Slot, DigestHash> by_facebook_;
  std::string top_all_;
  std::array<std::string, kMaxLevel + 1> top_at_level_;

  Secret secret_;
  PasswordHasher hasher_;
  RateLimiter limiter_;
};

}  // namespace oz::server
