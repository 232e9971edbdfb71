/*
 * Turns clips into buttons by attaching keyed listeners to them and keeping a shared ButtonState
 * in their values. setUp stores the action and adds the listeners, which lead to onPress,
 * onRelease, onRollOver, onRollOut and onClick. A click runs the stored actions at once, or after
 * the bubble's tween when the clip has a `bulle` child and the scene is alive. unset undoes this,
 * either on request or when the clip leaves the stage. Listeners hold only weak pointers to the
 * clip and the scene, so a button keeps neither alive.
 */
#include "tools/bouton.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace oz::tools {

using host::ButtonBehaviour;
using host::MainStage;
using Action = ButtonBehaviour::Action;

namespace {

// Listeners are removed by these names, so adding and removing must use the same one.
constexpr const char* kClick = "bouton.click";
constexpr const char* kPress = "bouton.press";
constexpr const char* kRelease = "bouton.release";
constexpr const char* kOver = "bouton.over";
constexpr const char* kOut = "bouton.out";
constexpr const char* kLeave = "bouton.leave";
constexpr const char* kState = "bouton";

// The prefix keeps a caller's key, even an empty one, apart from the button's own roll listeners,
// so either set can be removed without the other.
std::string rollOverKey(std::string_view key) {
  return "bouton.rollover:" + std::string(key);
}
std::string rollOutKey(std::string_view key) {
  return "bouton.rollout:" + std::string(key);
}

// What a clip holds while it is a button.
struct ButtonState {
  struct Entry {
    std::string key;
    // Shared so that a running action outlives its own removal, and so that runActions can tell a
    // replacement from the original by its pointer.
    std::shared_ptr<Action> fn;
  };
  std::vector<Entry> actions;         // in the order they were first added
  std::vector<std::string> rollKeys;  // keys of setRollOut pairs
  bool popping = false;               // a bubble click waits for its pop
};
using StatePtr = std::shared_ptr<ButtonState>;

StatePtr stateOf(View& clip, bool create) {
  if (auto s = clip.value<StatePtr>(kState)) return s;
  if (!create) return nullptr;
  auto s = std::make_shared<ButtonState>();
  clip.values[kState] = s;
  return s;
}

// The cast is unchecked and relies on the pointer having been made from a MainStage, as the
// constructor does. A scene that is gone gives null.
std::shared_ptr<MainStage> sceneOf(const std::weak_ptr<View>& scene) {
  return std::static_pointer_cast<MainStage>(scene.lock());
}

void playSfx(const std::weak_ptr<View>& scene, const char* name) {
  if (auto s = sceneOf(scene)) s->playSfx(name);
}

// State 3 with its child `clip` still playing through: releases and rolls leave the look.
bool pressAnimating(const View& c) {
  // With a ten-frame `clip`, frame 4 counts as still playing and frame 10 does not. A one-frame
  // child never holds the look.
  if (c.currentFrame() != 3) return false;
  auto anim = c.getChildByName("clip");
  return anim && anim->totalFrames() > 1 && anim->currentFrame() < anim->totalFrames();
}

// The bubble swells to 1.2 and bounces back to 1 over 0.3 s.
void pop(MainStage& scene, const ViewPtr& bulle, std::function<void()> done) {
  bulle->scaleX = bulle->scaleY = 1.2;
  TweenParams p;
  p.props = {{"scaleX", 1}, {"scaleY", 1}};
  p.time = 0.3;
  p.transition = "easeOutBounce";
  if (done) p.onComplete = std::move(done);
  scene.AddTween(bulle, std::move(p));
}

// Runs the actions the clip holds now; one removed by an earlier action does not run.
void runActions(View& clip, Event* click) {
  auto st = stateOf(clip, false);
  if (!st) return;
  // An action may take the clip off the stage and drop its last other owner, so this reference
  // keeps it alive until the loop ends.
  ViewPtr keep = clip.self();
  // Actions may add, replace or clear entries, which would invalidate iteration over the live
  // list. Ones added meanwhile wait for the next click.
  auto now = st->actions;
  for (auto& entry : now) {
    // Compares the function pointer and not the key, so an action replaced under the same key
    // during this run counts as removed.
    bool still = std::any_of(st->actions.begin(), st->actions.end(),
                             [&](const ButtonState::Entry& e) { return e.fn == entry.fn; });
    if (still && *entry.fn) (*entry.fn)(clip, click);
  }
}

void onPress(View& c) {
  if (c.totalFrames() > 2) c.gotoAndStop(3);
}

// The sound plays even when the press animation holds the look. An off clip without a fourth state
// keeps its present frame and does not go to the hover look.
void onRelease(const std::weak_ptr<View>& scene, View& c) {
  playSfx(scene, "bubble_bt");
  if (pressAnimating(c)) return;
  int states = c.totalFrames();
  if (creatButton::isOff(c)) {
    if (states > 3) c.gotoAndStop(4);
  } else if (states > 1) {
    c.gotoAndStop(2);
  }
}

void onRollOver(const std::weak_ptr<View>& scene, View& c) {
  if (pressAnimating(c)) return;
  if (c.totalFrames() > 1) c.gotoAndStop(2);
  playSfx(scene, "water_drip");
  auto bulle = c.getChildByName("bulle");
  auto s = sceneOf(scene);
  if (!bulle || !s) return;
  // A pending bubble click owns the bubble's tween: taking it over would lose the action.
  auto st = stateOf(c, false);
  // Both conditions are needed: `popping` tells a click's tween from a hover's, and a flag with no
  // tween running must not block the hover pop.
  if (st && st->popping && s->stage().tweens().isTweening(bulle.get(), "scaleX")) return;
  pop(*s, bulle, nullptr);
}

void onRollOut(View& c) {
  if (pressAnimating(c)) return;
  c.gotoAndStop(1);
}

void onClick(const std::weak_ptr<View>& scene, View& c, Event& e) {
  auto st = stateOf(c, false);
  if (!st) return;
  auto bulle = c.getChildByName("bulle");
  auto s = sceneOf(scene);
  if (!bulle || !s) {
    runActions(c, &e);
    return;
  }
  // A bubble button acts once until it is set up again.
  c.removeListener(EventType::Click, kClick);
  st->popping = true;
  // The tween may finish after the clip is gone, so its callback must neither keep the clip alive
  // nor assume that it exists.
  std::weak_ptr<View> weak = c.self();
  pop(*s, bulle, [weak] {
    auto clip = weak.lock();
    if (!clip) return;
    // The flag is cleared before the actions run, so they see a button with no click pending. They
    // get a null event, the click itself being long over.
    if (auto st2 = stateOf(*clip, false)) st2->popping = false;
    runActions(*clip, nullptr);
  });
}

void removeRollPair(View& clip, std::string_view key) {
  clip.removeListener(EventType::RollOver, rollOverKey(key));
  clip.removeListener(EventType::RollOut, rollOutKey(key));
}

// With `leaving` false only the button's own handlers and actions go and the setRollOut pairs
// stay; with it true the pairs go too.
void unset(View& clip, bool leaving) {
  clip.useHandCursor = false;
  clip.mouseChildren = true;
  static const std::pair<EventType, const char*> handling[] = {{EventType::Click, kClick},
                                                               {EventType::MouseDown, kPress},
                                                               {EventType::MouseUp, kRelease},
                                                               {EventType::RollOver, kOver},
                                                               {EventType::RollOut, kOut}};
  for (auto& [type, key] : handling) clip.removeListener(type, key);
  auto st = stateOf(clip, false);
  // This also disarms a bubble pop under way: its callback still runs but finds no actions.
  if (st) st->actions.clear();
  if (leaving && st) {
    for (auto& k : st->rollKeys) removeRollPair(clip, k);
    st->rollKeys.clear();
  }
  // Roll actions still held keep the leaving handler that will drop them.
  if (!st || st->rollKeys.empty()) clip.removeListener(EventType::RemovedFromStage, kLeave);
}

void addLeaveHandler(View& clip) {
  // The clip owns this listener, so a strong pointer here would form a cycle and the clip would
  // never be freed.
  std::weak_ptr<View> weak = clip.self();
  clip.addListener(EventType::RemovedFromStage, kLeave, [weak](Event&) {
    if (auto c = weak.lock()) unset(*c, true);
  });
}

}  // namespace

