// Per-address limits on failed sign-ins and on account creations, counted in
// fixed windows. A limit of 0 means no limit.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace oz::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(int max_failures, int max_creations, std::chrono::seconds window);

  // True once the address has used up its failures in the current window.
  bool failures_exceeded(std::string_view addr, Clock::time_point now = Clock::now());
  void add_failure(std::string_view addr, Clock::time_point now = Clock::now());
  // Counts one creation; false (and nothing counted) when the limit is reached.
  bool try_creation(std::string_view addr, Clock::time_point now = Clock::now());

 private:
  struct Window {
    Clock::time_point start;
    int failures = 0;
    int creations = 0;
  };
  Window& window(std::string_view addr, Clock::time_point now);

  const int max_failures_;
  const int max_creations_;
  const Clock::duration length_;
  std::mutex mu_;
  std::unordered_map<std::string, Window> by_addr_;
  Clock::time_point last_sweep_{};
};

}  // namespace oz::server
