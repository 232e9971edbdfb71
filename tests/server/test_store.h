// Where a test's server keeps its accounts: a SQLite file in the test's
// folder, or, in the test program built for PostgreSQL, a fresh database of
// the program's throw-away cluster. Tests read the stored data through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/server_process.h"

namespace oz::test {

#ifdef OZ_TEST_POSTGRES
inline constexpr bool kPostgres = true;
#else
inline constexpr bool kPostgres = false;
#endif

class TestStore {
 public:
  // A new, empty store named `name` (within dir for SQLite).
  TestStore(const TempDir& dir, const std::string& name);

  // The options a server needs to use it (--db, and --secret for PostgreSQL).
  std::vector<std::string> args() const;
  const std::string& db() const { return db_; }
  const std::string& secret() const { return secret_; }

  // The first column of the first row of a query, straight from the store
  // (for SQLite, only once the server has let go of it).
  std::int64_t number(const std::string& sql) const;
  std::string text(const std::string& sql) const;
  // The schema version the store says it has.
  void set_schema_version(int version) const;
  // Every byte stored: the files, or a dump of every table.
  std::string everything() const;

 private:
  std::string db_;
  std::string database_;  // PostgreSQL: the database's name
  std::string secret_;
};

}  // namespace oz::test
