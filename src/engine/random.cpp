#include "engine/random.h"

namespace oz {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: fast, and the same sequence on every platform for a given seed.
double Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return (result >> 11) * 0x1.0p-53;
}

int Random::below(int n) {
  if (n <= 0) return 0;
  int v = static_cast<int>(next() * n);
  return v < n ? v : n - 1;
}

}  // namespace oz
