#pragma once
// Tweens of numeric view properties on the game clock.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace oz {

class View;

// The record handed to the tweening facility: target values by property name, `time`
// and `delay` in seconds, a Penner curve name (empty: "easeOutExpo"), and a completion
// (it captures whatever it needs). Written with designated initialisers:
//   stage.addTween(v, {.props = {{"x", 1200}}, .time = 0.6, .transition = "easeOutBounce",
//                      .onComplete = [weak] { ... }});
// A property the target does not have is a programming error (see fault.h).
// Every member has a default, so any of them can be left out.
struct TweenParams {
  std::map<std::string, double> props{};
  double time = 0;
  double delay = 0;
  std::string transition{};
  std::function<void()> onComplete{};
};

class Tweener {
 public:
  // Starts a tween; a property already tweened on that target is taken over by this one.
  void add(const std::shared_ptr<View>& target, TweenParams params, double nowMs);
  // Removes every tween of the target (optionally of one property) without completing.
  void remove(const View* target, const std::string& prop = {});
  bool isTweening(const View* target, const std::string& prop = {}) const;
  // Step 4 of a tick: advance all tweens, then run the completions of those that ended.
  void advance(double nowMs);
  size_t size() const { return tweens_.size(); }

 private:
  struct Prop {
    std::string name;
    double start = 0, end = 0;
  };
  struct Active {
    std::weak_ptr<View> target;
    const View* key;
    std::vector<Prop> props;
    double created, delay, duration;
    bool started = false;
    bool replaced = false;  // lost its last property to a newer tween
    double startTime = 0;
    double (*ease)(double, double, double, double);
    std::function<void()> onComplete;
  };
  std::vector<std::shared_ptr<Active>> tweens_;
};

}  // namespace oz
