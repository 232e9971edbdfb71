/*
 * Writes log lines to a stdio stream, either at once or by way of per-thread buffers. On a
 * terminal, request writes and flushes directly under mu_; otherwise it appends to its thread's
 * Shard, and a background thread drains all shards about every 250 ms. Locks are taken in the
 * order mu_, shards_mu_, then a shard's mu, and new code has to keep to it.
 */
#include "server/access_log.h"

#include <unistd.h>

#include <ctime>
#include <string>

#include "server/text.h"

namespace oz::server {

AccessLog::AccessLog(std::FILE* out) : out_(out), immediate_(::isatty(::fileno(out)) != 0) {
  if (!immediate_) {
    flusher_ = std::thread([this] {
      std::unique_lock lock(mu_);
      while (!stop_) {
        // mu_ is released only while waiting, and stop_ is set under mu_, so a stop cannot slip in
        // between the check and the wait. An early wake-up just means an early drain.
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        drain();
        if (dirty_) {
          std::fflush(out_);
          dirty_ = false;
        }
      }
    });
  }
}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  // mu_ must be free here, as the flusher needs it to leave its wait. The drain that follows picks
  // up lines added since its last round.
  if (flusher_.joinable()) flusher_.join();
  std::lock_guard lock(mu_);
  drain();
  std::fflush(out_);
}

AccessLog::Shard& AccessLog::shard() {
  thread_local const AccessLog* owner = nullptr;
  thread_local Shard* mine = nullptr;
  // A thread's first line for this log registers a new shard; later ones find it without
  // shards_mu_. The log owns the shard, so lines of a thread that has ended are still written.
  if (owner != this) {
    std::lock_guard lock(shards_mu_);
    shards_.push_back(std::make_unique<Shard>());
    mine = shards_.back().get();
    owner = this;
  }
  return *mine;
}

void AccessLog::drain() {
  std::string lines;
  std::lock_guard lock(shards_mu_);
  for (auto& s : shards_) {
    {
      std::lock_guard own(s->mu);
      // Swapping keeps the shard locked only for a moment, not during fwrite. Order holds within a
      // thread, not between threads.
      lines.swap(s->lines);
    }
    if (!lines.empty()) {
      std::fwrite(lines.data(), 1, lines.size(), out_);
      dirty_ = true;
      lines.clear();
    }
  }
}

void AccessLog::write(std::string_view line) {
  std::lock_guard lock(mu_);
  std::fwrite(line.data(), 1, line.size(), out_);
  if (immediate_)
    std::fflush(out_);
  else
    dirty_ = true;
}

void AccessLog::flush() {
  std::lock_guard lock(mu_);
  drain();
  std::fflush(out_);
  dirty_ = false;
}

namespace {

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The date and time to the second change once a second: made once.
  thread_local std::time_t made_for = -1;
  thread_local char seconds[64];
  if (t != made_for) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    std::snprintf(seconds, sizeof seconds, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    made_for = t;
  }
  std::string out(seconds);
  out += '.';
  // Pads by hand to three digits: 45 ms gives 0, 4 and 5, so ".045".
  out += static_cast<char>('0' + ms / 100);
  out += static_cast<char>('0' + ms / 10 % 10);
  out += static_cast<char>('0' + ms % 10);
  out += 'Z';
  return out;
}

}  // namespace

void AccessLog::request(std::string_view addr, std::string_view method, std::string_view path,
                        int status, std::chrono::nanoseconds took) {
  char dur[32];
  // Nanoseconds to milliseconds: 1,234,567 becomes "1.235ms".
  std::snprintf(dur, sizeof dur, "%.3fms", static_cast<double>(took.count()) / 1e6);
  std::string line = timestamp();
  line += ' ';
  line += printable_for_log(addr, 64);
  line += ' ';
  line += printable_for_log(method, 16);
  line += ' ';
  // The path as received, cut at any "?" should one ever reach us.
  line += printable_for_log(path.substr(0, path.find('?')));
  line += ' ';
  line += std::to_string(status);
  line += ' ';
  line += dur;
  line += '\n';
  if (immediate_) {
    write(line);
    return;
  }
  Shard& mine = shard();
  std::lock_guard own(mine.mu);
  mine.lines += line;
}

void AccessLog::note(std::string_view text) {
  std::string line = timestamp();
  line += ' ';
  line += text;
  line += '\n';
  std::lock_guard lock(mu_);
  drain();  // the requests before it come first
  std::fwrite(line.data(), 1, line.size(), out_);
  if (immediate_)
    std::fflush(out_);
  else
    dirty_ = true;
}

}  // namespace oz::server
