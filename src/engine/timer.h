#pragma once
// Repeating millisecond timers on the game clock. A timer belongs to a view and dies
// with it; its handler runs on the game thread at step 3 of a tick.
#include <cstdint>
#include <functional>
#include <memory>

namespace oz {

class View;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  Timer(std::weak_ptr<View> owner, double delayMs, std::function<void(Timer&)> onTimer);

  // The first firing comes one delay after start; it then repeats until stopped.
  void start();
  void stop();
  // Stops and clears the count.
  void reset();
  bool running() const { return running_; }
  double delay() const { return delay_; }
  void setDelay(double ms);
  int currentCount() const { return count_; }

  // Engine internals.
  double due() const { return due_; }
  uint64_t seq() const { return seq_; }
  bool ownerAlive() const { return !owner_.expired(); }
  void fire(double now);

 private:
  std::weak_ptr<View> owner_;
  double delay_;
  std::function<void(Timer&)> onTimer_;
  bool running_ = false;
  double due_ = 0;
  uint64_t seq_ = 0;
  int count_ = 0;
};

}  // namespace oz
