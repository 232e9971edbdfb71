// One line per request: time, client address, method, path, status, duration.
// Never the query string, so no password or Facebook id can reach it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

namespace oz::server {

class AccessLog {
 public:
  // Lines are buffered and flushed at least every quarter second (at once
  // when out is a terminal), so logging stays cheap under load.
  explicit AccessLog(std::FILE* out);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void request(std::string_view addr, std::string_view method, std::string_view path, int status,
               std::chrono::nanoseconds took);
  // A line of its own (start-up, stop).
  void note(std::string_view text);
  void flush();

 private:
  void write(std::string_view line);

  std::FILE* out_;
  bool immediate_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool dirty_ = false;
  std::thread flusher_;
};

}  // namespace oz::server
