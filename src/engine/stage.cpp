/*
 * Runs the game tick and routes pointer and key input to the display list. The platform queues
 * input, and runTick applies it, then runs pollers, timers, tweens, timelines and per-tick
 * handlers in that fixed order, at one unchanging clock value. Handlers may change the display
 * list at any step, so the loops work on snapshots and check again before each call that a view or
 * timer still counts. Pointer input first settles the hover chain through hitTarget, then bubbles
 * an event from the target up to the stage.
 */
#include "engine/stage.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "engine/timer.h"

namespace oz {

namespace {
// The newest stage on this thread. Each stage remembers the one it replaced in previous_, so
// stages nest like a stack and a second thread has its own.
thread_local Stage* currentStage = nullptr;

// Collects v and its descendants, parent before children and children in z-order. The list holds
// shared pointers, so the views survive handlers that take them out of the tree.
void preorder(View& v, std::vector<ViewPtr>& out) {
  out.push_back(v.self());
  for (auto& c : v.children()) preorder(*c, out);
}
}  // namespace

double nowMs() {
  Stage* s = Stage::current();
  return s ? s->timeMs() : 0;
}

Stage::Stage() {
  name = "root";
  // The stage counts as on stage from birth, since no parent will ever attach it.
  isStageRoot_ = true;
  onStage_ = true;
  firstHookPending_ = false;
  previous_ = currentStage;
  currentStage = this;
}

Stage::~Stage() {
  // A stage destroyed while a newer one is current leaves currentStage alone.
  if (currentStage == this) currentStage = previous_;
}

Stage* Stage::current() {
  return currentStage;
}

std::shared_ptr<Stage> Stage::make() {
  return std::make_shared<Stage>();
}

void Stage::addTween(const ViewPtr& target, TweenParams params) {
  tweens_.add(target, std::move(params), timeMs());
}

void Stage::addPoller(std::string key, std::function<void()> poll) {
  // A key already present keeps its old function, and the new one is dropped.
  for (auto& p : pollers_)
    if (p.first == key) return;
  pollers_.emplace_back(std::move(key), std::move(poll));
}

void Stage::removePoller(std::string_view key) {
  std::erase_if(pollers_, [&](auto& p) { return p.first == key; });
}

void Stage::postInput(InputEvent e) {
  input_.push_back(std::move(e));
}

void Stage::registerTimer(const std::shared_ptr<Timer>& t) {
  timers_.push_back(t);
}

// ---- The tick ----

void Stage::runTick() {
  inTick_ = true;
  // Tick handlers registered from here on, even by this tick's input or timers, get a higher
  // number, and runTickHandlers leaves them for the next tick.
  tickStartSeq_ = View::lastTickSeq();
  // (1) input queued since the last tick, in order.
  // Events posted while these are applied wait for the next tick. Both buffers keep
  // their room from tick to tick.
  std::swap(applying_, input_);
  for (auto& e : applying_) applyInput(e);
  applying_.clear();
  // (2) network completions.
  auto pollers = pollers_;
  // The loop runs over a copy, since a completion may add or remove pollers. One removed during
  // this step still gets its call.
  for (auto& p : pollers) p.second();
  // (3) due timers, (4) tweens, (5) timelines, (6) per-tick handlers.
  runTimers();
  tweens_.advance(timeMs());
  runTimelines();
  runTickHandlers();
  inTick_ = false;
  // Counted last, so timeMs() gives the same value to all steps: in the tick with number 30 they
  // all see 1000 ms.
  ++tick_;
}

// Rebuilds the timer list without the stopped, ownerless and repeated entries, then fires what is
// due. The new list is in place before the first handler runs, so a timer registered by a handler
// is added to it and is not lost.
void Stage::runTimers() {
  double now = timeMs();
  std::vector<std::shared_ptr<Timer>> due;
  std::vector<std::weak_ptr<Timer>> keep;
  // A timer stopped and started again is listed twice: keep it once.
  std::unordered_set<const Timer*> seen;
  for (auto& w : timers_) {
    auto t = w.lock();
    if (!t || !t->running() || !t->ownerAlive() || !seen.insert(t.get()).second) continue;
    keep.push_back(t);
    // The small tolerance lets a timer fire in its own tick when rounding leaves its due time a
    // hair above the clock.
    if (t->due() <= now + 1e-6) due.push_back(t);
  }
  timers_ = std::move(keep);
  // Earliest due first. The sequence number settles ties, so the order is the same on every run.
  std::sort(due.begin(), due.end(), [](auto& a, auto& b) {
    return std::make_pair(a->due(), a->seq()) < std::make_pair(b->due(), b->seq());
  });
  for (auto& t : due) {
    // An earlier handler may have stopped it (or destroyed its owner).
    if (t->running() && t->ownerAlive() && t->due() <= now + 1e-6) t->fire(now);
  }
}

void Stage::runTimelines() {
  std::vector<ViewPtr> views;
  preorder(*this, views);
  for (auto& v : views) {
    // An earlier timeline may have removed this view, hence the check at the moment of the call.
    if (v.get() != this && v->onStage()) v->advanceTimeline(tick_);
  }
}

void Stage::runTickHandlers() {
  uint64_t limit = tickStartSeq_;
  std::vector<ViewPtr> views;
  preorder(*this, views);
  struct Due {
    uint64_t seq;
    WeakView owner;
    std::string key;
  };
  std::vector<Due> due;
  for (auto& v : views)
    for (auto& h : v->tickHandlers())
      if (h.seq <= limit) due.push_back({h.seq, v, h.key});
  // Registration order across the whole tree, whatever the views' places in it.
  std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.seq < b.seq; });
  for (auto& d : due) {
    auto v = d.owner.lock();
    if (!v || !v->onStage()) continue;
    TickHandler fn;
    // Looked up again by number, since an earlier handler may have removed this one. The function
    // is copied before the call, so a handler can remove itself while it runs.
    for (auto& h : v->tickHandlers())
      if (h.seq == d.seq) fn = h.fn;
    if (fn) fn();
  }
}

