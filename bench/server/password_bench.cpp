// What a password check costs: a remembered one (a keyed hash and a lookup)
// against an Argon2id check at the standard cost.
#include <benchmark/benchmark.h>

#include <string>

#include "server/crypto.h"

namespace {

using oz::server::CheckCache;
using oz::server::HashCost;
using oz::server::PasswordHasher;

void BM_CheckRemembered(benchmark::State& state) {
  oz::server::crypto_init();
  CheckCache cache(100000, std::chrono::hours(1));
  const std::string hash = "$argon2id$v=19$m=19456,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo";
  for (std::int64_t id = 0; id < 100000; ++id) cache.remember(id, hash, "bench");
  std::int64_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.contains(id, hash, "bench"));
    id = (id + 7919) % 100000;
  }
}
BENCHMARK(BM_CheckRemembered);

void BM_CheckArgon2idStandard(benchmark::State& state) {
  oz::server::crypto_init();
  PasswordHasher hasher(HashCost::Standard, 1);
  const std::string hash = hasher.hash("bench");
  for (auto _ : state) benchmark::DoNotOptimize(hasher.verify(hash, "bench"));
}
BENCHMARK(BM_CheckArgon2idStandard)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
