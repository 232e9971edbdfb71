// A fixed set of threads running queued jobs in order, with a bounded queue:
// when it is full a job is refused at once, so the caller can answer "busy"
// instead of letting the request wait out its client's patience.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace oz::server {

class WorkPool {
 public:
  using Job = std::function<void()>;

  // nice > 0 runs the threads below normal priority, so that long jobs
  // leave the processors to the network threads first.
  WorkPool(int threads, std::size_t max_queued, int nice = 0);
  // Runs what is queued, then joins.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // false (job dropped) when max_queued jobs are waiting already.
  bool try_post(Job job);
  // Queued whatever the count: for work that must not be lost.
  void post(Job job);
  int threads() const { return static_cast<int>(threads_.size()); }

 private:
  void run(int nice);

  const std::size_t max_;
  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace oz::server
