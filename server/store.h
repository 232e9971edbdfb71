// Where the accounts live for good. Two backends, one schema: SQLite (one
// file, held by one server) and PostgreSQL (one database, any number of
// servers). Every value is bound as a parameter. Failures throw StoreError;
// a transaction left uncommitted is rolled back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/crypto.h"
#include "server/rate_limit.h"
#include "server/records.h"

namespace oz::server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Steps of the schema; each backend has one migration per step.
inline constexpr int kSchemaVersion = 2;
// Installation ids kept per account; the least recently seen go first.
inline constexpr int kMaxUidsPerAccount = 64;

// An account as the tables and the replies need it.
struct StoredAccount {
  std::int64_t id = 0;
  std::string name;
  double best = 0;
  int level = 1;
  int platform = 0;
  std::optional<Digest> facebook;
  // Raised by every change of the fields above, so that news of a change
  // can be told from older news.
  std::int64_t revision = 0;
};

struct NewAccount {
  std::string name;
  std::string skeleton;  // name_skeleton(name)
  std::optional<std::string> pass_hash;
  std::optional<Digest> facebook;
  double best = 0;
  int level = 1;
  int platform = 0;
  std::string version;
  std::int64_t now = 0;
};

struct RunLog {
  std::int64_t account = 0;
  std::int64_t at = 0;
  double score = 0;
  int level = 1;
  std::int64_t temps = 0;
  int vars = 0;
  int life = 0;
  int level_pass = 0;
  int platform = 0;
  std::string version;
};

// An account with its password hash, for a sign-in, and its records when
// asked for.
struct SignInAccount {
  StoredAccount account;
  std::optional<std::string> pass_hash;
  std::optional<GameRecords> records;
};

// The account an upload names, with whether the uploading installation is
// bound to it, and its records.
struct UploadTarget {
  StoredAccount account;
  bool bound = false;
  GameRecords records{};
};

// One connection to the store, used by one thread at a time.
class Session {
 public:
  virtual ~Session() = default;

  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;

  // What a request needs, in as few trips to the store as the backend can
  // manage; by default, from the pieces below.
  virtual std::optional<SignInAccount> sign_in(std::string_view name, std::string_view raw,
                                               bool with_records);
  // Inside a transaction; the account is held until it ends.
  virtual std::optional<UploadTarget> upload_target(std::string_view name, std::string_view raw,
                                                    std::string_view uid);
  // Writes an upload: the given micro-games' records, the progress in `a`,
  // the run. Returns the account's revision, as set_progress().
  virtual std::int64_t save_upload(const StoredAccount& a, const GameRecords& records,
                                   const std::vector<int>& games, std::string_view version,
                                   const RunLog& run);

  // Every account, in the order they were made.
  virtual void for_each_account(const std::function<void(StoredAccount&&)>& fn) = 0;
  // The account stored under name (NFC), else under raw (the name as sent,
  // which finds accounts stored before names were normalised). With lock,
  // inside a transaction, no other server changes the account until it ends.
  virtual std::optional<StoredAccount> by_name(std::string_view name, std::string_view raw,
                                               bool lock) = 0;
  virtual std::optional<StoredAccount> by_facebook(const Digest& mac) = 0;
  virtual std::optional<StoredAccount> by_id(std::int64_t id, bool lock) = 0;
  virtual std::optional<std::string> pass_hash(std::int64_t account) = 0;
  virtual GameRecords records(std::int64_t account) = 0;
  virtual bool uid_bound(std::int64_t account, std::string_view uid) = 0;
  // True when name is stored, or a name that looks like it (same skeleton),
  // for an account other than `except`.
  virtual bool name_taken(std::string_view name, std::string_view skeleton,
                          std::int64_t except = 0) = 0;
  // Inside a transaction: no other server takes a name (creation, rename)
  // until it ends, so name_taken() stays true until then.
  virtual void claim_names() = 0;

