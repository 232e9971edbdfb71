#pragma once
// Rasterising ahead: worker threads that turn copies of a view's shapes into pictures,
// each on its own Cairo surface, while the game thread goes on. Only the renderer uses it.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/geom.h"
#include "engine/graphics.h"
#include "engine/render.h"

namespace oz {

// Pixel rectangle of a picture where every pixel is fully opaque (empty when unknown).
struct OpaqueBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};
// A large opaque rectangle of the picture, found around its middle; cheap, not the largest.
OpaqueBox findOpaque(const Raster& r);

struct RasterJob {
  enum State { Queued, Running, Done, Cancelled };
  // In: a copy of the shapes, drawn through `toPixels` into a w x h picture.
  std::vector<Shape> shapes;
  Matrix toPixels;
  int w = 0, h = 0;
  // Out, once Done.
  RasterPtr result;
  OpaqueBox opaque;
  std::atomic<int> state{Queued};
};
using RasterJobPtr = std::shared_ptr<RasterJob>;

class RasterPool {
 public:
  RasterPool();
  ~RasterPool();  // waits for the job being drawn, drops the others
  void submit(RasterJobPtr job);
  // Takes a queued job back; false if a worker has it already (or it is finished).
  bool cancel(const RasterJobPtr& job);
  // Until the job is Done (or Cancelled).
  void wait(const RasterJobPtr& job);

 private:
  void work();
  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::deque<RasterJobPtr> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

}  // namespace oz
