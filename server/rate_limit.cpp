#include "server/rate_limit.h"

namespace oz::server {

RateLimiter::RateLimiter(int max_failures, int max_creations, std::chrono::seconds window)
    : max_failures_(max_failures), max_creations_(max_creations), length_(window) {}

RateLimiter::Window& RateLimiter::window(std::string_view addr, Clock::time_point now) {
  // Forget finished windows now and then, so the map stays as small as the
  // set of addresses seen in one window.
  if (now - last_sweep_ > length_) {
    std::erase_if(by_addr_, [&](const auto& kv) { return now - kv.second.start >= length_; });
    last_sweep_ = now;
  }
  auto [it, added] = by_addr_.try_emplace(std::string(addr));
  Window& w = it->second;
  if (added || now - w.start >= length_) w = Window{now, 0, 0};
  return w;
}

bool RateLimiter::failures_exceeded(std::string_view addr, Clock::time_point now) {
  if (max_failures_ <= 0) return false;
  std::lock_guard lock(mu_);
  return window(addr, now).failures >= max_failures_;
}

void RateLimiter::add_failure(std::string_view addr, Clock::time_point now) {
  if (max_failures_ <= 0) return;
  std::lock_guard lock(mu_);
  ++window(addr, now).failures;
}

bool RateLimiter::try_creation(std::string_view addr, Clock::time_point now) {
  if (max_creations_ <= 0) return true;
  std::lock_guard lock(mu_);
  Window& w = window(addr, now);
  if (w.creations >= max_creations_) return false;
  ++w.creations;
  return true;
}

}  // namespace oz::server
