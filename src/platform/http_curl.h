#pragma once
// HttpClient over libcurl's multi interface: requests run inside curl while the game
// thread polls once per tick, so nothing ever blocks a frame.
#include <map>
#include <memory>

#include "engine/platform.h"

namespace oz::platform {

class CurlHttpClient : public HttpClient {
 public:
  // Requests give up after `timeoutMs` (the game has its own shorter time-outs).
  explicit CurlHttpClient(long timeoutMs = 15000);
  ~CurlHttpClient() override;
  uint64_t get(const std::string& url, const QueryVars& vars,
               std::function<void(const HttpResult&)> done) override;
  void cancel(uint64_t id) override;
  void poll() override;
  size_t pending() const { return requests_.size(); }

 private:
  struct Request;
  void* multi_;
  long timeoutMs_;
  uint64_t nextId_ = 1;
  std::map<uint64_t, std::unique_ptr<Request>> requests_;
};

}  // namespace oz::platform
