/*
 * Runs the ticks: each takes its input from one place only, a replay if one was started, else the
 * player callback, else the queue of live events. The chosen events pass through post(), then the
 * stage runs and ticks_ moves on. The replay is read one event ahead into next_, and replaying_ is
 * never set back, so live input stays ignored after the replay runs out.
 */
#include "platform/session.h"

namespace oz::platform {

namespace {

class MemoryReplay : public ReplaySource {
 public:
  explicit MemoryReplay(Recording rec) : rec_(std::move(rec)) {}
  bool next(TimedInput& out) override {
    if (i_ >= rec_.events.size()) return false;
    out = std::move(rec_.events[i_++]);
    return true;
  }

 private:
  Recording rec_;
  size_t i_ = 0;
};

}  // namespace

void Session::replay(std::unique_ptr<ReplaySource> source) {
  source_ = std::move(source);
  replaying_ = true;
  pending_.clear();
  pull();
}

void Session::replay(Recording rec) {
  replay(std::make_unique<MemoryReplay>(std::move(rec)));
}

void Session::pull() {
  TimedInput in;
  if (source_ && source_->next(in))
    next_ = std::move(in);
  else
    next_.reset();
}

void Session::pushLive(InputEvent e) {
  if (replaying_ || player_ || !normalise(e)) return;
  if (e.kind == InputEvent::Move && !pending_.empty() && pending_.back().kind == InputEvent::Move) {
    pending_.back() = std::move(e);
    return;
  }
  // Tested after the collapse above, so a full queue that ends in a Move still takes the newest
  // position.
  if (pending_.size() >= kMaxEventsPerTick) return;
  pending_.push_back(std::move(e));
}

void Session::post(const InputEvent& e) {
  // ticks_ is still the number of the tick about to run, the same number a replay is compared
  // against.
  if (recorder_) recorder_->write(ticks_, e);
  stage_.postInput(e);
}

void Session::runTick() {
  if (replaying_) {
    // Events of earlier ticks cannot remain: the file is in tick order and every tick
    // takes its own.
    while (next_ && next_->tick <= ticks_) {
      post(next_->event);
      pull();
    }
  } else if (player_) {
    fed_.clear();
    player_(ticks_, fed_);
    size_t posted = 0;
    for (auto& e : fed_) {
      if (posted == kMaxEventsPerTick) break;  // no more than a replay would take
      if (!normalise(e)) continue;
      post(e);
      ++posted;
    }
  } else {
    for (const auto& e : pending_) post(e);
    pending_.clear();
  }
  stage_.runTick();
  ++ticks_;
}

}  // namespace oz::platform
