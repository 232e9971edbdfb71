// Ranks and tables among 1,000,000 accounts: the in-memory index alone, and
// the whole service-4 path (name lookup, cached rows, rank, reply text) over
// a real database, without HTTP.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "populate.h"
#include "server/rank_index.h"
#include "server/scores.h"

namespace {

using oz::server::Ranked;
using oz::server::RankIndex;

constexpr std::int64_t kAccounts = 1'000'000;

// Draws bests and levels with the same formulas as the Maker in populate.cpp, but in memory only.
// The names are kept so the benchmarks can look up accounts that are certain to exist.
struct IndexFixture {
  RankIndex index;
  std::vector<std::string> names;
  IndexFixture() {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Ranked> rows;
    for (std::int64_t i = 0; i < kAccounts; ++i) {
      names.push_back(oz::bench::bench_name(i));
      rows.push_back(Ranked{i + 1, names.back(), std::floor(unit(rng) * 200000) * 10,
                            1 + static_cast<int>(98 * std::pow(unit(rng), 3)),
                            static_cast<int>(rng() % 2)});
    }
    index.add_all(std::move(rows));
  }
};

// Built at the first call and then shared. The benchmarks call it before their timed loop, so the
// build is not measured there. BM_UpdateBest changes this same index, so whatever runs after it
// sees the moved bests.
IndexFixture& index_fixture() {
  static IndexFixture f;
  return f;
}

// Times a whole fixture: making names, drawing values, add_all and the destruction at the end of
// the iteration.
void BM_BuildIndex(benchmark::State& state) {
  for (auto _ : state) {
    IndexFixture f;
    benchmark::DoNotOptimize(f.index.size());
  }
  state.counters["accounts"] = static_cast<double>(kAccounts);
}
BENCHMARK(BM_BuildIndex)->Iterations(1)->Unit(benchmark::kMillisecond);

// A player's rank among all accounts, from the name.
void BM_RankOfPlayer(benchmark::State& state) {
  auto& f = index_fixture();
  std::mt19937 rng(2);
  for (auto _ : state) {
    // The slot is used unchecked below, since every name in names was added to the index.
    const auto slot = f.index.find(f.names[rng() % kAccounts]);
    benchmark::DoNotOptimize(f.index.rank(f.index.at(*slot).best));
  }
}
BENCHMARK(BM_RankOfPlayer);

// As above, but the rank counts within the account's own level.
void BM_RankAtLevel(benchmark::State& state) {
  auto& f = index_fixture();
  std::mt19937 rng(3);
  for (auto _ : state) {
    const auto slot = f.index.find(f.names[rng() % kAccounts]);
    const Ranked& r = f.index.at(*slot);
    benchmark::DoNotOptimize(f.index.rank_at_level(r.level, r.best));
  }
}
BENCHMARK(BM_RankAtLevel);

void BM_TopTen(benchmark::State& state) {
  auto& f = index_fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.index.top(10));
}
BENCHMARK(BM_TopTen);

// A new best moves the account in both trees.
void BM_UpdateBest(benchmark::State& state) {
  auto& f = index_fixture();
  std::mt19937 rng(4);
  for (auto _ : state) {
    // Takes slots to be numbered from 0 to kAccounts - 1, skipping the name lookup so that only
    // the update is timed.
    const auto slot = static_cast<RankIndex::Slot>(rng() % kAccounts);
    const Ranked& r = f.index.at(slot);
    // Adds one step of the bests' grid of 10 and raises the level about every second time, capped
    // at 99, so repeated updates cannot run past it.
    f.index.update(slot, r.best + 10, std::min(99, r.level + static_cast<int>(rng() % 2)),
                   r.platform);
  }
}
BENCHMARK(BM_UpdateBest);

// The service over a database of 1,000,000 accounts, made once per run.
struct ServiceFixture {
  std::filesystem::path dir;
  std::unique_ptr<oz::server::ScoreService> service;
  ServiceFixture() {
    // The process id keeps simultaneous runs in separate directories.
    dir = std::filesystem::temp_directory_path() / ("ozscores-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "s.db").string();
    oz::bench::Population pop;
    pop.accounts = kAccounts;
    pop.records_each = 0;
    // Only one password is hashed for the whole database and the requests below send none, so the
    // cheapest cost does not affect the figures.
    pop.hash_cost = "test";
    std::string err;
    if (!oz::bench::populate(db, pop, err)) throw std::runtime_error(err);
    service = oz::server::ScoreService::open(db, db + ".secret", {}, err);
    if (!service) throw std::runtime_error(err);
  }
  ~ServiceFixture() {
    // The service goes first, so it no longer uses the database when its directory is removed. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    service.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

ServiceFixture& service_fixture() {
  static ServiceFixture f;
  return f;
}

void BM_TableRequest(benchmark::State& state) {
  auto& f = service_fixture();
  // Argument 0 asks for the global table, 1 for the table of a level from 1 to 10. Building the
  // parameters is part of the measured time.
  const bool global = state.range(0) == 0;
  std::mt19937 rng(5);
  for (auto _ : state) {
    oz::server::Params p{{"service", "4"},
                         {"mode", global ? "global" : "level"},
                         {"pseudo", oz::bench::bench_name(rng() % kAccounts)},
                         {"level", std::to_string(1 + rng() % 10)}};
    benchmark::DoNotOptimize(f.service->handle(p, "127.0.0.1"));
  }
}
BENCHMARK(BM_TableRequest)->Arg(0)->Arg(1)->ArgName("level_mode");

}  // namespace
