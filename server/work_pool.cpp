/*
 * Runs jobs on a fixed number of threads that share one queue under mu_, oldest first. Posting
 * adds a job and wakes one thread; idle threads sleep on wake_. The destructor sets stop_, wakes
 * them all and joins.
 */
#include "server/work_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace oz::server {

WorkPool::WorkPool(int threads, std::size_t max_queued, int nice) : max_(max_queued) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this, nice] { run(nice); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WorkPool::try_post(Job job) {
  {
    std::lock_guard lock(mu_);
    if (jobs_.size() >= max_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkPool::post(Job job) {
  {
    std::lock_guard lock(mu_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkPool::run(int nice) {
  // On Linux the nice value belongs to the thread.
  if (nice > 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mu_);
      wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      // Empty here means stop_ is set; while jobs remain, a stopping thread still takes them.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so other threads can post and take jobs meanwhile.
    job();
  }
}

}  // namespace oz::server
