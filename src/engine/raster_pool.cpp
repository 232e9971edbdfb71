/*
 * Draws queued shape jobs into rasters on worker threads and finds an opaque rectangle in each
 * result. submit() queues a job, a worker moves it from Queued to Running, draws it, then marks it
 * Done and wakes wait(). cancel() succeeds only while the job is still Queued. mu_ guards the
 * queue, the stop flag and the state changes, but is not held while drawing.
 */
#include "engine/raster_pool.h"

#include <algorithm>

#include "engine/canvas.h"

namespace oz {

namespace {

bool opaqueRow(const uint32_t* row, int x0, int x1) {
  for (int x = x0; x < x1; ++x)
    if ((row[x] >> 24) != 0xff) return false;
  return true;
}

}  // namespace

OpaqueBox findOpaque(const Raster& r) {
  OpaqueBox best;
  if (r.width() < 4 || r.height() < 4) return best;
  const uint8_t* px = r.pixels();
  const int stride = r.stride();
  auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(px + size_t(y) * stride); };
  // Seeds on a few rows: the longest opaque run of each, grown up and down.
  for (int k = 1; k <= 3; ++k) {
    // Rows at a quarter, half and three quarters of the height: 25, 50 and 75 of 100.
    int y = r.height() * k / 4;
    const uint32_t* rw = row(y);
    int bestX0 = 0, bestX1 = 0;
    for (int x = 0; x < r.width();) {
      if ((rw[x] >> 24) != 0xff) {
        ++x;
        continue;
      }
      int s = x;
      while (x < r.width() && (rw[x] >> 24) == 0xff) ++x;
      if (x - s > bestX1 - bestX0) bestX0 = s, bestX1 = x;
    }
    if (bestX1 - bestX0 < 4) continue;
    // Grows by whole rows that are opaque across the entire run, so the box keeps the run's width.
    int top = y, bottom = y + 1;
    while (top > 0 && opaqueRow(row(top - 1), bestX0, bestX1)) --top;
    while (bottom < r.height() && opaqueRow(row(bottom), bestX0, bestX1)) ++bottom;
    OpaqueBox b{bestX0, top, bestX1 - bestX0, bottom - top};
    if (size_t(b.w) * b.h > size_t(best.w) * best.h) best = b;
  }
  return best;
}

RasterPool::RasterPool() {
  // hardware_concurrency() may return 0, hence the minimum of one thread; 4 gives two and 8 gives
  // three.
  unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u);
  for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
    for (auto& j : queue_) j->state = RasterJob::Cancelled;
    queue_.clear();
  }
  // Sent after mu_ is released, since each worker must take it to see stop_ before join() can
  // return.
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void RasterPool::submit(RasterJobPtr job) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool RasterPool::cancel(const RasterJobPtr& job) {
  std::lock_guard lock(mu_);
  int queued = RasterJob::Queued;
  // Fails if a worker has moved the job on, leaving its state untouched.
  if (!job->state.compare_exchange_strong(queued, RasterJob::Cancelled)) return false;
  std::erase(queue_, job);
  return true;
}

// The job must have been submitted: one that stays Queued keeps the caller blocked.
void RasterPool::wait(const RasterJobPtr& job) {
  std::unique_lock lock(mu_);
  done_.wait(lock, [&] {
    int s = job->state;
    return s == RasterJob::Done || s == RasterJob::Cancelled;
  });
}

void RasterPool::work() {
  while (true) {
    RasterJobPtr job;
    {
      std::unique_lock lock(mu_);
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      int queued = RasterJob::Queued;
      if (!job->state.compare_exchange_strong(queued, RasterJob::Running)) continue;
    }
    // Own surface, own context: nothing here is shared with the game thread but the
    // job, which the game thread leaves alone until it is Done.
    auto r = std::make_shared<Raster>(job->w, job->h);
    {
      // The inner scope ends the canvas before findOpaque() reads the pixels.
      CairoCanvas cv(*r);
      cv.setTransform(job->toPixels);
      for (const Shape& s : job->shapes) cv.drawShape(s);
    }
    r->touch();
    job->opaque = findOpaque(*r);
    job->result = std::move(r);
    {
      std::lock_guard lock(mu_);
      // Set after result and opaque are filled, so whoever sees Done can read them. Holding mu_
      // keeps the change from falling between a waiter's test and its sleep, which would lose the
      // wake-up.
      job->state = RasterJob::Done;
    }
    done_.notify_all();
  }
}

}  // namespace oz
