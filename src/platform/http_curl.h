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
  // Headless runs have no wall clock to wait on: each poll with requests out may wait up
  // to this long for the network, so a run against a real server gets its answers
  // instead of timing out in a few milliseconds of ticks. 0 (the window): never waits.
  void setWaitPerPoll(int ms) { waitMs_ = ms; }

 private:
  struct Request;
  void* multi_;
  long timeoutMs_;
  int waitMs_ = 0;
  uint64_t nextId_ = 1;
  std::map<uint64_t, std::unique_ptr<Request>> requests_;
};

}  // namespace oz::platform
