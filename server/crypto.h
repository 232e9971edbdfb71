// Password hashes (Argon2id) and the keyed hash that stands in for Facebook ids.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>
#include <unordered_map>

namespace oz::server {

// Must be called once before anything below; false when libsodium cannot start.
bool crypto_init();

// Standard: m = 19 MiB, t = 2, p = 1, the least OWASP advises for
// interactive logins. Interactive and Moderate: libsodium's presets (64 MiB,
// t = 2; 256 MiB, t = 3). Test: the minimum, for tests only.
enum class HashCost { Standard, Interactive, Moderate, Test };
std::optional<HashCost> parse_hash_cost(std::string_view text);

class PasswordHasher {
 public:
  // Each hash holds its cost's memory (19 MiB at Standard) for its
  // duration; at most `parallel` run at once so a burst of logins cannot
  // exhaust the machine.
  explicit PasswordHasher(HashCost cost, int parallel = 4);

  // The encoded hash, or "" when out of memory.
  std::string hash(std::string_view password);
  bool verify(const std::string& encoded, std::string_view password);
  // True when the hash is weaker than our cost makes (or of another kind).
  bool needs_rehash(const std::string& encoded) const;
  // How long a check has taken lately (a moving average).
  std::chrono::nanoseconds typical_check() const {
    return std::chrono::nanoseconds(typical_ns_.load(std::memory_order_relaxed));
  }

 private:
  void measured(std::chrono::steady_clock::duration took);

  unsigned long long opslimit_;
  std::size_t memlimit_;
  std::counting_semaphore<64> slots_;
  std::atomic<std::int64_t> typical_ns_{0};
};

using Digest = std::array<std::uint8_t, 32>;

struct DigestHash {
  std::size_t operator()(const Digest& d) const noexcept;
};

// The password checks that succeeded lately, so that a returning player's
// check costs a keyed hash instead of an Argon2id. Memory only: each entry is
// a keyed hash (under a key made at start and never stored) of the account,
// its stored hash and the password, kept for a bounded time from the check,
// the oldest dropped first past a bounded count. Thread-safe.
class CheckCache {
 public:
  using Clock = std::chrono::steady_clock;

  CheckCache(std::size_t max_entries, std::chrono::seconds keep);

  bool contains(std::int64_t account, std::string_view encoded, std::string_view password,
                Clock::time_point now = Clock::now());
  void remember(std::int64_t account, std::string_view encoded, std::string_view password,
                Clock::time_point now = Clock::now());
  std::size_t size();

 private:
  Digest key_of(std::int64_t account, std::string_view encoded, std::string_view password) const;

  const std::size_t max_;
  const Clock::duration keep_;
  std::array<std::uint8_t, 32> key_{};
  std::mutex mu_;
  std::unordered_map<Digest, Clock::time_point, DigestHash> until_;
  std::deque<Digest> order_;
};

// A random key kept in a file readable by the server's user alone.
class Secret {
 public:
  // Reads the key, or makes it (mode 0600) when the file does not exist.
  // Refuses a file of the wrong size or readable by others; err says why.
  static std::optional<Secret> load_or_create(const std::string& path, std::string& err);

  // HMAC-SHA-256 of text under the key.
  Digest mac(std::string_view text) const;

 private:
  std::array<std::uint8_t, 32> key_{};
};

}  // namespace oz::server
