#pragma once
// The one seeded generator behind every random draw of the game's rules.
#include <cstdint>

namespace oz {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  // Uniform in [0, 1).
  double next();
  // Uniform whole number in [0, n).
  int below(int n);

 private:
  uint64_t s_[4];
};

}  // namespace oz
