#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace oz::platform {

namespace fs = std::filesystem;

namespace {

std::string systemReason(int err) {
  return std::strerror(err ? err : EIO);
}

// Where a file not made yet would be made: dangling links followed, then the canonical
// path of what exists of it.
std::string futurePath(const std::string& name) {
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  if (ec) return name;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path c = fs::weakly_canonical(p, ec);
  return (ec ? p : c).lexically_normal().string();
}

}  // namespace

int openRegularFile(const std::string& path, std::string& why) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = systemReason(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = systemReason(errno);
  } else if (S_ISDIR(st.st_mode)) {
    why = "it is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

bool readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
  int fd = openRegularFile(path, why);
  if (fd < 0) return false;
  out.clear();
  char buf[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = systemReason(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    if (out.size() + size_t(n) > maxBytes) {
      why = "it is larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    out.append(buf, size_t(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  bool ea = ::stat(a.c_str(), &sa) == 0, eb = ::stat(b.c_str(), &sb) == 0;
  if (ea && eb) {
    if (S_ISCHR(sa.st_mode)) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  if (ea != eb) return false;  // one exists and the other is not made yet
  return futurePath(a) == futurePath(b);
}

bool usableFolder(const std::string& dir, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(dir, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) {
      why = "it is not a folder";
      return false;
    }
  } else if (!fs::create_directories(dir, ec) && ec) {
    why = "it cannot be made: " + ec.message();
    return false;
  }
  // Rights and read-only disks are only known for sure by trying.
  std::string probe = (fs::path(dir) / ".ozzel-fiesta-XXXXXX").string();
  int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    why = "no file can be made in it: " + systemReason(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace oz::platform
