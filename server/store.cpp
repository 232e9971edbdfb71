#include "server/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace oz::server {
namespace {

// Each entry brings the schema from its index to the next version.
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
};
static_assert(std::size(kMigrations) == kSchemaVersion);

std::string message(sqlite3* db, const char* what) {
  return std::string(what) + ": " + sqlite3_errmsg(db);
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
    throw StoreError(message(db, "prepare"));
}

Statement::~Statement() {
  sqlite3_finalize(st_);
}

Statement& Statement::bind(int i, std::int64_t v) {
  if (sqlite3_bind_int64(st_, i, v) != SQLITE_OK) throw StoreError(message(db_, "bind"));
  return *this;
}

Statement& Statement::bind(int i, double v) {
  if (sqlite3_bind_double(st_, i, v) != SQLITE_OK) throw StoreError(message(db_, "bind"));
  return *this;
}

Statement& Statement::bind(int i, std::string_view v) {
  // An empty view may have no data pointer, which SQLite would take for NULL.
  const char* text = v.data() ? v.data() : "";
  if (sqlite3_bind_text64(st_, i, text, v.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    throw StoreError(message(db_, "bind"));
  return *this;
}

Statement& Statement::bind(int i, const Digest& v) {
  if (sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    throw StoreError(message(db_, "bind"));
  return *this;
}

Statement& Statement::bind_null(int i) {
  if (sqlite3_bind_null(st_, i) != SQLITE_OK) throw StoreError(message(db_, "bind"));
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const std::string err = message(db_, "step");
  reset();
  throw StoreError(err);
}

void Statement::run() {
  step();
  reset();
}

void Statement::reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

std::int64_t Statement::integer(int col) const {
  return sqlite3_column_int64(st_, col);
}
double Statement::real(int col) const {
  return sqlite3_column_double(st_, col);
}
bool Statement::is_null(int col) const {
  return sqlite3_column_type(st_, col) == SQLITE_NULL;
}

std::string Statement::text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col)))
           : std::string();
}

std::optional<Digest> Statement::digest(int col) const {
  if (is_null(col)) return std::nullopt;
  const void* p = sqlite3_column_blob(st_, col);
  Digest d{};
  if (!p || sqlite3_column_bytes(st_, col) != static_cast<int>(d.size())) return std::nullopt;
  std::memcpy(d.data(), p, d.size());
  return d;
}

// Resets a cached statement however the scope is left.
struct Use {
  Statement& s;
  ~Use() { s.reset(); }
};

