#pragma once
// The tick pump shared by the window and the headless loop: collects the input of the
// coming tick (live, or from a replay), records it, posts it to the stage, runs the tick.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/stage.h"
#include "platform/recording.h"

namespace oz::platform {

// Plays instead of a person (the autoplay): asked at each tick boundary for that tick's
// input, which is then normalised, recorded and posted like live input.
using InputSource = std::function<void(int64_t tick, std::vector<InputEvent>& out)>;

class Session {
 public:
  explicit Session(Stage& stage) : stage_(stage) {}

  // Feeds the source's events instead of live input from now on.
  void replay(std::unique_ptr<ReplaySource> source);
  void replay(Recording rec);  // a recording in memory
  bool replaying() const { return replaying_; }
  // Events of the replay not yet posted.
  bool replayPending() const { return next_.has_value(); }
  // What stopped the replay's source early, if anything did.
  std::string replayError() const { return source_ ? source_->error() : std::string(); }

  void record(InputRecorder* recorder) { recorder_ = recorder; }

  // Takes the input from `player` from now on; live input is then ignored.
  void feed(InputSource player) { player_ = std::move(player); }

  // Live input for the next tick, normalised like a replay; ignored while replaying.
  // Moves within one tick collapse into the last one; past kMaxEventsPerTick events a
  // tick, the rest is dropped, as a replay would refuse them.
  void pushLive(InputEvent e);

  // Step (1), then the stage's tick.
  void runTick();
  // Ticks run so far: the number of the next tick.
  int64_t ticks() const { return ticks_; }

 private:
  void post(const InputEvent& e);
  void pull();

  Stage& stage_;
  int64_t ticks_ = 0;
  std::vector<InputEvent> pending_;
  bool replaying_ = false;
  std::unique_ptr<ReplaySource> source_;
  std::optional<TimedInput> next_;  // the source's next event, read ahead
  InputRecorder* recorder_ = nullptr;
  InputSource player_;
  std::vector<InputEvent> fed_;
};

}  // namespace oz::platform
