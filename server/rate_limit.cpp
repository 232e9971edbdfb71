/*
 * Limits failed sign-ins per address and per pair of address and account, and account creations
 * per address, by counting in windows of fixed length. begin_sign_in charges an attempt as a
 * failure in advance and refund takes the charge back, so attempts running side by side cannot all
 * pass on the same old count. One mutex guards both maps and the sweep time; sweep and window rely
 * on the caller holding it. A limit of 0 or less is off.
 */
#include "server/rate_limit.h"

namespace oz::server {

RateLimiter::RateLimiter(int max_account_failures, int max_address_failures, int max_creations,
                         std::chrono::seconds window)
    : max_pair_(max_account_failures),
      max_addr_(max_address_failures),
      max_creations_(max_creations),
      length_(window) {}

std::string RateLimiter::pair_key(std::string_view addr, std::string_view account) {
  std::string key(addr);
  key += '\0';  // neither an address nor a name holds one
  key += account;
  return key;
}

void RateLimiter::sweep(Clock::time_point now) {
  // Forget finished windows now and then, so the maps stay as small as the
  // set of addresses and pairs seen in one window.
  if (now - last_sweep_ <= length_) return;
  const auto done = [&](const auto& kv) { return now - kv.second.start >= length_; };
  std::erase_if(by_addr_, done);
  std::erase_if(by_pair_, done);
  last_sweep_ = now;
}

// A window starts at its first use and does not slide: with 900 seconds, one begun at 0 starts
// afresh with the first call at 900 or later. The reference holds until the entry is erased, so
// sweep has to run before this, not after.
RateLimiter::Window& RateLimiter::window(std::unordered_map<std::string, Window>& map,
                                         std::string key, Clock::time_point now) {
  auto [it, added] = map.try_emplace(std::move(key));
  Window& w = it->second;
  if (added || now - w.start >= length_) w = Window{now, 0, 0};
  return w;
}

bool RateLimiter::begin_sign_in(std::string_view addr, std::string_view account,
                                Clock::time_point now) {
  if (max_pair_ <= 0 && max_addr_ <= 0) return true;
  std::lock_guard lock(mu_);
  sweep(now);
  Window& a = window(by_addr_, std::string(addr), now);
  Window& p = window(by_pair_, pair_key(addr, account), now);
  // Both limits are tested before either count goes up, so a refused attempt is not charged. With
  // a limit of 10, ten open charges pass and the eleventh is refused.
  if (max_addr_ > 0 && a.failures >= max_addr_) return false;
  if (max_pair_ > 0 && p.failures >= max_pair_) return false;
  ++a.failures;
  ++p.failures;
  return true;
}

// began is compared with the window's start so that only the window that took the charge gives it
// back. A charge made at 890 and refunded after a new window began at 900 leaves the new count
// alone.
void RateLimiter::refund(std::string_view addr, std::string_view account, Clock::time_point began) {
  if (max_pair_ <= 0 && max_addr_ <= 0) return;
  std::lock_guard lock(mu_);
  const auto take_back = [&](std::unordered_map<std::string, Window>& map, const std::string& key) {
    const auto it = map.find(key);
    if (it != map.end() && it->second.start <= began && it->second.failures > 0)
      --it->second.failures;
  };
  take_back(by_addr_, std::string(addr));
  take_back(by_pair_, pair_key(addr, account));
}

// Only looks: it charges nothing and creates no entry, so an attempt still has to pass
// begin_sign_in.
bool RateLimiter::allowed(std::string_view addr, std::string_view account, Clock::time_point now) {
  if (max_pair_ <= 0 && max_addr_ <= 0) return true;
  std::lock_guard lock(mu_);
  const auto used_up = [&](const std::unordered_map<std::string, Window>& map,
                           const std::string& key, int max) {
    if (max <= 0) return false;
    const auto it = map.find(key);
    return it != map.end() && now - it->second.start < length_ && it->second.failures >= max;
  };
  return !used_up(by_addr_, std::string(addr), max_addr_) &&
         !used_up(by_pair_, pair_key(addr, account), max_pair_);
}

bool RateLimiter::failures_exceeded(std::string_view addr, Clock::time_point now) {
  if (max_addr_ <= 0) return false;
  std::lock_guard lock(mu_);
  sweep(now);
  return window(by_addr_, std::string(addr), now).failures >= max_addr_;
}

// Charges the address alone, in the same count that begin_sign_in uses, so both kinds of failure
// add up towards one limit.
void RateLimiter::add_failure(std::string_view addr, Clock::time_point now) {
  if (max_addr_ <= 0) return;
  std::lock_guard lock(mu_);
  sweep(now);
  ++window(by_addr_, std::string(addr), now).failures;
}

bool RateLimiter::try_creation(std::string_view addr, Clock::time_point now) {
  if (max_creations_ <= 0) return true;
  std::lock_guard lock(mu_);
  sweep(now);
  // Creations share the address's window with failures, so an earlier failed sign-in may already
  // have started its time.
  Window& w = window(by_addr_, std::string(addr), now);
  if (w.creations >= max_creations_) return false;
  ++w.creations;
  return true;
}

}  // namespace oz::server