// ---- Display changes ----

void Stage::viewsAttached(const std::vector<ViewPtr>& added) {
  // Parent first, then children in z-order: the order they were marked.
  for (auto& v : added) {
    if (!v->onStage()) continue;
    if (v->firstHookPending_) v->enterFrame(v->frame_);
    // Entering the frame runs hooks that may have taken the view off the stage again.
    if (!v->onStage()) continue;
    Event e{EventType::AddedToStage, v.get()};
    v->dispatchHere(e);
  }
}

void Stage::viewsDetached(const std::vector<ViewPtr>& removed) {
  for (auto& v : removed) {
    Event e{EventType::RemovedFromStage, v.get()};
    v->dispatchHere(e);
  }
}

// ---- Input ----

namespace {}  // namespace

Stage::Probe Stage::into(const View& v, const Probe& outer) {
  if (outer.flat) return outer;
  const Matrix& inv = v.placement().inverse;
  // An inverse of zeros marks a view flattened to nothing. The flag then passes unchanged to
  // everything below it.
  if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return {{0, 0}, true};
  return {inv.apply(outer.at), false};
}

namespace {

// The view's own shapes or those of its visible children (hitTestPoint with shapeFlag).
bool shapeHit(const View& v, const Stage::Probe& local) {
  if (v.hitOwn(local.at)) return true;
  for (auto& c : v.children())
    if (c->visible && shapeHit(*c, Stage::into(*c, local))) return true;
  return false;
}

// The view the pointer hits inside v, or null. Children are tried top-down before the
// view's own shapes; a view with mouseChildren off is hit as a whole.
View* pick(View& v, const Stage::Probe& outer) {
  if (!v.visible || (!v.mouseChildren && !v.mouseEnabled)) return nullptr;
  const Stage::Probe local = Stage::into(v, outer);
  if (!v.mouseChildren) return shapeHit(v, local) ? &v : nullptr;
  const auto& kids = v.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (View* t = pick(**it, local)) return t;
  }
  if (v.mouseEnabled && v.hitOwn(local.at)) return &v;
  return nullptr;
}

}  // namespace

// Starts at the stage's children, so the stage's own shapes and mouse flags play no part.
ViewPtr Stage::hitTarget(Point p) {
  View* t = nullptr;
  const Probe local = into(*this, {p});
  const auto& kids = children();
  for (auto it = kids.rbegin(); it != kids.rend() && !t; ++it) t = pick(**it, local);
  // Anonymous artwork passes the hit to its nearest interactive ancestor.
  while (t && !t->interactive && t->parent()) t = t->parent();
  if (!t || t == this) return nullptr;
  return t->self();
}

bool Stage::wantsHandCursor() const {
  for (auto& w : hoverChain_)
    if (auto v = w.lock(); v && v->useHandCursor && v->onStage()) return true;
  return false;
}

