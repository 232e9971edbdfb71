// The SQLite store: one file in WAL mode, every commit synced, held
// exclusively by one server. One connection, lent to one thread at a time.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "server/store_backends.h"
#include "server/text.h"

namespace oz::server {
namespace {

// Each entry brings the schema from its index to the next version. The
// PostgreSQL store has the same steps in its own dialect.
const char* const kMigrations[] = {
    // 0 -> 1
    R"sql(
CREATE TABLE accounts (
  id            INTEGER PRIMARY KEY,
  name          TEXT NOT NULL UNIQUE,
  pass_hash     TEXT,
  fb_hash       BLOB UNIQUE,
  best          REAL NOT NULL DEFAULT 0 CHECK (best >= 0),
  level         INTEGER NOT NULL DEFAULT 1 CHECK (level BETWEEN 1 AND 99),
  platform      INTEGER NOT NULL DEFAULT 0,
  version       TEXT NOT NULL DEFAULT '',
  runs_started  INTEGER NOT NULL DEFAULT 0,
  created_at    INTEGER NOT NULL,
  updated_at    INTEGER NOT NULL,
  last_login_at INTEGER
);
CREATE TABLE game_records (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game       INTEGER NOT NULL CHECK (game BETWEEN 1 AND 50),
  level      INTEGER NOT NULL CHECK (level BETWEEN 1 AND 99),
  best       REAL NOT NULL CHECK (best >= 0),
  PRIMARY KEY (account_id, game)
) WITHOUT ROWID;
CREATE TABLE account_uids (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  uid        TEXT NOT NULL,
  first_seen INTEGER NOT NULL,
  last_seen  INTEGER NOT NULL,
  PRIMARY KEY (account_id, uid)
) WITHOUT ROWID;
CREATE TABLE runs (
  id         INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  at         INTEGER NOT NULL,
  score      REAL NOT NULL,
  level      INTEGER NOT NULL,
  temps      INTEGER NOT NULL,
  vars       INTEGER NOT NULL,
  life       INTEGER NOT NULL,
  level_pass INTEGER NOT NULL,
  platform   INTEGER NOT NULL,
  version    TEXT NOT NULL
);
CREATE INDEX runs_by_account ON runs (account_id, at);
CREATE TABLE counters (
  name  TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO counters (name, value) VALUES ('runs_started', 0);
)sql",
    // 1 -> 2: look-alike names are found in the store (the server fills in
    // the skeletons of older accounts at start), changes carry a revision,
    // and settings shared by every server.
    R"sql(
ALTER TABLE accounts ADD COLUMN skeleton TEXT;
ALTER TABLE accounts ADD COLUMN revision INTEGER NOT NULL DEFAULT 0;
CREATE INDEX accounts_by_skeleton ON accounts (skeleton);
CREATE TABLE settings (
  name  TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;
)sql",
};
// One step per schema version, so kMigrations[v] in migrate() stays in range. Raising
// kSchemaVersion needs a new entry at the end, and the other way round.
static_assert(std::size(kMigrations) == kSchemaVersion);

// The text belongs to the connection's latest failed call, so ask for it before making another
// call on db.
std::string message(sqlite3* db, const char* what) {
  return std::string(what) + ": " + sqlite3_errmsg(db);
}

// Owns one prepared statement: bind, step, read the columns, reset. Parameters count from 1,
// columns from 0. Failures come out as StoreError. Not copyable, since the destructor finalizes
// the handle and a copy would finalize it twice.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // PERSISTENT tells SQLite that the statement will be kept for long. Just the first statement
    // in sql is compiled; text with several goes through SqliteSession::exec. On failure SQLite
    // leaves st_ null, so throwing here leaks nothing, although the destructor does not run.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
      throw StoreError(message(db, "prepare"));
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(st_, i, v));
    return *this;
  }
  Statement& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, double v) {
    check(sqlite3_bind_double(st_, i, v));
    return *this;
  }
  Statement& bind(int i, std::string_view v) {
    // An empty view may have no data pointer, which SQLite would take for NULL.
    const char* text = v.data() ? v.data() : "";
    // TRANSIENT makes SQLite copy the text at once, so a temporary may be bound, as
    // fill_skeletons() does with the result of name_skeleton().
    check(sqlite3_bind_text64(st_, i, text, v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  Statement& bind(int i, const Digest& v) {
    check(sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bind_null(int i) {
    check(sqlite3_bind_null(st_, i));
    return *this;
  }

  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Taken before reset(), because further calls on the connection may replace the message.
    const std::string err = message(db_, "step");
    reset();
    throw StoreError(err);
  }
  // Ends the run, which also lets go of its read position, and sets the parameters back to NULL so
  // that no value carries over into the next use. The result of sqlite3_reset is ignored: it
  // repeats an error step() has already thrown.
  void reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }

  // The column readers are valid after step() has returned true and until the next step() or
  // reset(). SQL NULL reads as 0 here and in real(), and as an empty string in text(); use
  // is_null() where the difference matters.
  std::int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }
  double real(int col) const { return sqlite3_column_double(st_, col); }
  bool is_null(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    // The text is fetched before its length: fetching may convert the value, and
    // sqlite3_column_bytes then counts the converted UTF-8 bytes. Using the length keeps any zero
    // bytes inside the text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col)))
             : std::string();
  }
  // A blob of the wrong size is treated like NULL, so memcpy copies exactly one whole Digest or
  // nothing.
  std::optional<Digest> digest(int col) const {
    if (is_null(col)) return std::nullopt;
    const void* p = sqlite3_column_blob(st_, col);
    Digest d{};
    if (!p || sqlite3_column_bytes(st_, col) != static_cast<int>(d.size())) return std::nullopt;
    std::memcpy(d.data(), p, d.size());
    return d;
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(message(db_, "bind"));
  }
  // Borrowed, for error messages; the session owns the connection and must outlive the statement.
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Resets a cached statement however the scope is left.
struct Use {
  Statement& s;
  // A return value built from the columns, as in return account_at(*by_id_), is complete before
  // this runs, so the row is still there while it is read.
  ~Use() { s.reset(); }
};

// The columns of an account, in this order, for StoredAccount.
#define OZ_ACCOUNT_COLUMNS "id, name, best, level, platform, fb_hash, revision"

// The indexes follow OZ_ACCOUNT_COLUMNS, so change the two together. A NULL fb_hash becomes an
// empty optional.
StoredAccount account_at(const Statement& s) {
  StoredAccount a;
  a.id = s.integer(0);
  a.name = s.text(1);
  a.best = s.real(2);
  a.level = static_cast<int>(s.integer(3));
  a.platform = static_cast<int>(s.integer(4));
  a.facebook = s.digest(5);
  a.revision = s.integer(6);
  return a;
}

// Owns the connection and its cached statements. The order of use is migrate(), fill_skeletons(),
// prepare(), and only then the Session methods, whose statement pointers are null until prepare()
// has set them. It does no locking of its own; SqliteStore lends it to one thread at a time.
class SqliteSession final : public Session {
 public:
  explicit SqliteSession(sqlite3* db) : db_(db) {}
  ~SqliteSession() override {
    // Statements first: the connection closes only once they are finalized.
    statements_.clear();
    sqlite3_close(db_);
  }

  // Runs every statement in sql, which the migrations and "BEGIN EXCLUSIVE; COMMIT" rely on. Any
  // rows are discarded.
  void exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
      // Copied before msg is freed. sqlite3_free accepts the null that is left when SQLite had no
      // memory for a message.
      std::string err = msg ? msg : sqlite3_errmsg(db_);
      sqlite3_free(msg);
      throw StoreError(err);
    }
  }
  sqlite3* db() const { return db_; }

  // user_version is kept in the database file itself and is 0 in a new one, so a new file goes
  // through all the migrations.
  int schema_version() {
    Statement s(db_, "PRAGMA user_version");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
  }

  // Each step commits together with its new version number, so a failure leaves the file at the
  // last complete version and the next start goes on from there. A file at version 1 runs
  // kMigrations[1] and becomes version 2; a new file runs entries 0 and 1.
  void migrate() {
    const int have = schema_version();
    // Without this check the loop would simply not run, and the server would go on to write to a
    // schema it does not know.
    if (have > kSchemaVersion)
      throw StoreError("the database has schema version " + std::to_string(have) +
                       ", newer than this ozzel-scores (" + std::to_string(kSchemaVersion) + ")");
    for (int v = have; v < kSchemaVersion; ++v) {
      exec("BEGIN IMMEDIATE");
      try {
        exec(kMigrations[v]);
        exec(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
        exec("COMMIT");
      } catch (...) {
        // Sent straight to SQLite, since exec() would throw if the ROLLBACK failed and so replace
        // the error being passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
  }

  // Accounts stored before skeletons were kept get theirs.
  void fill_skeletons() {
    // The rows are collected first, so the SELECT is finished before the table it walks is
    // updated.
    std::vector<std::pair<std::int64_t, std::string>> missing;
    {
      Statement s(db_, "SELECT id, name FROM accounts WHERE skeleton IS NULL");
      while (s.step()) missing.emplace_back(s.integer(0), s.text(1));
    }
    // The usual case once all accounts have a skeleton: no write transaction is started.
    if (missing.empty()) return;
    Statement set(db_, "UPDATE accounts SET skeleton = ?2 WHERE id = ?1");
    // One transaction for all rows: a single synced commit instead of one per account, and after a
    // failure the next start finds the same rows again.
    exec("BEGIN IMMEDIATE");
    try {
      for (const auto& [id, name] : missing) {
        // Inside the loop, because a statement must be reset before it can be bound again for the
        // next account.
        Use use{set};
        set.bind(1, id).bind(2, std::string_view(name_skeleton(name)));
        set.step();
      }
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Compiles the statements the Session methods use. It must follow migrate(), since compiling
  // fails on tables or columns that do not exist yet.
  void prepare() {
    auto make = [&](const char* sql) {
      // Each Statement has its own allocation, so the raw pointers handed out stay valid when the
      // vector grows.
      statements_.push_back(std::make_unique<Statement>(db_, sql));
      return statements_.back().get();
    };
    // IMMEDIATE takes the write lock at the start, rather than at the first write in the middle of
    // the transaction.
    begin_ = make("BEGIN IMMEDIATE");
    commit_ = make("COMMIT");
    rollback_ = make("ROLLBACK");
    all_accounts_ = make("SELECT " OZ_ACCOUNT_COLUMNS " FROM accounts ORDER BY id");
    // The second half looks up the raw spelling, and only if it differs from the checked name.
    // LIMIT 1 gives one account even when both spellings are stored.
    by_name_ = make("SELECT " OZ_ACCOUNT_COLUMNS
                    " FROM accounts WHERE name = ?1 UNION ALL SELECT " OZ_ACCOUNT_COLUMNS
                    " FROM accounts WHERE name = ?2 AND ?2 <> ?1 LIMIT 1");
    by_facebook_ = make("SELECT " OZ_ACCOUNT_COLUMNS " FROM accounts WHERE fb_hash = ?1");
    by_id_ = make("SELECT " OZ_ACCOUNT_COLUMNS " FROM accounts WHERE id = ?1");
    pass_hash_ = make("SELECT pass_hash FROM accounts WHERE id = ?1");
    records_ = make("SELECT game, level, best FROM game_records WHERE account_id = ?1");
    uid_bound_ = make("SELECT 1 FROM account_uids WHERE account_id = ?1 AND uid = ?2");
    // The id test leaves out the account given as ?3, so that its own name or skeleton does not
    // count against it, for instance when just the capitals change.
    name_taken_ =
        make("SELECT 1 FROM accounts WHERE (name = ?1 OR skeleton = ?2) AND id <> ?3 LIMIT 1");
    // A clash on name or fb_hash inserts nothing and returns no row, which insert_account()
    // reports as nullopt. Accounts with a NULL fb_hash do not clash with each other, since UNIQUE
    // treats NULLs as distinct.
    insert_account_ = make(
        "INSERT INTO accounts (name, skeleton, pass_hash, fb_hash, best, level, platform, version, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9) "
        "ON CONFLICT DO NOTHING RETURNING id");
    // The right-hand sides see the row as it was before the update, so the comparisons are with
    // the stored values and add 1 or 0. At revision 7, raising best from 120 to 150 returns 8;
    // sending 120 again returns 7. A new version text alone does not raise the revision, and an
    // empty one keeps the stored text.
    set_progress_ = make(
        "UPDATE accounts SET best = ?2, level = ?3, platform = ?4, "
        "version = CASE WHEN ?5 = '' THEN version ELSE ?5 END, updated_at = ?6, "
        "revision = revision + (best <> ?2 OR level <> ?3 OR platform <> ?4) "
        "WHERE id = ?1 RETURNING revision");
    set_pass_hash_ = make("UPDATE accounts SET pass_hash = ?2 WHERE id = ?1");
    // OR IGNORE skips the row when another account already has the name; no row is then returned,
    // and set_name() answers nullopt. An unknown id gives the same answer.
    set_name_ = make(
        "UPDATE OR IGNORE accounts SET name = ?2, skeleton = ?3, updated_at = ?4, "
        "revision = revision + 1 WHERE id = ?1 RETURNING revision");
    // Leaves revision and updated_at as they are: a sign-in is not a change to the account's
    // standing.
    touch_login_ = make("UPDATE accounts SET last_login_at = ?2 WHERE id = ?1");
    // Replaces level and best with the values given, without comparing them to the stored ones;
    // which record is the better one is the caller's decision.
    put_record_ = make(
        "INSERT INTO game_records (account_id, game, level, best) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (account_id, game) DO UPDATE SET level = excluded.level, best = "
        "excluded.best");
    // For a known pair only last_seen moves; first_seen keeps the time of the first binding.
    bind_uid_ = make(
        "INSERT INTO account_uids (account_id, uid, first_seen, last_seen) VALUES (?1, ?2, ?3, ?3) "
        "ON CONFLICT (account_id, uid) DO UPDATE SET last_seen = excluded.last_seen");
    // Keeps the ?2 most recently seen uids of the account and deletes the rest. Ordering by uid as
    // well makes the choice definite when times are equal.
    trim_uids_ = make(
        "DELETE FROM account_uids WHERE account_id = ?1 AND uid NOT IN "
        "(SELECT uid FROM account_uids WHERE account_id = ?1 ORDER BY last_seen DESC, uid LIMIT "
        "?2)");
    add_run_ = make(
        "INSERT INTO runs (account_id, at, score, level, temps, vars, life, level_pass, platform, "
        "version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    // Relies on the row the first migration inserts; without it the UPDATE would count nothing and
    // raise no error.
    count_start_ = make("UPDATE counters SET value = value + 1 WHERE name = 'runs_started'");
    count_account_start_ =
        make("UPDATE accounts SET runs_started = runs_started + 1 WHERE id = ?1");
    // The first value stored for a name stays; later offers are ignored.
    put_setting_ =
        make("INSERT INTO settings (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO NOTHING");
    get_setting_ = make("SELECT value FROM settings WHERE name = ?1");
  }

  void begin() override { run(*begin_); }
  void commit() override { run(*commit_); }
  // Must not throw, as it is noexcept: a StoreError leaving it would end the process.
  void rollback() noexcept override {
    try {
      run(*rollback_);
    } catch (const StoreError&) {
      // A failed COMMIT may already have rolled back.
    }
  }

  // fn runs while the shared statement is in the middle of its rows, so it must not start another
  // for_each_account on this session. If fn throws, Use still resets the statement.
  void for_each_account(const std::function<void(StoredAccount&&)>& fn) override {
    Use use{*all_accounts_};
    while (all_accounts_->step()) fn(account_at(*all_accounts_));
  }

  std::optional<StoredAccount> by_name(std::string_view name, std::string_view raw, bool) override {
    Use use{*by_name_};
    by_name_->bind(1, name).bind(2, raw);
    if (!by_name_->step()) return std::nullopt;
    return account_at(*by_name_);
  }
  std::optional<StoredAccount> by_facebook(const Digest& mac) override {
    Use use{*by_facebook_};
    by_facebook_->bind(1, mac);
    if (!by_facebook_->step()) return std::nullopt;
    return account_at(*by_facebook_);
  }
  std::optional<StoredAccount> by_id(std::int64_t id, bool) override {
    Use use{*by_id_};
    by_id_->bind(1, id);
    if (!by_id_->step()) return std::nullopt;
    return account_at(*by_id_);
  }

  std::optional<std::string> pass_hash(std::int64_t account) override {
    Use use{*pass_hash_};
    pass_hash_->bind(1, account);
    // An unknown account and one without a password both give nullopt.
    if (!pass_hash_->step() || pass_hash_->is_null(0)) return std::nullopt;
    return pass_hash_->text(0);
  }

  // Games without a stored row keep their value-initialized entry.
  GameRecords records(std::int64_t account) override {
    GameRecords out{};
    Use use{*records_};
    records_->bind(1, account);
    while (records_->step()) {
      const auto game = records_->integer(0);
      // Keeps the index within the array: game 1 goes to out[0], game kGameCount to the last
      // entry, and any other number is skipped.
      if (game < 1 || game > kGameCount) continue;
      out[game - 1] = GameRecord{static_cast<int>(records_->integer(1)), records_->real(2)};
    }
    return out;
  }

  bool uid_bound(std::int64_t account, std::string_view uid) override {
    Use use{*uid_bound_};
    uid_bound_->bind(1, account).bind(2, uid);
    return uid_bound_->step();
  }

  bool name_taken(std::string_view name, std::string_view skeleton, std::int64_t except) override {
    Use use{*name_taken_};
    name_taken_->bind(1, name).bind(2, skeleton).bind(3, except);
    return name_taken_->step();
  }

  // The file is held exclusively and written through this one connection.
  void claim_names() override {}

  std::optional<std::int64_t> insert_account(const NewAccount& a) override {
    Use use{*insert_account_};
    auto& s = *insert_account_;
    s.bind(1, std::string_view(a.name)).bind(2, std::string_view(a.skeleton));
    // NULL, not an empty text, marks an account without a password, and pass_hash() depends on
    // that difference.
    if (a.pass_hash)
      s.bind(3, std::string_view(*a.pass_hash));
    else
      s.bind_null(3);
    if (a.facebook)
      s.bind(4, *a.facebook);
    else
      s.bind_null(4);
    s.bind(5, a.best)
        .bind(6, a.level)
        .bind(7, a.platform)
        .bind(8, std::string_view(a.version))
        .bind(9, a.now);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
  }

  std::int64_t set_progress(std::int64_t account, double best, int level, int platform,
                            std::string_view version, std::int64_t now) override {
    Use use{*set_progress_};
    set_progress_->bind(1, account)
        .bind(2, best)
        .bind(3, level)
        .bind(4, platform)
        .bind(5, version)
        .bind(6, now);
    // No row back means the id matched nothing. It is thrown rather than ignored, so that progress
    // is not lost silently.
    if (!set_progress_->step()) throw StoreError("set_progress: no such account");
    return set_progress_->integer(0);
  }

  void set_pass_hash(std::int64_t account, const std::string& hash) override {
    Use use{*set_pass_hash_};
    set_pass_hash_->bind(1, account).bind(2, std::string_view(hash));
    set_pass_hash_->step();
  }

  std::optional<std::int64_t> set_name(std::int64_t account, std::string_view name,
                                       std::string_view skeleton, std::int64_t now) override {
    Use use{*set_name_};
    set_name_->bind(1, account).bind(2, name).bind(3, skeleton).bind(4, now);
    if (!set_name_->step()) return std::nullopt;
    return set_name_->integer(0);
  }

  void touch_login(std::int64_t account, std::int64_t now) override {
    Use use{*touch_login_};
    touch_login_->bind(1, account).bind(2, now);
    touch_login_->step();
  }

  void put_records(std::int64_t account, const GameRecords& records,
                   const std::vector<int>& games) override {
    for (int game : games) {
      // records is indexed by game - 1, so a number out of range is skipped before it is used.
      if (game < 1 || game > kGameCount) continue;
      Use use{*put_record_};
      const GameRecord& r = records[game - 1];
      put_record_->bind(1, account).bind(2, game).bind(3, r.level).bind(4, r.best);
      put_record_->step();
    }
  }

  // Records the uid first and trims second, so the account is back within kMaxUidsPerAccount after
  // each call. With the limit reached, a new uid pushes out the one not seen for longest.
  void bind_uid(std::int64_t account, std::string_view uid, std::int64_t now) override {
    {
      Use use{*bind_uid_};
      bind_uid_->bind(1, account).bind(2, uid).bind(3, now);
      bind_uid_->step();
    }
    Use use{*trim_uids_};
    trim_uids_->bind(1, account).bind(2, kMaxUidsPerAccount);
    trim_uids_->step();
  }

  void add_run(const RunLog& r) override {
    Use use{*add_run_};
    add_run_->bind(1, r.account).bind(2, r.at).bind(3, r.score).bind(4, r.level).bind(5, r.temps);
    add_run_->bind(6, r.vars).bind(7, r.life).bind(8, r.level_pass).bind(9, r.platform);
    add_run_->bind(10, std::string_view(r.version));
    add_run_->step();
  }

  // The server-wide counter goes up for each start, the account's own just when one is given. An
  // id that matches no account changes nothing and is not an error.
  void count_run_start(std::optional<std::int64_t> account) override {
    {
      Use use{*count_start_};
      count_start_->step();
    }
    if (account) {
      Use use{*count_account_start_};
      count_account_start_->bind(1, *account);
      count_account_start_->step();
    }
  }

  // Returns what is stored, which may differ from the value offered. If "a" was stored first, a
  // later call with "b" still returns "a", so callers must use the result and not their own value.
  std::string setting(std::string_view name, std::string_view value) override {
    {
      Use use{*put_setting_};
      put_setting_->bind(1, name).bind(2, value);
      put_setting_->step();
    }
    Use use{*get_setting_};
    get_setting_->bind(1, name);
    if (!get_setting_->step()) throw StoreError("setting: not stored");
    return get_setting_->text(0);
  }

 private:
  // Resets the statement as soon as it has run, so begin, commit and rollback can be used again
  // for the next transaction.
  static void run(Statement& s) {
    Use use{s};
    s.step();
  }

  sqlite3* db_;
  // Owns the statements; the pointers below only refer to them.
  std::vector<std::unique_ptr<Statement>> statements_;
  Statement *begin_ = nullptr, *commit_ = nullptr, *rollback_ = nullptr;
  Statement *all_accounts_ = nullptr, *by_name_ = nullptr, *by_facebook_ = nullptr,
            *by_id_ = nullptr, *pass_hash_ = nullptr, *records_ = nullptr, *uid_bound_ = nullptr,
            *name_taken_ = nullptr;
  Statement *insert_account_ = nullptr, *set_progress_ = nullptr, *set_pass_hash_ = nullptr,
            *set_name_ = nullptr, *touch_login_ = nullptr;
  Statement *put_record_ = nullptr, *bind_uid_ = nullptr, *trim_uids_ = nullptr,
            *add_run_ = nullptr, *count_start_ = nullptr, *count_account_start_ = nullptr;
  Statement *put_setting_ = nullptr, *get_setting_ = nullptr;
};

// Lends the one session under a mutex, so requests take turns for as long as each holds its Lease.
class SqliteStore final : public Store {
 public:
  SqliteStore(std::unique_ptr<SqliteSession> s, std::string path)
      : session_(std::move(s)), path_(std::move(path)) {}

  int parallel() const override { return 1; }
  // The lock is taken here and given back by the function passed to the Lease. A std::mutex must
  // be unlocked by the thread that locked it, so a Lease must end on the thread that asked for it,
  // and asking for a second one while holding the first would deadlock.
  Lease session() override {
    mu_.lock();
    return Lease(*session_, [this] { mu_.unlock(); });
  }
  // No other process can change the file while open_sqlite's exclusive lock is held, so there are
  // no outside changes to follow.
  bool shared() const override { return false; }
  std::string describe() const override { return path_; }

 private:
  // The only guard on the connection: it is opened with NOMUTEX, which turns off SQLite's own
  // locking of it.
  std::mutex mu_;
  std::unique_ptr<SqliteSession> session_;
  std::string path_;
};

}  // namespace

// Opens, locks and upgrades the database, then wraps it in a store. On failure it returns null
// with the reason in err.
std::unique_ptr<Store> open_sqlite(const std::string& path, std::string& err) {
  // Made first with mode 0600: the file holds password hashes. SQLite gives
  // its journal files the same mode.
  if (path != ":memory:") {
    // The mode applies when the file is created here; an existing file keeps the mode it has.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      err = "cannot open " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    ::close(fd);
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails; it carries the message and
    // must still be closed. It is null only when there was no memory for it.
    err = db ? message(db, "open") : std::string("open: out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // From here the session owns db and closes it on every way out, so the error path below must not
  // close it as well.
  auto session = std::make_unique<SqliteSession>(db);
  try {
    // Comes before the first WAL access, so SQLite keeps the WAL index in its own memory and needs
    // no shared-memory file.
    session->exec("PRAGMA locking_mode = EXCLUSIVE");
    {
      Statement wal(db, "PRAGMA journal_mode = WAL");
      if (!wal.step() || (wal.text(0) != "wal" && path != ":memory:"))
        throw StoreError("the database cannot use WAL mode");
    }
    // FULL: a commit is on disk (WAL synced) before the reply leaves.
    session->exec("PRAGMA synchronous = FULL");
    // SQLite leaves foreign keys off unless each connection asks for them; the REFERENCES and ON
    // DELETE CASCADE clauses have no effect without this.
    session->exec("PRAGMA foreign_keys = ON");
    // Take the exclusive lock now and keep it: the in-memory tables are only
    // right while this process is the database's one writer.
    session->exec("BEGIN EXCLUSIVE; COMMIT");
    // The order matters: the skeleton column exists only after the second migration, and prepare()
    // compiles against the finished schema.
    session->migrate();
    session->fill_skeletons();
    session->prepare();
  } catch (const StoreError& e) {
    err = e.what();
    // The session is still alive here, so db can still be asked. BUSY means another connection
    // holds a lock on the file, most likely a second server.
    if (sqlite3_errcode(db) == SQLITE_BUSY) err += " (is another ozzel-scores using " + path + "?)";
    return nullptr;
  }
  return std::make_unique<SqliteStore>(std::move(session), path);
}

}  // namespace oz::server