// weak_from_this gives an empty pointer until a shared_ptr owns the scene, so this object cannot
// be built usefully inside MainStage's constructor.
creatButton::creatButton(MainStage& scene) : scene_(scene.weak_from_this()) {}

void creatButton::setUp(const ViewPtr& clip, Action action, std::string key, bool withRoll) {
  if (!clip) return;
  clip->useHandCursor = true;
  if (withRoll) clip->mouseChildren = false;
  auto st = stateOf(*clip, true);
  std::weak_ptr<View> weak = clip;
  // The listeners capture this copy and not `this`, which lets them outlive the creatButton that
  // made them.
  auto scene = scene_;
  // Without an action the clip still gets its cursor and any roll looks, but no click or release
  // handler is added, and actions it already holds stay.
  if (action) {
    auto fn = std::make_shared<Action>(std::move(action));
    auto it = std::find_if(st->actions.begin(), st->actions.end(),
                           [&](const ButtonState::Entry& e) { return e.key == key; });
    // A replacement keeps its place in the running order. It is a new pointer, so a run in
    // progress skips the old action.
    if (it != st->actions.end())
      it->fn = std::move(fn);
    else
      st->actions.push_back({std::move(key), std::move(fn)});
    // Adding the click listener on every set-up also rearms a bubble button, whose listener
    // onClick removed.
    clip->addListener(EventType::Click, kClick, [scene, weak](Event& e) {
      if (auto c = weak.lock()) onClick(scene, *c, e);
    });
    clip->addListener(EventType::MouseUp, kRelease, [scene, weak](Event&) {
      if (auto c = weak.lock()) onRelease(scene, *c);
    });
  }
  if (withRoll) {
    clip->addListener(EventType::MouseDown, kPress, [weak](Event&) {
      if (auto c = weak.lock()) onPress(*c);
    });
    clip->addListener(EventType::RollOver, kOver, [scene, weak](Event&) {
      if (auto c = weak.lock()) onRollOver(scene, *c);
    });
    clip->addListener(EventType::RollOut, kOut, [weak](Event&) {
      if (auto c = weak.lock()) onRollOut(*c);
    });
  }
  addLeaveHandler(*clip);
}

