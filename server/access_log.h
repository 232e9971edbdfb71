// One line per request: time, client address, method, path, status, duration.
// Never the query string, so no password or Facebook id can reach it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace oz::server {

class AccessLog {
 public:
  // Lines are buffered per thread and written at least every quarter second
  // (at once when out is a terminal), so logging stays cheap under load and
  // threads never wait for each other to log.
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
  struct Shard {
    std::mutex mu;
    std::string lines;
  };
  Shard& shard();
  void write(std::string_view line);
  // Writes every thread's buffered lines; the caller holds mu_.
  void drain();

  std::FILE* out_;
  bool immediate_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool dirty_ = false;
  std::mutex shards_mu_;
  std::vector<std::unique_ptr<Shard>> shards_;
  std::thread flusher_;
};

}  // namespace oz::server
