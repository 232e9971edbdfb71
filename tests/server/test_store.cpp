/*
 * Gives each test a place for its server's data and reads that data back without going through the
 * server. kPostgres, fixed when the program is built, chooses between a SQLite file and a database
 * in the shared cluster. The server gets the location through args(), and the readers use the same
 * one.
 */
#include "server/test_store.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "server/pg_cluster.h"

namespace oz::test {
namespace {

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sqlite_text(const std::string& db, const std::string& sql, bool write = false) {
  sqlite3* h = nullptr;
  // Neither mode creates a file, so a wrong path is an error and not a new, empty database.
  if (sqlite3_open_v2(db.c_str(), &h, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails, and it must still be closed.
    sqlite3_close(h);
    throw std::runtime_error("cannot open " + db);
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    // Copied first, because the message belongs to the handle.
    const std::string err = sqlite3_errmsg(h);
    sqlite3_close(h);
    throw std::runtime_error(sql + ": " + err);
  }
  std::string out;
  // One step is enough: it yields the first row, or carries out a statement that returns none.
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  const std::string err = sqlite3_errmsg(h);
  sqlite3_finalize(st);
  sqlite3_close(h);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + err);
  return out;
}

}  // namespace

TestStore::TestStore(const TempDir& dir, const std::string& name) {
  if constexpr (kPostgres) {
    auto& cluster = PgCluster::shared();
    database_ = cluster.create_database();
    db_ = cluster.uri(database_);
    secret_ = dir.file(name + ".secret");
  } else {
    db_ = dir.file(name + ".db");
    secret_ = db_ + ".secret";
  }
}

std::vector<std::string> TestStore::args() const {
  if constexpr (kPostgres) return {"--db", db_, "--secret", secret_, "--db-connections", "4"};
  return {"--db", db_};
}

std::string TestStore::text(const std::string& sql) const {
  if constexpr (kPostgres) return PgCluster::shared().query(database_, sql);
  return sqlite_text(db_, sql);
}

std::int64_t TestStore::number(const std::string& sql) const {
  const std::string t = text(sql);
  // -1 stands for no row or a NULL, which keeps it apart from a count of 0.
  return t.empty() ? -1 : std::stoll(t);
}

void TestStore::set_schema_version(int version) const {
  if constexpr (kPostgres) {
    PgCluster::shared().query(database_,
                              "UPDATE schema_version SET version = " + std::to_string(version));
  } else {
    sqlite_text(db_, "PRAGMA user_version = " + std::to_string(version), true);
  }
}

std::string TestStore::everything() const {
  if constexpr (kPostgres) {
    std::string out;
    // A table missing from this list is missing from the dump.
    for (const char* table : {"accounts", "game_records", "account_uids", "runs", "counters",
                              "settings", "sign_in_limits"})
      out += PgCluster::shared().query(
          database_, std::string("SELECT string_agg(t::text, E'\\n') FROM ") + table + " t");
    return out;
  }
  // Recent changes may be only in the write-ahead log, so both files are read.
  return read_file(db_) + read_file(db_ + "-wal");
}

}  // namespace oz::test
