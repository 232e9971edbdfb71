// The game's score services 0 to 8: one call per request, given its query
// variables and the client's address, answering the status and plain text to
// send. Thread-safe. Writes are committed before the call returns.
//
// The store holds the truth; the tables (services 4 and 8) are answered from
// an index in memory that follows it: at once for this server's own writes,
// and through the store's change feed for other servers sharing it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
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
  HashCost hash_cost = HashCost::Standard;
  int hash_parallel = 4;
  int max_account_failures = 10;  // per client address and account
  int max_failures = 100;         // per client address
  int max_creations = 10;
  std::chrono::seconds limit_window{900};
  std::size_t check_cache = 100000;  // successful checks remembered
  std::chrono::seconds check_cache_time{3600};
  int db_connections = 8;  // PostgreSQL sessions for requests
};

// A password hash or check that a request needs before it can be answered:
// tens of milliseconds of one processor, so the caller may run it elsewhere.
struct PasswordWork {
  std::string password;
  std::string encoded;  // the hash to check against; empty: none
  bool make = false;    // make a new hash (after a right check: the stronger one)
  // Filled in by ScoreService::run.
  bool ran = false;  // false: never run (the server was too busy)
  bool verified = false;
  std::string made;  // the new hash; empty when not asked for or out of memory
};

// What a request comes to: its reply, or password work to run (ScoreService::run,
// anywhere) and then finish (where the store may be used), which gives the reply.
struct Step {
  Step() = default;
  Step(Reply r, std::chrono::nanoseconds wait = {}) : reply(std::move(r)), delay(wait) {}

  Reply reply;
  // Answer no sooner: a locked-out sign-in takes as long as a wrong one.
  std::chrono::nanoseconds delay{0};
  std::shared_ptr<PasswordWork> work;
  std::function<Reply(const PasswordWork&)> finish;
};

// Rows in a high-score reply.
inline constexpr std::size_t kTableRows = 10;
// Friends' ids accepted in one friends' table request.
inline constexpr std::size_t kMaxFriends = 1000;

class ScoreService : private ChangeSink {
 public:
  static std::unique_ptr<ScoreService> open(const std::string& db, const std::string& secret_path,
                                            const ServiceConfig& config, std::string& err);
  ~ScoreService() override;

  // The whole request on the caller's thread, password work included.
  Reply handle(const Params& params, std::string_view client);

  // True when the request is answered from memory alone, in microseconds and
  // without waiting for the store: fit for a network thread. Others may
  // block on the store or need password work.
  bool answered_from_memory(const Params& params) const;
  // The request up to its password work, if any; blocks on the store.
  Step begin(const Params& params, std::string_view client);
  // The password work alone: no lock, no store.
  void run(PasswordWork& work);
  // The reply to a request refused for lack of room (503), as its service
  // words refusals.
  static Reply busy(const Params& params);

  std::size_t account_count() const;
  // Threads that can use the store at once.
  int store_parallel() const { return store_->parallel(); }
  std::string store_description() const { return store_->describe(); }

 private:
  enum class Checked { Busy, Wrong, Right };
  using CheckDone = std::function<Reply(Checked, const std::string& new_hash)>;

  ScoreService(std::unique_ptr<Store> store, Secret secret, const ServiceConfig& config);

  Step answer(const Params& params, std::string_view client);
  Reply upload(const Params& p);
  Step login(const Params& p, std::string_view client);
  Step create(const Params& p, std::string_view client);
  Reply table(const Params& p);
  Step check(const Params& p, std::string_view client);
  Reply run_started(const Params& p);
  Reply facebook(const Params& p, std::string_view client);
  Reply friends(const Params& p);

  // Where a sign-in stands with the limits. A password this server saw
  // right lately for the account only has to be within them (nothing is
  // counted, nothing written); any other sign-in is counted as failed in
  // advance, and `counted` is its ticket for a refund once it proves right.
  struct Admission {
    bool admitted = false;
    std::optional<SignInLimits::Ticket> counted;
  };
  Admission admit(std::string_view client, std::string_view name,
                  const std::optional<StoredAccount>& account,
                  const std::optional<std::string>& hash, std::string_view password);
  // A check of password against hash for account: at once when a recent
  // check succeeded, else as password work. done gives the reply.
  Step check_password(std::int64_t account, const std::string& hash, std::string_view password,
                      CheckDone done);
  // The slot of a checked name (NFC); raw is the name as sent, which finds
  // an account stored before names were normalised. The caller holds
  // index_mu_.
  std::optional<RankIndex::Slot> find_account(std::string_view name, std::string_view raw) const;

  // Brings the index up to an account as read from the store: older news is
  // ignored, unless `exact` (a resync), where the store is right either way.
  void observe(const StoredAccount& a);
  // The same under index_mu_ held exclusively; levels collects the tables
  // whose top rows changed.
  void observe_locked(const StoredAccount& a, bool exact, std::vector<int>& levels);
  void forget_locked(const std::vector<std::int64_t>& ids, std::vector<int>& levels);
  // Rebuilds the cached top rows of the whole table and of the given
  // levels; the caller holds index_mu_ exclusively.
  void refresh_tables(const std::vector<int>& levels);
  std::string rows_text(const std::vector<RankIndex::Slot>& slots) const;

  // ChangeSink: other servers' changes.
  void changed(std::vector<StoredAccount>&& rows, const std::vector<std::int64_t>& gone) override;
  void resync_begin() override;
  void resync_rows(std::vector<StoredAccount>&& rows) override;
  void resync_end(std::size_t accounts) override;

  std::unique_ptr<Store> store_;
  std::unique_ptr<SignInLimits> limits_;

  // The index and what hangs on it; table reads share the lock, changes
  // take it alone for microseconds.
  mutable std::shared_mutex index_mu_;
  RankIndex index_;
  std::unordered_map<Digest, RankIndex::Slot, DigestHash> by_facebook_;
  std::string top_all_;
  std::array<std::string, kMaxLevel + 1> top_at_level_;
  // During a resync: the slots there were at its start, and which of them
  // the store still has.
  std::size_t resync_slots_ = 0;
  std::vector<char> seen_;

  // Account checks written lately (account, installation, version), so that
  // a player's check at every game start need not write and sync the store
  // when nothing has changed but the sign-in time.
  std::mutex recent_mu_;
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> recent_checks_;

  Secret secret_;
  PasswordHasher hasher_;
  CheckCache checked_;
};

}  // namespace oz::server
