// ozzel-scores-populate: makes a score database of made-up accounts for the
// load measurements (scripts/bench-server).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "populate.h"

// Reads options as name and value pairs, later ones replacing earlier ones. Exits with 2 on bad
// usage, 1 when filling the database fails and 0 on success.
int main(int argc, char** argv) {
  std::string db;
  oz::bench::Population pop;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Checked before the name is, so an option in last place, even an unknown one, is reported as
    // lacking a value.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) {
      std::fprintf(stderr, "%s needs a value\n", a.c_str());
      return 2;
    }
    // Steps over the value, so the loop's own increment lands on the next option name.
    ++i;
    if (a == "--db") {
      db = v;
    } else if (a == "--accounts") {
      pop.accounts = std::atoll(v);
    } else if (a == "--records") {
      pop.records_each = std::atoi(v);
    } else if (a == "--password") {
      pop.password = v;
    } else if (a == "--hash-cost") {
      pop.hash_cost = v;
    } else if (a == "--seed") {
      pop.seed = static_cast<std::uint32_t>(std::atoll(v));
    } else {
      std::fprintf(
          stderr,
          "usage: ozzel-scores-populate --db FILE [--accounts N] [--records N] [--password PW] "
          "[--hash-cost standard|interactive|moderate|test] [--seed N]\n");
      return 2;
    }
  }
  if (db.empty()) {
    std::fprintf(stderr, "ozzel-scores-populate: --db FILE is needed\n");
    return 2;
  }
  std::string err;
  if (!oz::bench::populate(db, pop, err)) {
    std::fprintf(stderr, "ozzel-scores-populate: %s\n", err.c_str());
    return 1;
  }
  // Shows the uid because uploads for these accounts have to carry it.
  std::printf("%lld accounts in %s, uid %s\n", static_cast<long long>(pop.accounts), db.c_str(),
              oz::bench::kBenchUid.c_str());
  return 0;
}
