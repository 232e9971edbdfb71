/*
 * Implements the view tree: parent and child links, a frame timeline, keyed handlers and geometry.
 * Parents own their children through shared pointers, while the link back to the parent is a bare
 * pointer that each add, remove and destructor must keep in step. Adding or removing below a view
 * on stage flags the whole subtree first and then tells the stage. Gotos and ticks both go through
 * enterFrame, which swaps the state children before the hook runs. Positions, bounds and hit tests
 * are all built from each view's cached local matrix.
 */
#include "engine/view.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/fault.h"
#include "engine/stage.h"
#include "engine/timer.h"

namespace oz {

namespace {

std::atomic<uint64_t> tickSeq{0};

int64_t currentTick() {
  // Frames entered between ticks (set-up code) advance in the next tick as usual.
  Stage* s = Stage::current();
  return s && s->inTick() ? s->tick() : -1;
}

}  // namespace

// ---- Construction ----

View::View() = default;

// A child may outlive this view through another shared pointer, so its bare parent pointer must be
// cleared here.
View::~View() {
  for (auto& c : children_) c->parent_ = nullptr;
}

ViewPtr View::create(std::string name) {
  auto v = std::make_shared<View>();
  v->name = std::move(name);
  return v;
}

// ---- Properties ----

std::optional<double> View::getProperty(std::string_view p) const {
  if (p == "x") return x;
  if (p == "y") return y;
  if (p == "scaleX") return scaleX;
  if (p == "scaleY") return scaleY;
  if (p == "rotation") return rotation;
  if (p == "alpha") return alpha;
  if (p == "width") return width();
  if (p == "height") return height();
  return std::nullopt;
}

// False means the name is unknown and nothing was changed.
bool View::setProperty(std::string_view p, double v) {
  if (p == "x")
    x = v;
  else if (p == "y")
    y = v;
  else if (p == "scaleX")
    scaleX = v;
  else if (p == "scaleY")
    scaleY = v;
  else if (p == "rotation")
    rotation = v;
  else if (p == "alpha")
    alpha = v;
  else if (p == "width")
    setWidth(v);
  else if (p == "height")
    setHeight(v);
  else
    return false;
  return true;
}

// ---- Hierarchy ----

View* View::root() {
  View* v = this;
  while (v->parent_) v = v->parent_;
  return v;
}

bool View::contains(const View* v) const {
  for (; v; v = v->parent_)
    if (v == this) return true;
  return false;
}

int View::childIndex(const View* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

View& View::addChild(ViewPtr child) {
  return addChildAt(std::move(child), children_.size());
}

View& View::addChildAt(ViewPtr child, size_t index) {
  // Refuses null, the view itself and its ancestors: a cycle would make the walks up the parents
  // in root and contains run forever.
  if (!child || child.get() == this || child->contains(this)) return *this;
  if (child->parent_ == this) {
    // Moving within the same parent keeps it on the display.
    int at = childIndex(child.get());
    children_.erase(children_.begin() + at);
    // The index counts positions after the erase. With children A, B, C, moving A to index 2 gives
    // B, C, A; addChild passes 3, which is clamped to 2 for the same result.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + index, std::move(child));
    return *this;
  }
  // A move between two parents on stage is a full detach followed by an attach, and the stage is
  // told of both.
  if (child->parent_) child->parent_->removeChild(child.get());
  index = std::min(index, children_.size());
  attachChild(child, index);
  return *this;
}

// The links and the on-stage flags of the whole subtree are set before the stage is told, so
// whatever it calls finds the tree complete.
void View::attachChild(const ViewPtr& child, size_t index) {
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  if (onStage_) {
    std::vector<ViewPtr> added, removed;
    child->markOnStage(true, added, removed);
    if (Stage* s = Stage::current()) s->viewsAttached(added);
  }
}

ViewPtr View::removeChild(View* child) {
  int at = childIndex(child);
  if (at < 0) return nullptr;
  // The list may hold the last reference, so this one keeps the child alive through the erase and
  // the stage's call.
  ViewPtr keep = children_[at];
  children_.erase(children_.begin() + at);
  keep->parent_ = nullptr;
  if (keep->onStage_) {
    std::vector<ViewPtr> added, removed;
    keep->markOnStage(false, added, removed);
    if (Stage* s = Stage::current()) s->viewsDetached(removed);
  }
  return keep;
}

void View::removeChildren() {
  while (!children_.empty()) removeChild(children_.back().get());
}

void View::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

// Reorders the list directly instead of removing and adding, so the view stays on stage and no
// detach or attach is reported.
void View::bringToFront(View* child) {
  int at = childIndex(child);
  if (at < 0 || at == static_cast<int>(children_.size()) - 1) return;
  ViewPtr keep = children_[at];
  children_.erase(children_.begin() + at);
  children_.push_back(std::move(keep));
}

ViewPtr View::getChildByName(std::string_view n) const {
  for (auto& c : children_)
    if (c->name == n) return c;
  return nullptr;
}

// Takes one name per round: "a.b" finds a among the children, then b among those of a. Any missing
// step gives null, as does an empty path; a single trailing dot is ignored.
ViewPtr View::find(std::string_view path) const {
  const View* at = this;
  ViewPtr found;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    found = at->getChildByName(part);
    if (!found) return nullptr;
    at = found.get();
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return found;
}

// Lists each view before its children, and stops at a view whose flag already has the wanted
// value.
void View::markOnStage(bool on, std::vector<ViewPtr>& added, std::vector<ViewPtr>& removed) {
  if (onStage_ == on) return;
  onStage_ = on;
  (on ? added : removed).push_back(shared_from_this());
  for (auto& c : children_) c->markOnStage(on, added, removed);
}

// ---- Timeline ----

void View::setTotalFrames(int n) {
  // A timeline has at least one frame. Shortening it pulls the current frame back without entering
  // it, so no hook runs and the state children stay as they are.
  totalFrames_ = std::max(1, n);
  if (frame_ > totalFrames_) frame_ = totalFrames_;
}

void View::addLabel(std::string label, int frame) {
  labels_[std::move(label)] = std::max(1, frame);
  if (frame > totalFrames_) totalFrames_ = frame;
}

int View::frameOfLabel(std::string_view label) const {
  auto it = labels_.find(label);
  return it == labels_.end() ? 0 : it->second;
}

// Picks the highest labelled frame not past the current one: with "up" on 1 and "over" on 5, frame
// 7 gives "over". If two labels share a frame, the alphabetically first wins, as the map is sorted
// and the comparison is strict.
std::string View::currentLabel() const {
  std::string best;
  int bestFrame = 0;
  for (auto& [l, f] : labels_) {
    if (f <= frame_ && f > bestFrame) best = l, bestFrame = f;
  }
  return best;
}

void View::play() {
  playing_ = true;
}
void View::stop() {
  playing_ = false;
}

// Going to the current frame does nothing, unless no frame has been entered yet and its hook is
// still due. The playing flag is set before entering, so a hook that calls stop has the last word.
void View::gotoAndPlay(int frame) {
  playing_ = true;
  frame = std::clamp(frame, 1, totalFrames_);
  if (frame != frame_ || firstHookPending_) enterFrame(frame);
}

void View::gotoAndStop(int frame) {
  playing_ = false;
  frame = std::clamp(frame, 1, totalFrames_);
  if (frame != frame_ || firstHookPending_) enterFrame(frame);
}

namespace {
void unknownLabel(const View& v, std::string_view label) {
  std::string msg = "a goto to \"";
  msg.append(label).append("\", a label view \"").append(v.name).append("\" does not have");
  programmingError(msg);
}
}  // namespace

// Zero can stand for an unknown label because addLabel stores no frame below 1.
void View::gotoAndPlay(std::string_view label) {
  if (int f = frameOfLabel(label))
    gotoAndPlay(f);
  else
    unknownLabel(*this, label);
}

void View::gotoAndStop(std::string_view label) {
  if (int f = frameOfLabel(label))
    gotoAndStop(f);
  else
    unknownLabel(*this, label);
}

void View::setFrameHook(int frame, FrameHook hook) {
  hooks_[frame] = std::move(hook);
}
void View::clearFrameHook(int frame) {
  hooks_.erase(frame);
}

// Updates at once, so a span that covers the current frame gets its children without waiting for a
// frame change.
void View::addStateContent(StateContent content) {
  stateContent_.push_back(std::move(content));
  updateStateContent();
}

void View::takeContentFrom(View& other) {
  if (&other == this) return;
  ViewPtr keepOther = other.shared_from_this();
  graphics = other.graphics;
  totalFrames_ = other.totalFrames_;
  labels_ = other.labels_;
  // Hooks are merged: the other view's win on a shared frame, and this view's hooks on other
  // frames stay. Labels are replaced as a whole.
  for (auto& [f, h] : other.hooks_) hooks_[f] = h;
  stateContent_ = std::move(other.stateContent_);
  // The active index and the list of state children move together with the contents, so the next
  // frame change recognises the children already built and does not make them twice.
  activeContent_ = other.activeContent_;
  contentChildren_ = std::move(other.contentChildren_);
  other.stateContent_.clear();
  other.activeContent_ = -1;
  other.contentChildren_.clear();
  frame_ = other.frame_;
  // A copy is needed because addChild takes each child out of the other view's list during the
  // loop.
  auto kids = other.children_;
  for (auto& c : kids) addChild(c);
}

// The first span added that covers the frame wins, both ends included. With spans 1 to 4 and 5 to
// 9, going from 3 to 4 keeps the children, and going from 4 to 5 replaces them.
void View::updateStateContent() {
  int want = -1;
  for (size_t i = 0; i < stateContent_.size(); ++i) {
    if (frame_ >= stateContent_[i].first && frame_ <= stateContent_[i].last) {
      want = static_cast<int>(i);
      break;
    }
  }
  if (want == activeContent_) return;
  // State children are held weakly, and one that has since moved to another parent is left there.
  for (auto& w : contentChildren_)
    if (auto c = w.lock(); c && c->parent_ == this) removeChild(c.get());
  contentChildren_.clear();
  activeContent_ = want;
  if (want < 0 || !stateContent_[want].make) return;
  auto made = stateContent_[want].make();
  // Counting up keeps the made order: P and Q inserted at 1 among A and B give A, P, Q, B.
  size_t at = std::min(stateContent_[want].insertAt, children_.size());
  for (auto& c : made) {
    if (!c) continue;
    contentChildren_.push_back(c);
    addChildAt(c, at++);
  }
}

void View::enterFrame(int frame) {
  // Hold ourselves: a hook may remove the view from its parent.
  ViewPtr keep = shared_from_this();
  firstHookPending_ = false;
  frame_ = frame;
  // Remembering the tick keeps advanceTimeline from stepping again in the tick in which a goto
  // entered this frame.
  enteredTick_ = currentTick();
  updateStateContent();
  onFrame(frame);
  auto it = hooks_.find(frame);
  if (it != hooks_.end() && it->second) {
    FrameHook hook = it->second;  // the hook may replace itself
    hook();
  }
}

// The first call enters the current frame even when the view is stopped, so its hook runs once.
// Later calls step only while playing and wrap from the last frame to 1; a view with one frame
// never enters it again this way.
void View::advanceTimeline(int64_t tick) {
  if (firstHookPending_) {
    enterFrame(frame_);
    return;
  }
  if (!playing_ || totalFrames_ <= 1 || enteredTick_ == tick) return;
  enterFrame(frame_ >= totalFrames_ ? 1 : frame_ + 1);
}

// ---- Per-tick handlers ----

uint64_t View::lastTickSeq() {
  // Numbers come from one counter for all views, so a handler registered after this call has a
  // higher number than the value returned.
  return tickSeq.load();
}

void View::addTickHandler(std::string key, TickHandler handler) {
  for (auto& e : tick_)
    if (e.key == key) return;
  tick_.push_back({++tickSeq, std::move(key), std::move(handler)});
}

void View::removeTickHandler(std::string_view key) {
  std::erase_if(tick_, [&](const TickEntry& e) { return e.key == key; });
}

bool View::hasTickHandler(std::string_view key) const {
  for (auto& e : tick_)
    if (e.key == key) return true;
  return false;
}

// ---- Timers ----

std::shared_ptr<Timer> View::createTimer(double delayMs, std::function<void(Timer&)> onTimer) {
  // Drops timers that are stopped and held by nobody else; a stopped one that a caller still holds
  // may be started again and is kept.
  std::erase_if(
      timers_, [](const std::shared_ptr<Timer>& t) { return !t->running() && t.use_count() == 1; });
  auto t = std::make_shared<Timer>(weak_from_this(), delayMs, std::move(onTimer));
  timers_.push_back(t);
  return t;
}

// ---- Events ----

void View::addListener(EventType type, std::string key, Listener listener) {
  if (hasListener(type, key)) return;
  // The shared pointer lets dispatchHere keep a listener alive while it runs, and serves as its
  // identity.
  listeners_.push_back({type, std::move(key), std::make_shared<Listener>(std::move(listener))});
}

void View::removeListener(EventType type, std::string_view key) {
  std::erase_if(listeners_, [&](const ListenerEntry& e) { return e.type == type && e.key == key; });
}

bool View::hasListener(EventType type, std::string_view key) const {
  for (auto& e : listeners_)
    if (e.type == type && e.key == key) return true;
  return false;
}

bool View::hasListeners(EventType type) const {
  for (auto& e : listeners_)
    if (e.type == type) return true;
  return false;
}

void View::dispatchHere(Event& e) {
  if (!hasListeners(e.type)) return;
  ViewPtr keep = shared_from_this();
  // A listener may add or remove listeners: run the ones present now, if still present.
  std::vector<std::pair<std::string, std::shared_ptr<Listener>>> now;
  for (auto& l : listeners_)
    if (l.type == e.type) now.emplace_back(l.key, l.fn);
  e.currentTarget = this;
  for (auto& [key, fn] : now) {
    bool still = false;
    // The pointer is compared as well as the key, so a listener removed and registered anew during
    // this dispatch waits for the next event.
    for (auto& l : listeners_)
      if (l.type == e.type && l.key == key && l.fn == fn) still = true;
    if (still) (*fn)(e);
  }
}

// ---- Geometry ----

const View::Placement& View::place() const {
  Placement& p = placement_;
  double r = rotation * M_PI / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  p.valid = true;
  p.made[0] = x, p.made[1] = y, p.made[2] = scaleX, p.made[3] = scaleY, p.made[4] = rotation;
  // With rotation 90, scaleX 2 and scaleY 1, the first four numbers come out as about 0, 2, -1, 0.
  // The values in made must be the ones used here, as placement compares them to decide whether
  // the cache still holds.
  p.local = {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
  p.inverse = p.local.inverted();
  return p;
}

Matrix View::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // Each parent is multiplied on the left, so a point goes through the view's own matrix first and
  // the root's last.
  for (const View* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Point View::localToGlobal(Point p) const {
  return concatenatedMatrix().apply(p);
}
Point View::globalToLocal(Point p) const {
  return concatenatedMatrix().inverted().apply(p);
}

Rect View::ownBounds() const {
  return graphics.bounds();
}

bool View::hitOwn(Point local) const {
  return graphics.contains(local);
}

namespace {
// Bounds of v's subtree mapped by m (v's own coordinates to the target space).
Rect subtreeBounds(const View& v, const Matrix& m) {
  Rect r = m.applyRect(v.ownBounds());
  for (auto& c : v.children()) {
    if (!c->visible) continue;
    r = r.united(subtreeBounds(*c, m * c->localMatrix()));
  }
  return r;
}
}  // namespace

Rect View::getBounds(const View* space) const {
  Matrix toStage = concatenatedMatrix();
  // Goes from own coordinates to the stage and from there into the given space, so the two views
  // need not be related by parentage. Hidden children are left out, but this view's own visible
  // flag is not looked at.
  Matrix m = space ? space->concatenatedMatrix().inverted() * toStage : toStage;
  Rect r = m.applyRect(ownBounds());
  for (auto& c : children_) {
    if (!c->visible) continue;
    r = r.united(subtreeBounds(*c, m * c->localMatrix()));
  }
  return r;
}

double View::width() const {
  return subtreeBounds(*this, localMatrix()).width;
}
double View::height() const {
  return subtreeBounds(*this, localMatrix()).height;
}

// The base is measured without the view's own scale, so this also works from a scale of 0. Content
// 50 wide with scaleX -1 set to 100 gets scaleX -2, keeping its mirroring. An empty view is left
// alone, which avoids dividing by 0.
void View::setWidth(double w) {
  double base = subtreeBounds(*this, Matrix{}).width;
  if (base > 0) scaleX = (scaleX < 0 ? -1 : 1) * w / base;
}

void View::setHeight(double h) {
  double base = subtreeBounds(*this, Matrix{}).height;
  if (base > 0) scaleY = (scaleY < 0 ? -1 : 1) * h / base;
}

bool View::hitTestObject(const View& other) const {
  return getBounds().intersects(other.getBounds());
}

namespace {
// A hidden view ends the search for its whole subtree, whatever the flags of its children.
bool shapeHit(const View& v, Point stage) {
  if (!v.visible) return false;
  Point local = v.globalToLocal(stage);
  if (v.hitOwn(local)) return true;
  for (auto& c : v.children())
    if (shapeHit(*c, stage)) return true;
  return false;
}
}  // namespace

// Starts with its own content instead of calling shapeHit on itself, so a hidden view can still be
// tested; only views below it are skipped when hidden.
bool View::hitTestPoint(double sx, double sy, bool shapeFlag) const {
  if (!shapeFlag) return getBounds().contains({sx, sy});
  Point local = globalToLocal({sx, sy});
  if (hitOwn(local)) return true;
  for (auto& c : children_)
    if (shapeHit(*c, {sx, sy})) return true;
  return false;
}

}  // namespace oz
