/*
 * Animates numeric properties of views: add queues a tween, and advance moves the queued ones to
 * the given time, then runs the completions of those that ended. Tweens of one target never share
 * a property, because add strips the names it takes from older ones. A tween stripped bare is
 * flagged replaced, which also makes an advance still walking its copy of the list skip it.
 * Targets are held weakly, so a tween does not keep its view alive.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/easing.h"
#include "engine/fault.h"
#include "engine/view.h"

namespace oz {

void Tweener::add(const std::shared_ptr<View>& target, TweenParams params, double nowMs) {
  if (!target) return;
#ifndef NDEBUG
  for (auto& [name, end] : params.props) {
    if (!target->getProperty(name))
      programmingError("a tween of \"" + name + "\", a property view \"" + target->name +
                       "\" does not have");
  }
#endif
  // The new tween takes its properties over from older tweens of the same target.
  for (auto& t : tweens_) {
    // The key is a bare address that a new view may reuse, hence the expired check. A tween
    // without properties only waits for its completion and must not be flagged replaced.
    if (t->key != target.get() || t->target.expired() || t->props.empty()) continue;
    std::erase_if(t->props, [&](const Prop& p) { return params.props.count(p.name) > 0; });
    if (t->props.empty()) t->replaced = true;
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Active>& t) { return t->replaced; });

  auto a = std::make_shared<Active>();
  a->target = target;
  a->key = target.get();
  for (auto& [name, end] : params.props) a->props.push_back({name, 0, end});
  a->created = nowMs;
  a->delay = std::max(0.0, params.delay) * 1000.0;
  a->duration = std::max(0.0, params.time) * 1000.0;
  a->ease = easingOrDefault(params.transition);
  a->onComplete = std::move(params.onComplete);
  if (a->props.empty() && !a->onComplete) return;
  tweens_.push_back(std::move(a));
}

void Tweener::remove(const View* target, const std::string& prop) {
  for (auto& t : tweens_) {
    if (t->key != target) continue;
    if (prop.empty())
      t->props.clear();
    else
      std::erase_if(t->props, [&](const Prop& p) { return p.name == prop; });
    if (t->props.empty()) t->replaced = true;
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Active>& t) { return t->replaced; });
}

bool Tweener::isTweening(const View* target, const std::string& prop) const {
  for (auto& t : tweens_) {
    if (t->key != target || t->target.expired()) continue;
    if (prop.empty()) return true;
    for (auto& p : t->props)
      if (p.name == prop) return true;
  }
  return false;
}

void Tweener::advance(double nowMs) {
  std::vector<std::shared_ptr<Active>> done;
  // Tweens added by a completion below start advancing from the next tick.
  auto current = tweens_;
  for (auto& t : current) {
    auto target = t->target.lock();
    if (!target || t->replaced) continue;
    double elapsed = nowMs - t->created;
    if (elapsed + 1e-6 < t->delay) continue;
    if (!t->started) {
      t->started = true;
      // Start values are read after the delay, so changes made meanwhile count. Created at 1000
      // with delay 500 and duration 600, a tick at 1510 gives run 10; the end stays at 2100.
      t->startTime = t->created + t->delay;
      for (auto& p : t->props) p.start = target->getProperty(p.name).value_or(0);
    }
    double run = nowMs - t->startTime;
    bool finished = run + 1e-6 >= t->duration;
    for (auto& p : t->props) {
      // The last step writes the exact end value, and a zero duration never reaches the curve.
      double v = finished ? p.end : t->ease(run, p.start, p.end - p.start, t->duration);
      target->setProperty(p.name, v);
    }
    if (finished) done.push_back(t);
  }
  // Ended tweens leave the list first, so a completion can start a new one on the same property.
  std::erase_if(tweens_, [&](const std::shared_ptr<Active>& t) {
    return t->replaced || t->target.expired() ||
           std::find(done.begin(), done.end(), t) != done.end();
  });
  for (auto& t : done) {
    // A tween that lost all its properties to a newer one never completes.
    if (t->replaced || t->target.expired()) continue;
    if (t->onComplete) t->onComplete();
  }
}

}  // namespace oz
