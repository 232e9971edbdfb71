#include "platform/session.h"

namespace oz::platform {

void Session::replay(Recording rec) {
  replay_ = std::move(rec);
  next_ = 0;
  replaying_ = true;
  pending_.clear();
}

void Session::pushLive(InputEvent e) {
  if (replaying_ || source_ || !normalise(e)) return;
  if (e.kind == InputEvent::Move && !pending_.empty() && pending_.back().kind == InputEvent::Move) {
    pending_.back() = std::move(e);
    return;
  }
  pending_.push_back(std::move(e));
}

void Session::post(const InputEvent& e) {
  if (recorder_) recorder_->write(ticks_, e);
  stage_.postInput(e);
}

void Session::runTick() {
  if (replaying_) {
    // Events of earlier ticks cannot remain: the file is in tick order and every tick
    // takes its own.
    while (next_ < replay_.events.size() && replay_.events[next_].tick <= ticks_)
      post(replay_.events[next_++].event);
  } else if (source_) {
    fed_.clear();
    source_(ticks_, fed_);
    for (auto& e : fed_)
      if (normalise(e)) post(e);
  } else {
    for (const auto& e : pending_) post(e);
    pending_.clear();
  }
  stage_.runTick();
  ++ticks_;
}

}  // namespace oz::platform
