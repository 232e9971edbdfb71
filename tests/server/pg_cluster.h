// A throw-away PostgreSQL cluster for the tests: initdb and postgres in a
// fresh folder, reached only through a Unix socket in it (no TCP at all).
// PostgreSQL will not run as root, so under root (as in CI) it runs as
// "nobody", the folder handed to it. Stopped and removed at the end, and
// stopped too when the test process dies first (its folder is swept by the
// next test program that starts a cluster).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace oz::test {

class PgCluster {
 public:
  // Throws std::runtime_error, saying why, when it cannot start.
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // One cluster for the whole test program, started at first use.
  static PgCluster& shared();

  // A new empty database; returns its name.
  std::string create_database();
  // The libpq URI of a database.
  std::string uri(const std::string& database) const;
  // Runs SQL on a database as the cluster's owner; the first column of the
  // first row ("" for none). Throws on failure.
  std::string query(const std::string& database, const std::string& sql) const;

  // Stops the cluster (every session ends) and starts it again on the
  // same data.
  void restart();

  const std::filesystem::path& folder() const { return dir_; }

 private:
  void start_postmaster();
  void stop_postmaster();

  std::filesystem::path dir_;
  pid_t postmaster_ = -1;
  int databases_ = 0;
};

}  // namespace oz::test
