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
  return sodium_init() >= 0;
}

std::optional<HashCost> parse_hash_cost(std::string_view text) {
  if (text == "interactive") return HashCost::Interactive;
  if (text == "moderate") return HashCost::Moderate;
  if (text == "test") return HashCost::Test;
  return std::nullopt;
}

PasswordHasher::PasswordHasher(HashCost cost, int parallel)
    : slots_(std::max(1, std::min(parallel, 64))) {
  switch (cost) {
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

std::string PasswordHasher::hash(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  slots_.acquire();
  const int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), opslimit_, memlimit_,
                                       crypto_pwhash_ALG_ARGON2ID13);
  slots_.release();
  if (rc != 0) return {};
  return std::string(out);
}

bool PasswordHasher::verify(const std::string& encoded, std::string_view password) {
  if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
  slots_.acquire();
  const bool ok = crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
  slots_.release();
  return ok;
}

bool PasswordHasher::needs_rehash(const std::string& encoded) const {
  if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
  if (crypto_pwhash_str_needs_rehash(encoded.c_str(), opslimit_, memlimit_) == 0) return false;
  // Only ever upwards: a server started with a lower cost keeps stronger hashes.
  unsigned long long m = 0, t = 0;
  if (std::sscanf(encoded.c_str(), "$argon2id$v=%*u$m=%llu,t=%llu,", &m, &t) != 2) return true;
  return m * 1024 < memlimit_ || t < opslimit_;
}

std::optional<Secret> Secret::load_or_create(const std::string& path, std::string& err) {
  Secret s;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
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
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    ::close(fd);
    err = "the secret file " + path + " must be a regular file of this user with mode 0600";
    return std::nullopt;
  }
  const ssize_t got = ::read(fd, s.key_.data(), s.key_.size());
  char extra;
  const ssize_t more = ::read(fd, &extra, 1);
  ::close(fd);
  if (got != static_cast<ssize_t>(s.key_.size()) || more != 0) {
    err = "the secret file " + path + " is damaged (it must hold 32 bytes)";
    return std::nullopt;
  }
  return s;
}

Digest Secret::mac(std::string_view text) const {
  Digest out{};
  crypto_auth_hmacsha256(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                         text.size(), key_.data());
  return out;
}

}  // namespace oz::server
