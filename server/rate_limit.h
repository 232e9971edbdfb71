// Limits on failed sign-ins and on account creations, counted in fixed
// windows. Failed sign-ins are limited per client address and account, and
// more loosely per address alone, so that a guesser locked out of one
// account does not lock out everyone else behind the same address. A limit
// of 0 means no limit.
//
// A sign-in counts as failed from the moment it starts: begin_sign_in()
// counts it (or refuses it) in one step, and a sign-in that turns out right
// takes its count back. So many guesses sent at once cannot all slip in
// before the first failure is counted.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace oz::server {

// Failed sign-ins and creations counted per client address (and account),
// in fixed windows, wherever they are kept. Thread-safe; never called
// while holding a store session.
class SignInLimits {
 public:
  // When a sign-in was counted, on the limits' own clock.
  using Ticket = std::int64_t;
  virtual ~SignInLimits() = default;
  // Counts a failed sign-in in advance; nullopt (nothing counted) when the
  // pair or the address has used up its failures.
  virtual std::optional<Ticket> begin_sign_in(std::string_view addr, std::string_view account) = 0;
  // The sign-in counted at `began` was right: its count is taken back
  // (unless its window has ended since).
  virtual void refund(std::string_view addr, std::string_view account, Ticket began) = 0;
  // Counts one creation; false (nothing counted) past the limit.
  virtual bool try_creation(std::string_view addr) = 0;
  // A sign-in already known to be right counts nothing, but is refused all
  // the same once the pair or the address has used up its failures.
  virtual bool allowed(std::string_view addr, std::string_view account) = 0;
};

struct LimitSettings {
  int max_account_failures = 10;
  int max_failures = 100;
  int max_creations = 10;
  std::int64_t window_seconds = 900;
};

// The limits of one server, in its memory.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(int max_account_failures, int max_address_failures, int max_creations,
              std::chrono::seconds window);
  // Limits per address only.
  RateLimiter(int max_address_failures, int max_creations, std::chrono::seconds window)
      : RateLimiter(0, max_address_failures, max_creations, window) {}

  // Counts a failed sign-in of account from addr in advance; false (and
  // nothing counted) when the pair or the address has used up its failures.
  bool begin_sign_in(std::string_view addr, std::string_view account,
                     Clock::time_point now = Clock::now());
  // The sign-in begun at `began` was right, or was never checked: its count
  // is taken back (unless its window has ended since).
  void refund(std::string_view addr, std::string_view account, Clock::time_point began);
  // True when neither the pair nor the address has used up its failures.
  bool allowed(std::string_view addr, std::string_view account,
               Clock::time_point now = Clock::now());
  // The address alone: its ceiling reached; one more failure counted.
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
  Window& window(std::unordered_map<std::string, Window>& map, std::string key,
                 Clock::time_point now);
  void sweep(Clock::time_point now);
  static std::string pair_key(std::string_view addr, std::string_view account);

  const int max_pair_;
  const int max_addr_;
  const int max_creations_;
  const Clock::duration length_;
  std::mutex mu_;
  std::unordered_map<std::string, Window> by_addr_;
  std::unordered_map<std::string, Window> by_pair_;
  Clock::time_point last_sweep_{};
};

class MemoryLimits final : public SignInLimits {
 public:
  explicit MemoryLimits(const LimitSettings& s)
      : limiter_(s.max_account_failures, s.max_failures, s.max_creations,
                 std::chrono::seconds(s.window_seconds)) {}
  std::optional<Ticket> begin_sign_in(std::string_view addr, std::string_view account) override {
    const auto now = RateLimiter::Clock::now();
    if (!limiter_.begin_sign_in(addr, account, now)) return std::nullopt;
    return now.time_since_epoch().count();
  }
  void refund(std::string_view addr, std::string_view account, Ticket began) override {
    limiter_.refund(addr, account,
                    RateLimiter::Clock::time_point(RateLimiter::Clock::duration(began)));
  }
  bool try_creation(std::string_view addr) override { return limiter_.try_creation(addr); }
  bool allowed(std::string_view addr, std::string_view account) override {
    return limiter_.allowed(addr, account);
  }

 private:
  RateLimiter limiter_;
};

}  // namespace oz::server
