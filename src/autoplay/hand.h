#pragma once
// The autoplay's one finger. Strategies and the screen navigation say what they want
// (tap here, hold there, let go); the hand does it within a person's limits, whatever
// is asked: at most 8 presses a second, the pointer moving at most 2,500 units a second,
// a tap's press lasting a little while. What comes out is plain input, one tick at a
// time, for the same queue live input goes through.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/geom.h"
#include "engine/stage.h"

namespace oz::autoplay {

struct Limits {
  int pressesPerSecond = 8;
  double unitsPerSecond = 2500;  // pointer speed, pressed or not
  int holdTicks = 2;             // how long a tap keeps the finger down
};

class Hand {
 public:
  explicit Hand(Limits limits = {});

  // ---- What is wanted; it stands until something else is asked. ----
  // Goes to p, presses, lets go after the hold. One tap per ask: ask again for the next.
  void tap(Point p);
  // Goes to p and presses there; once down, drags toward p.
  void hold(Point p);
  // Goes to p without pressing (dragging, when the finger is down from a hold).
  void moveTo(Point p);
  // Lets go and stays.
  void rest();

  // Makes this tick's input from what is wanted: call once a tick, at the tick boundary.
  void step(int64_t tick, std::vector<InputEvent>& out);

  Point at() const { return at_; }
  bool down() const { return down_; }
  // True while a tap is asked for and not yet pressed.
  bool tapPending() const { return want_ == Want::Tap; }
  int64_t presses() const { return presses_; }
  const Limits& limits() const { return limits_; }

 private:
  enum class Want { Rest, Move, Tap, Hold };
  bool mayPress(int64_t tick) const;
  void press(int64_t tick, std::vector<InputEvent>& out, bool tap);
  void release(int64_t tick, std::vector<InputEvent>& out);
  // One tick's travel toward `target`; true once there.
  bool travel(Point target, std::vector<InputEvent>& out);

  Limits limits_;
  Want want_ = Want::Rest;
  Point target_;
  Point at_{kStageWidth / 2, kStageHeight / 2};
  bool down_ = false;
  bool tapping_ = false;  // the press is a tap's, released by the hand itself
  int64_t downAt_ = -1, upAt_ = -1;
  std::array<int64_t, 16> recent_{};  // ticks of the latest presses, newest first
  int64_t presses_ = 0;
};

}  // namespace oz::autoplay
