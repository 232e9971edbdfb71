// The durable side: one SQLite database in WAL mode, every commit synced.
// One connection, used by one thread at a time (the owner locks). Every value
// is bound as a parameter. Failures throw StoreError; the caller rolls back.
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
#include "server/records.h"

struct sqlite3;
struct sqlite3_stmt;

namespace oz::server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int kSchemaVersion = 1;
// Installation ids kept per account; the least recently seen go first.
inline constexpr int kMaxUidsPerAccount = 64;

struct StoredAccount {
  std::int64_t id = 0;
  std::string name;
  double best = 0;
  int level = 1;
  int platform = 0;
  std::optional<Digest> facebook;
};

struct NewAccount {
  std::string name;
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

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v);
  Statement& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, double v);
  Statement& bind(int i, std::string_view v);
  Statement& bind(int i, const Digest& v);
  Statement& bind_null(int i);

  bool step();  // true while there is a row
  void run();   // steps once, expecting no row; resets
  void reset();

  std::int64_t integer(int col) const;
  double real(int col) const;
  std::string text(int col) const;
  bool is_null(int col) const;
  std::optional<Digest> digest(int col) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

class Store {
 public:
  // Opens or creates the database (mode 0600), brings its schema to the
  // current version, and holds it exclusively: a second server on the same
  // file fails here.
  static std::unique_ptr<Store> open(const std::string& path, std::string& err);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int schema_version();

  void for_each_account(const std::function<void(StoredAccount&&)>& fn);
  std::optional<std::string> pass_hash(std::int64_t account);
  GameRecords records(std::int64_t account);
  bool uid_bound(std::int64_t account, std::string_view uid);

  // A write transaction; destroying it uncommitted rolls back.
  class Transaction {
   public:
    explicit Transaction(Store& s);
    ~Transaction();
    void commit();

   private:
    Store& s_;
    bool done_ = false;
  };

  std::int64_t insert_account(const NewAccount& a);
  // An empty version keeps the stored one.
  void set_progress(std::int64_t account, double best, int level, int platform,
                    std::string_view version, std::int64_t now);
  void set_pass_hash(std::int64_t account, const std::string& hash);
  void set_name(std::int64_t account, std::string_view name, std::int64_t now);
  void touch_login(std::int64_t account, std::int64_t now);
  // Writes the given micro-games' records (1-based numbers).
  void put_records(std::int64_t account, const GameRecords& records, const std::vector<int>& games);
  void bind_uid(std::int64_t account, std::string_view uid, std::int64_t now);
  void add_run(const RunLog& run);
  void count_run_start(std::optional<std::int64_t> account);

 private:
  explicit Store(sqlite3* db);
  void exec(const char* sql);
  void migrate();
  void prepare();

  sqlite3* db_;
  std::unique_ptr<Statement> begin_, commit_, rollback_;
  std::unique_ptr<Statement> all_accounts_, pass_hash_, records_, uid_bound_;
  std::unique_ptr<Statement> insert_account_, set_progress_, set_pass_hash_, set_name_,
      touch_login_;
  std::unique_ptr<Statement> put_record_, bind_uid_, trim_uids_, add_run_, count_start_,
      count_account_start_;
};

}  // namespace oz::server
