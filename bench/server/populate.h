// Fills a score database (a SQLite file or a PostgreSQL URI) with many
// made-up accounts, for measurements.
#pragma once

#include <cstdint>
#include <string>

namespace oz::bench {

// The installation id bound to every made-up account, so uploads count.
inline const std::string kBenchUid = "BE4C0000-0000-0000-0000-000000000000";

struct Population {
  std::int64_t accounts = 100000;
  int records_each = 10;           // micro-game records per account
  std::string password = "bench";  // every account's password
  std::string hash_cost = "standard";
  std::uint32_t seed = 1;
};

// Account i is named "p" + 7 digits of i. Bests are spread over 0 to 2e6
// with many ties; levels lean to the low ones as in a real player base.
// Returns false with err set on failure.
bool populate(const std::string& db, const Population& pop, std::string& err);

std::string bench_name(std::int64_t i);

}  // namespace oz::bench
