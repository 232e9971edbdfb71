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
        wake_.wait_for(lock, std::chrono::milliseconds(250));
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
  if (flusher_.joinable()) flusher_.join();
  std::fflush(out_);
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
  std::fflush(out_);
  dirty_ = false;
}

namespace {

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

void AccessLog::request(std::string_view addr, std::string_view method, std::string_view path,
                        int status, std::chrono::nanoseconds took) {
  char dur[32];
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
  write(line);
}

void AccessLog::note(std::string_view text) {
  std::string line = timestamp();
  line += ' ';
  line += text;
  line += '\n';
  write(line);
}

}  // namespace oz::server
