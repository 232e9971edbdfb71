#pragma once
// The stage: the root of the display list and the owner of the game clock. One tick:
// (1) queued input, (2) network completions, (3) due timers, (4) tweens and their
// completions, (5) timelines and frame hooks, (6) per-tick handlers. Drawing is the
// platform's business, after the tick.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/tween.h"
#include "engine/view.h"

namespace oz {

constexpr int kTicksPerSecond = 30;
constexpr double kStageWidth = 960;
constexpr double kStageHeight = 640;

struct InputEvent {
  enum Kind { Down, Up, Move, Leave, Key, Text, FocusLost, FocusGained } kind;
  InputEvent(Kind k = Move, double px = 0, double py = 0, std::string t = {})
      : kind(k), x(px), y(py), text(std::move(t)) {}
  double x = 0, y = 0;  // stage units
  std::string text;     // Key: key name ("back", "F11", ...); Text: UTF-8
};

class Stage : public View {
 public:
  Stage();
  ~Stage() override;

  // The stage the current thread runs (the last one created and still alive).
  static Stage* current();
  static std::shared_ptr<Stage> make();

  // ---- Clock ----
  int64_t tick() const { return tick_; }
  // The game's millisecond clock: tick x 1000 / 30.
  double timeMs() const { return tick_ * 1000.0 / kTicksPerSecond; }
  void runTick();
  bool inTick() const { return inTick_; }

  // ---- Services ----
  Random& random() { return random_; }
  Tweener& tweens() { return tweens_; }
  void addTween(const ViewPtr& target, TweenParams params);
  // Step 2: pollers run once per tick (the HTTP client delivers its completions there).
  void addPoller(std::string key, std::function<void()> poll);
  void removePoller(std::string_view key);

  // ---- Input ----
  void postInput(InputEvent e);
  Point pointer() const { return pointer_; }
  bool pointerInside() const { return pointerInside_; }
  bool pointerDown() const { return pointerDown_; }
  // The view the pointer would hit at a stage point (null over nothing but the stage).
  ViewPtr hitTarget(Point stagePoint);
  // True when the hovered target (or an ancestor) wants the hand cursor.
  bool wantsHandCursor() const;

  // Engine internals.
  // A stage point carried down the display list into each view's own coordinates, one
  // view at a time. Under a view flattened to nothing (a scale of 0) every point is the
  // origin, as globalToLocal gives there.
  struct Probe {
    Point at;
    bool flat = false;
  };
  static Probe into(const View& v, const Probe& outer);
  void registerTimer(const std::shared_ptr<class Timer>& t);
  void viewsAttached(const std::vector<ViewPtr>& added);
  void viewsDetached(const std::vector<ViewPtr>& removed);

 private:
  void applyInput(const InputEvent& e);
  // Sends roll-outs and roll-overs for the view now under the pointer (none when not
  // `inside`) and returns it; `listenersRan` is set when any listener ran.
  ViewPtr updateHover(bool inside, bool* listenersRan);
  bool sameHover(const View* target) const;
  void dispatchBubbling(EventType type, View* target);
  void runTimers();
  void runTimelines();
  void runTickHandlers();

  int64_t tick_ = 0;
  bool inTick_ = false;
  uint64_t tickStartSeq_ = 0;  // handlers registered after this wait for the next tick
  Random random_;
  Tweener tweens_;
  std::vector<InputEvent> input_;
  std::vector<InputEvent> applying_;  // this tick's, while they are applied
  std::vector<std::pair<std::string, std::function<void()>>> pollers_;
  std::vector<std::weak_ptr<class Timer>> timers_;
  Point pointer_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  WeakView pressTarget_;
  std::vector<WeakView> hoverChain_;   // root first
  std::vector<const View*> hoverRaw_;  // the same, to compare without locking
  Stage* previous_ = nullptr;
};

// The current stage's clock in milliseconds (0 when there is none).
double nowMs();

}  // namespace oz
