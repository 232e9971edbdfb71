/*
 * Hashes and checks passwords with Argon2id through libsodium, caches checks that have already
 * succeeded, and keeps a 32-byte key file for HMACs. CheckCache verifies nothing itself: it only
 * tells whether remember was called for the same account, encoded hash and password within the
 * keep time. crypto_init has to succeed before the rest is used.
 */
#include "server/crypto.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oz::server {

bool crypto_init() {
  // sodium_init returns 1 when it has already run, so repeated calls succeed as well.
  return sodium_init() >= 0;
}

std::optional<HashCost> parse_hash_cost(std::string_view text) {
  if (text == "standard") return HashCost::Standard;
  if (text == "interactive") return HashCost::Interactive;
  if (text == "moderate") return HashCost::Moderate;
  if (text == "test") return HashCost::Test;
  return std::nullopt;
}

// The slots limit how many hashes run at once, and with them the memory: 4 slots at the standard
// 19 MiB need about 76 MiB. The count is held between 1 and 64, so 0 becomes 1 and 200 becomes 64.
PasswordHasher::PasswordHasher(HashCost cost, int parallel)
    : slots_(std::max(1, std::min(parallel, 64))) {
  switch (cost) {
    case HashCost::Standard:
      opslimit_ = 2;
      memlimit_ = 19u << 20;
      break;
    case HashCost::Interactive:
      opslimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
      memlimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
      break;
    case HashCost::Moderate:
      opslimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
      memlimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
      break;
    case HashCost::Test:
      opslimit_ = crypto_pwhash_OPSLIMIT_MIN;
      memlimit_ = crypto_pwhash_MEMLIMIT_MIN;
      break;
  }
}

// Returns an empty string when libsodium fails, typically for want of memory. The clock starts
// after a slot is obtained, so queueing does not count towards the typical time.
std::string PasswordHasher::hash(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  slots_.acquire();
  const auto start = std::chrono::steady_clock::now();
  const int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), opslimit_, memlimit_,
                                       crypto_pwhash_ALG_ARGON2ID13);
  slots_.release();
  if (rc != 0) return {};
  measured(std::chrono::steady_clock::now() - start);
  return std::string(out);
}

bool PasswordHasher::verify(const std::string& encoded, std::string_view password) {
  // A string that cannot be a hash is refused without taking a slot or adding a time sample.
  if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
  slots_.acquire();
  const auto start = std::chrono::steady_clock::now();
  // The cost comes from the parameters inside the encoded string, not from this hasher's limits,
  // so hashes made at another cost still verify.
  const bool ok = crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
  slots_.release();
  measured(std::chrono::steady_clock::now() - start);
  return ok;
}

void PasswordHasher::measured(std::chrono::steady_clock::duration took) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
  // Races between threads lose a sample now and then, which is harmless.
  const std::int64_t old = typical_ns_.load(std::memory_order_relaxed);
  // The first sample is taken whole, later ones move the average by an eighth of the difference:
  // from 80 ms, a sample of 160 ms leads to 90 ms.
  typical_ns_.store(old == 0 ? ns : old + (ns - old) / 8, std::memory_order_relaxed);
}

bool PasswordHasher::needs_rehash(const std::string& encoded) const {
  if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
  if (crypto_pwhash_str_needs_rehash(encoded.c_str(), opslimit_, memlimit_) == 0) return false;
  // Only ever upwards: a server started with a lower cost keeps stronger hashes.
  unsigned long long m = 0, t = 0;
  // A string that does not start with these Argon2id parameters counts as needing a new hash.
  if (std::sscanf(encoded.c_str(), "$argon2id$v=%*u$m=%llu,t=%llu,", &m, &t) != 2) return true;
  // m is in KiB and memlimit_ in bytes: m=19456 is 19,922,944 bytes, exactly the standard limit,
  // so it is kept. One weaker parameter is enough to ask for a rehash.
  return m * 1024 < memlimit_ || t < opslimit_;
}