  // The new account's id; nullopt when its name or Facebook hash is taken.
  virtual std::optional<std::int64_t> insert_account(const NewAccount& a) = 0;
  // Sets the progress (an empty version keeps the stored one); returns the
  // account's revision, raised when best, level or platform changed.
  virtual std::int64_t set_progress(std::int64_t account, double best, int level, int platform,
                                    std::string_view version, std::int64_t now) = 0;
  virtual void set_pass_hash(std::int64_t account, const std::string& hash) = 0;
  // The new revision; nullopt when another account holds the name.
  virtual std::optional<std::int64_t> set_name(std::int64_t account, std::string_view name,
                                               std::string_view skeleton, std::int64_t now) = 0;
  virtual void touch_login(std::int64_t account, std::int64_t now) = 0;
  // Writes the given micro-games' records (1-based numbers).
  virtual void put_records(std::int64_t account, const GameRecords& records,
                           const std::vector<int>& games) = 0;
  virtual void bind_uid(std::int64_t account, std::string_view uid, std::int64_t now) = 0;
  virtual void add_run(const RunLog& run) = 0;
  virtual void count_run_start(std::optional<std::int64_t> account) = 0;

  // A server setting stored once for all servers: the value already stored,
  // or `value` when none was (it is stored then).
  virtual std::string setting(std::string_view name, std::string_view value) = 0;
};

// A write transaction; destroying it uncommitted rolls back.
class Transaction {
 public:
  explicit Transaction(Session& s) : s_(s) { s_.begin(); }
  ~Transaction() {
    if (!done_) s_.rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    s_.commit();
    done_ = true;
  }

 private:
  Session& s_;
  bool done_ = false;
};

// A session lent out of the store; it goes back when the lease ends.
class Lease {
 public:
  Lease(Session& s, std::function<void()> give_back) : s_(&s), give_back_(std::move(give_back)) {}
  ~Lease() {
    if (give_back_) give_back_();
  }
  Lease(Lease&& o) noexcept : s_(o.s_), give_back_(std::move(o.give_back_)) { o.give_back_ = {}; }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Lease& operator=(Lease&&) = delete;

  Session& operator*() const { return *s_; }
  Session* operator->() const { return s_; }

 private:
  Session* s_;
  std::function<void()> give_back_;
};

// Where changes made by other servers on a shared store go.
class ChangeSink {
 public:
  virtual ~ChangeSink() = default;
  // These accounts changed (as they are now) or were deleted.
  virtual void changed(std::vector<StoredAccount>&& rows,
                       const std::vector<std::int64_t>& gone) = 0;
  // After a lost connection: every account follows, in batches, then
  // resync_end(); accounts known before resync_begin() and not sent since
  // are gone.
  virtual void resync_begin() = 0;
  virtual void resync_rows(std::vector<StoredAccount>&& rows) = 0;
  virtual void resync_end(std::size_t accounts) = 0;
};

struct StoreOptions {
  int connections = 8;  // PostgreSQL: sessions for requests (one more follows changes)
};

class Store {
 public:
  // "postgresql://…" or "postgres://…" is a PostgreSQL database (any libpq
  // connection URI); anything else a SQLite file, made with mode 0600.
  // Brings the schema to the current version; err says why not.
  static std::unique_ptr<Store> open(const std::string& where, const StoreOptions& options,
                                     std::string& err);
  static bool is_postgres(std::string_view where);

  virtual ~Store() = default;

  // Sessions that can be used at once.
  virtual int parallel() const = 0;
  // A free session; waits while all are lent out.
  virtual Lease session() = 0;
  // True when other servers may write the store too.
  virtual bool shared() const = 0;
  // For the start-up line: never a password.
  virtual std::string describe() const = 0;
  // Limits kept in the store for all its servers; nullptr: keep them here.
  virtual std::unique_ptr<SignInLimits> shared_limits(const LimitSettings&) { return nullptr; }
  // A shared store starts taking note of changes here, before the accounts
  // are read, and passes them to sink from a thread of its own from
  // follow() to stop_following().
  virtual void listen() {}
  virtual void follow(ChangeSink&) {}
  virtual void stop_following() {}
};

}  // namespace oz::server
