/*
 * Keeps the record as a JSON document in memory and rewrites the whole file when entries are put.
 * The constructor settles the path and calls open(), which sweeps old temporary files, then loads
 * the document or decides whether disk writes stay allowed; get() afterwards reads memory alone.
 * put() changes memory first and then lets commit() replace the file. The flag memoryOnly_, set
 * while opening, keeps later puts off the disk for the life of the object.
 */
#include "platform/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/store_json.h"

namespace oz::platform {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

// write() may take only part of the text: with 10 bytes and 4 taken, the next round starts at byte
// 4 with 6 left. An interruption by a signal (EINTR) is retried, not reported.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileStore::FileStore(fs::path folder, const std::string& name) : folder_(std::move(folder)) {
  if (folder_.empty()) folder_ = ".";
  path_ = folder_ / (name + ".json");
  open();
}

void FileStore::warn(const std::string& what) {
  std::fprintf(stderr, "ozzel-fiesta: local save %s: %s\n", path_.c_str(), what.c_str());
}

void FileStore::open() {
  std::error_code ec;
  // Temporary files of a write that a crash cut short.
  const std::string stale = path_.filename().string() + ".tmp-";
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->path().filename().string().starts_with(stale)) fs::remove(it->path(), ec);
  }

  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    auto st = fs::status(path_, ec);
    // No file yet is a normal first start: the document stays empty and commit() may create the
    // file later.
    if (st.type() == fs::file_type::not_found || ec == std::errc::not_a_directory) return;
    memoryOnly_ = true;
    warn(errnoText("cannot be read") + "; playing on with the settings in memory");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    memoryOnly_ = true;
    warn("cannot be read; playing on with the settings in memory");
    return;
  }
  // The false turns parse exceptions off: broken text, an empty file included, gives a discarded
  // value and falls through to the damaged case.
  auto j = nlohmann::ordered_json::parse(text.str(), nullptr, false);
  if (!j.is_discarded() && j.is_object()) {
    doc_ = std::move(j);
    return;
  }

  // Damaged: keep it aside for a person to look at, never over an earlier one.
  fs::path aside = path_;
  aside += ".damaged";
  for (int i = 1; fs::exists(aside, ec) && i < 1000; ++i) {
    aside = path_;
    aside += "." + std::to_string(i) + ".damaged";
  }
  if (std::rename(path_.c_str(), aside.c_str()) != 0) {
    memoryOnly_ = true;
    warn(errnoText("is damaged and cannot be moved aside") +
         "; playing on with a fresh record in memory");
    return;
  }
  damaged_ = aside;
  warn("is damaged; kept as " + aside.filename().string() + ", starting a fresh record");
}

std::optional<StoreValue> FileStore::get(const std::string& key) const {
  auto it = doc_.find(key);
  if (it == doc_.end()) return std::nullopt;
  return fromJson(*it);
}

// Memory keeps the entries even when the commit fails, so the next one that succeeds writes them
// too, as it dumps the whole document.
bool FileStore::put(const StoreEntries& entries) {
  for (auto& [k, v] : entries) doc_[k] = toJson(v);
  if (memoryOnly_) return false;
  if (!commit()) return false;
  warned_ = false;
  return true;
}

bool FileStore::commit() {
  auto fail = [&](const std::string& what) {
    if (!warned_)
      warn(what + "; playing on with the settings in memory, the record on disk is unchanged");
    warned_ = true;
    return false;
  };

  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    // Parents get the default rights; the record's own folder is made for its owner alone (0700).
    if (folder_.has_parent_path()) fs::create_directories(folder_.parent_path(), ec);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)
      return fail(errnoText("cannot make its folder"));
  }

  const std::string text = doc_.dump(2) + "\n";
  // In the same folder because rename() works only within one file system; the prefix matches what
  // open() sweeps.
  std::string tmp = path_.string() + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail(errnoText("cannot be written"));
  bool ok = writeAll(fd, text);
  std::string what = ok ? "" : errnoText("cannot be written");
  // The data must reach the disk before the rename, or a crash could leave the record's name on
  // incomplete contents.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    what = errnoText("cannot be flushed");
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    what = errnoText("cannot be written");
  }
  if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) {
    ok = false;
    what = errnoText("cannot be replaced");
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(what);
  }

  // Make the rename itself durable. Some file systems cannot sync a folder (EINVAL): the
  // rename is then as durable as they make it.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    int rc = ::fsync(dir);
    // Saved because close() may change errno.
    int err = errno;
    ::close(dir);
    if (rc != 0 && err != EINVAL && err != ENOTSUP) {
      errno = err;
      return fail(errnoText("folder cannot be flushed"));
    }
  }
  return true;
}

}  // namespace oz::platform