std::optional<Secret> Secret::load_or_create(const std::string& path, std::string& err) {
  Secret s;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL makes this fail if another process created the file since the first open, rather than
    // overwrite its key.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      err = "cannot create the secret file " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    randombytes_buf(s.key_.data(), s.key_.size());
    const bool written =
        ::write(fd, s.key_.data(), s.key_.size()) == static_cast<ssize_t>(s.key_.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file is removed, or the next start would reject it as damaged.
    if (!written) {
      ::unlink(path.c_str());
      err = "cannot write the secret file " + path;
      return std::nullopt;
    }
    return s;
  }
  if (fd < 0) {
    err = "cannot open the secret file " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  // fstat looks at the file already open, so the checks hold for the very file that is read. 077
  // covers all group and other bits: 0640 is refused, 0400 passes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    ::close(fd);
    err = "the secret file " + path + " must be a regular file of this user with mode 0600";
    return std::nullopt;
  }
  const ssize_t got = ::read(fd, s.key_.data(), s.key_.size());
  char extra;
  // Reading one more byte must hit the end of the file, which shows that it holds no more than the
  // key.
  const ssize_t more = ::read(fd, &extra, 1);
  ::close(fd);
  if (got != static_cast<ssize_t>(s.key_.size()) || more != 0) {
    err = "the secret file " + path + " is damaged (it must hold 32 bytes)";
    return std::nullopt;
  }
  return s;
}

std::size_t DigestHash::operator()(const Digest& d) const noexcept {
  std::size_t h;
  std::memcpy(&h, d.data(), sizeof h);  // already uniformly random
  return h;
}

CheckCache::CheckCache(std::size_t max_entries, std::chrono::seconds keep)
    : max_(max_entries), keep_(keep) {
  // A fresh random key per cache, so its digests match nothing outside this object.
  randombytes_buf(key_.data(), key_.size());
}

// The encoded hash is part of the key, so once an account's hash changes, its remembered checks no
// longer match.
Digest CheckCache::key_of(std::int64_t account, std::string_view encoded,
                          std::string_view password) const {
  crypto_generichash_state st;
  crypto_generichash_init(&st, key_.data(), key_.size(), sizeof(Digest));
  const auto feed = [&](const void* p, std::size_t n) {
    crypto_generichash_update(&st, static_cast<const unsigned char*>(p), n);
  };
  // Lengths first, so no two inputs run together into the same bytes.
  const std::uint64_t id = static_cast<std::uint64_t>(account), n = encoded.size();
  feed(&id, sizeof id);
  feed(&n, sizeof n);
  feed(encoded.data(), encoded.size());
  feed(password.data(), password.size());
  Digest out{};
  crypto_generichash_final(&st, out.data(), out.size());
  return out;
}

bool CheckCache::contains(std::int64_t account, std::string_view encoded, std::string_view password,
                          Clock::time_point now) {
  if (max_ == 0) return false;
  const Digest k = key_of(account, encoded, password);
  std::lock_guard lock(mu_);
  const auto it = until_.find(k);
  // An expired entry counts as absent but is not removed here; remember does that.
  return it != until_.end() && now < it->second;
}

void CheckCache::remember(std::int64_t account, std::string_view encoded, std::string_view password,
                          Clock::time_point now) {
  if (max_ == 0) return;
  const Digest k = key_of(account, encoded, password);
  std::lock_guard lock(mu_);
  const auto [it, added] = until_.insert_or_assign(k, now + keep_);
  // Remembering a known key renews its time but leaves its place in the queue.
  if (added) order_.push_back(k);
  // order_ holds each key once, oldest first: drop past the count, and any
  // that have run out.
  while (!order_.empty()) {
    // Both containers hold the same keys, so the find always succeeds. With max_ at 2, adding a
    // third live key drops the oldest. The loop stops at the first live entry, so expired ones
    // behind it stay until they reach the front.
    const auto front = until_.find(order_.front());
    if (front->second > now && until_.size() <= max_) break;
    until_.erase(front);
    order_.pop_front();
  }
}

std::size_t CheckCache::size() {
  std::lock_guard lock(mu_);
  // May include expired entries that have not been dropped yet.
  return until_.size();
}

// HMAC-SHA-256 under the file's key, so the same text gives the same digest after a restart as
// long as that file is kept.
Digest Secret::mac(std::string_view text) const {
  Digest out{};
  crypto_auth_hmacsha256(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                         text.size(), key_.data());
  return out;
}

}  // namespace oz::server