std::unique_ptr<Store> Store::open(const std::string& path, std::string& err) {
  // Made first with mode 0600: the file holds password hashes. SQLite gives
  // its journal files the same mode.
  if (path != ":memory:") {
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
    err = db ? message(db, "open") : std::string("open: out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<Store> store(new Store(db));
  try {
    store->exec("PRAGMA locking_mode = EXCLUSIVE");
    Statement wal(db, "PRAGMA journal_mode = WAL");
    if (!wal.step() || (wal.text(0) != "wal" && path != ":memory:"))
      throw StoreError("the database cannot use WAL mode");
    wal.reset();
    // FULL: a commit is on disk (WAL synced) before the reply leaves.
    store->exec("PRAGMA synchronous = FULL");
    store->exec("PRAGMA foreign_keys = ON");
    // Take the exclusive lock now and keep it: the in-memory tables are only
    // right while this process is the database's one writer.
    store->exec("BEGIN EXCLUSIVE; COMMIT");
    store->migrate();
    store->prepare();
  } catch (const StoreError& e) {
    err = e.what();
    if (sqlite3_errcode(db) == SQLITE_BUSY) err += " (is another ozzel-scores using " + path + "?)";
    return nullptr;
  }
  return store;
}

Store::Store(sqlite3* db) : db_(db) {}

Store::~Store() {
  // Statements first: the connection closes only once they are finalized.
  begin_.reset(), commit_.reset(), rollback_.reset();
  all_accounts_.reset(), pass_hash_.reset(), records_.reset(), uid_bound_.reset();
  insert_account_.reset(), set_progress_.reset(), set_pass_hash_.reset(), set_name_.reset();
  touch_login_.reset(), put_record_.reset(), bind_uid_.reset(), trim_uids_.reset();
  add_run_.reset(), count_start_.reset(), count_account_start_.reset();
  sqlite3_close(db_);
}

void Store::exec(const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string err = msg ? msg : sqlite3_errmsg(db_);
    sqlite3_free(msg);
    throw StoreError(err);
  }
}

int Store::schema_version() {
  Statement s(db_, "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void Store::migrate() {
  const int have = schema_version();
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
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

void Store::prepare() {
  auto make = [&](const char* sql) { return std::make_unique<Statement>(db_, sql); };
  begin_ = make("BEGIN IMMEDIATE");
  commit_ = make("COMMIT");
  rollback_ = make("ROLLBACK");
  all_accounts_ = make("SELECT id, name, best, level, platform, fb_hash FROM accounts ORDER BY id");
  pass_hash_ = make("SELECT pass_hash FROM accounts WHERE id = ?1");
  records_ = make("SELECT game, level, best FROM game_records WHERE account_id = ?1");
  uid_bound_ = make("SELECT 1 FROM account_uids WHERE account_id = ?1 AND uid = ?2");
  insert_account_ = make(
      "INSERT INTO accounts (name, pass_hash, fb_hash, best, level, platform, version, created_at, "
      "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)");
  set_progress_ = make(
      "UPDATE accounts SET best = ?2, level = ?3, platform = ?4, "
      "version = CASE WHEN ?5 = '' THEN version ELSE ?5 END, updated_at = ?6 WHERE id = ?1");
  set_pass_hash_ = make("UPDATE accounts SET pass_hash = ?2 WHERE id = ?1");
  set_name_ = make("UPDATE accounts SET name = ?2, updated_at = ?3 WHERE id = ?1");
  touch_login_ = make("UPDATE accounts SET last_login_at = ?2 WHERE id = ?1");
  put_record_ = make(
      "INSERT INTO game_records (account_id, game, level, best) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (account_id, game) DO UPDATE SET level = excluded.level, best = excluded.best");
  bind_uid_ = make(
      "INSERT INTO account_uids (account_id, uid, first_seen, last_seen) VALUES (?1, ?2, ?3, ?3) "
      "ON CONFLICT (account_id, uid) DO UPDATE SET last_seen = excluded.last_seen");
  trim_uids_ = make(
      "DELETE FROM account_uids WHERE account_id = ?1 AND uid NOT IN "
      "(SELECT uid FROM account_uids WHERE account_id = ?1 ORDER BY last_seen DESC, uid LIMIT ?2)");
  add_run_ = make(
      "INSERT INTO runs (account_id, at, score, level, temps, vars, life, level_pass, platform, "
      "version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  count_start_ = make("UPDATE counters SET value = value + 1 WHERE name = 'runs_started'");
  count_account_start_ = make("UPDATE accounts SET runs_started = runs_started + 1 WHERE id = ?1");
}

void Store::for_each_account(const std::function<void(StoredAccount&&)>& fn) {
  Use use{*all_accounts_};
  while (all_accounts_->step()) {
    StoredAccount a;
    a.id = all_accounts_->integer(0);
    a.name = all_accounts_->text(1);
    a.best = all_accounts_->real(2);
    a.level = static_cast<int>(all_accounts_->integer(3));
    a.platform = static_cast<int>(all_accounts_->integer(4));
    a.facebook = all_accounts_->digest(5);
    fn(std::move(a));
  }
}

std::optional<std::string> Store::pass_hash(std::int64_t account) {
  Use use{*pass_hash_};
  pass_hash_->bind(1, account);
  if (!pass_hash_->step() || pass_hash_->is_null(0)) return std::nullopt;
  return pass_hash_->text(0);
}

GameRecords Store::records(std::int64_t account) {
  GameRecords out{};
  Use use{*records_};
  records_->bind(1, account);
  while (records_->step()) {
    const auto game = records_->integer(0);
    if (game < 1 || game > kGameCount) continue;
    out[game - 1] = GameRecord{static_cast<int>(records_->integer(1)), records_->real(2)};
  }
  return out;
}

bool Store::uid_bound(std::int64_t account, std::string_view uid) {
  Use use{*uid_bound_};
  uid_bound_->bind(1, account).bind(2, uid);
  return uid_bound_->step();
}

Store::Transaction::Transaction(Store& s) : s_(s) {
  s_.begin_->run();
}

Store::Transaction::~Transaction() {
  if (!done_) {
    try {
      s_.rollback_->run();
    } catch (const StoreError&) {
      // A failed COMMIT may already have rolled back.
    }
  }
}

void Store::Transaction::commit() {
  s_.commit_->run();
  done_ = true;
}

std::int64_t Store::insert_account(const NewAccount& a) {
  Use use{*insert_account_};
  auto& s = *insert_account_;
  s.bind(1, std::string_view(a.name));
  if (a.pass_hash)
    s.bind(2, std::string_view(*a.pass_hash));
  else
    s.bind_null(2);
  if (a.facebook)
    s.bind(3, *a.facebook);
  else
    s.bind_null(3);
  s.bind(4, a.best)
      .bind(5, a.level)
      .bind(6, a.platform)
      .bind(7, std::string_view(a.version))
      .bind(8, a.now);
  s.step();
  return sqlite3_last_insert_rowid(db_);
}

void Store::set_progress(std::int64_t account, double best, int level, int platform,
                         std::string_view version, std::int64_t now) {
  Use use{*set_progress_};
  set_progress_->bind(1, account)
      .bind(2, best)
      .bind(3, level)
      .bind(4, platform)
      .bind(5, version)
      .bind(6, now);
  set_progress_->step();
}

void Store::set_pass_hash(std::int64_t account, const std::string& hash) {
  Use use{*set_pass_hash_};
  set_pass_hash_->bind(1, account).bind(2, std::string_view(hash));
  set_pass_hash_->step();
}

void Store::set_name(std::int64_t account, std::string_view name, std::int64_t now) {
  Use use{*set_name_};
  set_name_->bind(1, account).bind(2, name).bind(3, now);
  set_name_->step();
}

void Store::touch_login(std::int64_t account, std::int64_t now) {
  Use use{*touch_login_};
  touch_login_->bind(1, account).bind(2, now);
  touch_login_->step();
}

void Store::put_records(std::int64_t account, const GameRecords& records,
                        const std::vector<int>& games) {
  for (int game : games) {
    if (game < 1 || game > kGameCount) continue;
    Use use{*put_record_};
    const GameRecord& r = records[game - 1];
    put_record_->bind(1, account).bind(2, game).bind(3, r.level).bind(4, r.best);
    put_record_->step();
  }
}

void Store::bind_uid(std::int64_t account, std::string_view uid, std::int64_t now) {
  {
    Use use{*bind_uid_};
    bind_uid_->bind(1, account).bind(2, uid).bind(3, now);
    bind_uid_->step();
  }
  Use use{*trim_uids_};
  trim_uids_->bind(1, account).bind(2, kMaxUidsPerAccount);
  trim_uids_->step();
}

void Store::add_run(const RunLog& r) {
  Use use{*add_run_};
  add_run_->bind(1, r.account).bind(2, r.at).bind(3, r.score).bind(4, r.level).bind(5, r.temps);
  add_run_->bind(6, r.vars).bind(7, r.life).bind(8, r.level_pass).bind(9, r.platform);
  add_run_->bind(10, std::string_view(r.version));
  add_run_->step();
}

void Store::count_run_start(std::optional<std::int64_t> account) {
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

}  // namespace oz::server
