// Password hashes (Argon2id) and the keyed hash that stands in for Facebook ids.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace oz::server {

// Must be called once before anything below; false when libsodium cannot start.
bool crypto_init();

enum class HashCost { Interactive, Moderate, Test };
std::optional<HashCost> parse_hash_cost(std::string_view text);

class PasswordHasher {
 public:
  // Each hash holds its cost's memory (64 MiB at Interactive) for its
  // duration; at most `parallel` run at once so a burst of logins cannot
  // exhaust the machine.
  explicit PasswordHasher(HashCost cost, int parallel = 4);

  // The encoded hash, or "" when out of memory.
  std::string hash(std::string_view password);
  bool verify(const std::string& encoded, std::string_view password);
  // True when the hash is weaker than our cost makes (or of another kind).
  bool needs_rehash(const std::string& encoded) const;

 private:
  unsigned long long opslimit_;
  std::size_t memlimit_;
  std::counting_semaphore<64> slots_;
};

using Digest = std::array<std::uint8_t, 32>;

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