void creatButton::setButton(const ViewPtr& clip, Action action, std::string key) {
  setUp(clip, std::move(action), std::move(key), true);
}

void creatButton::setButtonNoRoll(const ViewPtr& clip, Action action, std::string key) {
  setUp(clip, std::move(action), std::move(key), false);
}

void creatButton::unsetButton(const ViewPtr& clip) {
  if (clip) unset(*clip, false);
}

void creatButton::setRollOut(const ViewPtr& clip, Action over, Action out, std::string key) {
  if (!clip || (!over && !out)) return;
  // Both halves go first, so a new pair with only `over` does not leave the previous `out` behind
  // under the same key.
  removeRollPair(*clip, key);
  std::weak_ptr<View> weak = clip;
  auto wrap = [weak](std::shared_ptr<Action> fn) {
    return [weak, fn](Event& e) {
      if (auto c = weak.lock()) (*fn)(*c, &e);
    };
  };
  if (over)
    clip->addListener(EventType::RollOver, rollOverKey(key),
                      wrap(std::make_shared<Action>(std::move(over))));
  if (out)
    clip->addListener(EventType::RollOut, rollOutKey(key),
                      wrap(std::make_shared<Action>(std::move(out))));
  // A clip that is not a button gets a state here too, because unset needs `rollKeys` to find the
  // pairs when the clip leaves the stage.
  auto st = stateOf(*clip, true);
  if (std::find(st->rollKeys.begin(), st->rollKeys.end(), key) == st->rollKeys.end())
    st->rollKeys.push_back(key);
  addLeaveHandler(*clip);
}

void creatButton::removeRollEvent(const ViewPtr& clip, std::string_view key) {
  if (!clip) return;
  removeRollPair(*clip, key);
  // The key is forgotten along with its listeners, so a later unset no longer counts it as a
  // reason to keep the leaving handler.
  if (auto st = stateOf(*clip, false)) std::erase(st->rollKeys, std::string(key));
}

void install() {
  MainStage::buttonFactory = [](MainStage& scene) -> std::unique_ptr<ButtonBehaviour> {
    return std::make_unique<creatButton>(scene);
  };
}

}  // namespace oz::tools