void Stage::dispatchBubbling(EventType type, View* target) {
  if (!target) target = this;
  bool anyone = false;
  // Looks for a listener first, so an event nobody hears, such as most pointer moves, builds no
  // chain.
  for (View* v = target; v && !anyone; v = v->parent()) anyone = v->hasListeners(type);
  if (!anyone) return;
  std::vector<ViewPtr> chain;
  // The route is fixed and its views held before the first listener runs, so a listener that moves
  // or removes views does not change who hears the event.
  for (View* v = target; v; v = v->parent()) chain.push_back(v->self());
  Event e{type, target};
  e.stageX = pointer_.x;
  e.stageY = pointer_.y;
  for (auto& v : chain) {
    v->dispatchHere(e);
    if (e.propagationStopped) break;
  }
}

// Compares from the deepest view upwards, with n counting down the stored chain. The expired()
// check matters because a new view can get the address of a dead one.
bool Stage::sameHover(const View* target) const {
  size_t n = hoverChain_.size();
  for (const View* v = target; v && v != this; v = v->parent()) {
    if (n == 0) return false;
    --n;
    if (hoverRaw_[n] != v || hoverChain_[n].expired()) return false;
  }
  return n == 0;
}

ViewPtr Stage::updateHover(bool inside, bool* listenersRan) {
  ViewPtr target = inside ? hitTarget(pointer_) : nullptr;
  if (sameHover(target.get())) return target;  // nothing entered, nothing left
  std::vector<ViewPtr> chain;                  // root first
  for (View* v = target.get(); v && v != this; v = v->parent()) chain.push_back(v->self());
  std::reverse(chain.begin(), chain.end());
  std::vector<ViewPtr> old;
  for (auto& w : hoverChain_)
    if (auto v = w.lock()) old.push_back(v);
  auto has = [](const std::vector<ViewPtr>& c, const ViewPtr& v) {
    return std::find(c.begin(), c.end(), v) != c.end();
  };
  // The new chain is stored before any event goes out, so listeners that ask about the hover see
  // the new state.
  hoverChain_.clear();
  hoverRaw_.clear();
  for (auto& v : chain) hoverChain_.push_back(v), hoverRaw_.push_back(v.get());
  // Leave from the deepest view outwards, enter from the outermost inwards.
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    if (has(chain, *it)) continue;
    if (listenersRan && (*it)->hasListeners(EventType::RollOut)) *listenersRan = true;
    Event e{EventType::RollOut, it->get()};
    e.stageX = pointer_.x, e.stageY = pointer_.y;
    (*it)->dispatchHere(e);
  }
  for (auto& v : chain) {
    if (has(old, v)) continue;
    if (listenersRan && v->hasListeners(EventType::RollOver)) *listenersRan = true;
    Event e{EventType::RollOver, v.get()};
    e.stageX = pointer_.x, e.stageY = pointer_.y;
    v->dispatchHere(e);
  }
  return target;
}

void Stage::applyInput(const InputEvent& in) {
  switch (in.kind) {
    case InputEvent::Move:
    case InputEvent::Down:
    case InputEvent::Up: {
      pointer_ = {in.x, in.y};
      pointerInside_ = true;
      bool listenersRan = false;
      ViewPtr target = updateHover(true, &listenersRan);
      // Roll-over and roll-out listeners may have changed what lies under the pointer.
      if (listenersRan) target = hitTarget(pointer_);
      View* t = target ? target.get() : this;
      if (in.kind == InputEvent::Move) {
        dispatchBubbling(EventType::MouseMove, t);
      } else if (in.kind == InputEvent::Down) {
        pointerDown_ = true;
        pressTarget_ = t->self();
        dispatchBubbling(EventType::MouseDown, t);
      } else {
        pointerDown_ = false;
        dispatchBubbling(EventType::MouseUp, t);
        // A click needs press and release on the same view, still on stage after the MouseUp
        // listeners ran. A press on bare stage works alike, with the stage as target.
        auto pressed = pressTarget_.lock();
        pressTarget_.reset();
        if (pressed && pressed.get() == t && (t == this || t->onStage()))
          dispatchBubbling(EventType::Click, t);
      }
      break;
    }
    case InputEvent::Leave: {
      pointerInside_ = false;
      updateHover(false, nullptr);
      Event e{EventType::MouseLeave, this};
      e.stageX = pointer_.x, e.stageY = pointer_.y;
      dispatchHere(e);
      break;
    }
    case InputEvent::Key:
    case InputEvent::Text:
    case InputEvent::FocusLost:
    case InputEvent::FocusGained: {
      EventType type = in.kind == InputEvent::Key         ? EventType::Key
                       : in.kind == InputEvent::Text      ? EventType::TextInput
                       : in.kind == InputEvent::FocusLost ? EventType::FocusLost
                                                          : EventType::FocusGained;
      Event e{type, this};
      e.text = in.text;
      dispatchHere(e);
      break;
    }
  }
}

}  // namespace oz
