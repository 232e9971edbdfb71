#pragma once
// The display list: views with states and frames, frame hooks, named children,
// per-tick handlers, keyed event listeners and holder-owned values.
#include <any>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/colour.h"
#include "engine/geom.h"
#include "engine/graphics.h"

namespace oz {

class View;
class Timer;
using ViewPtr = std::shared_ptr<View>;
using WeakView = std::weak_ptr<View>;

enum class EventType {
  MouseDown,         // press
  MouseUp,           // release
  Click,             // press and release on the same view
  RollOver,          // the pointer entered the view or one of its children
  RollOut,           // the pointer left it
  MouseMove,         // the pointer moved over the view
  MouseLeave,        // the pointer left the stage (sent to the stage)
  AddedToStage,      // the view became part of the display
  RemovedFromStage,  // the view left the display
  Key,               // a key (sent to the stage): "back", "F11", letters...
  TextInput,         // typed text (sent to the stage)
  FocusLost,         // the app lost focus (sent to the stage)
  FocusGained,       // the app regained focus (sent to the stage)
};

struct Event {
  explicit Event(EventType t, View* tgt = nullptr) : type(t), target(tgt) {}
  EventType type;
  View* target = nullptr;         // where the event happened
  View* currentTarget = nullptr;  // whose listener runs
  double stageX = 0, stageY = 0;
  std::string text;  // Key: key name; TextInput: UTF-8 text
  bool propagationStopped = false;
  void stopPropagation() { propagationStopped = true; }
};

using Listener = std::function<void(Event&)>;
using TickHandler = std::function<void()>;
using FrameHook = std::function<void()>;

// Children that exist only while the view is on one of the frames first..last (a state
// of the artwork). `make` builds them fresh on every entry; they are inserted at
// `insertAt` among the other children (clamped), and removed when the span is left.
struct StateContent {
  int first = 1, last = 1;
  size_t insertAt = 0;
  std::function<std::vector<ViewPtr>()> make;
};

class View : public std::enable_shared_from_this<View> {
 public:
  View();
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  static ViewPtr create(std::string name = {});

  // ---- Properties ----
  std::string name;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  bool mouseEnabled = true;    // the view's own shapes take the pointer
  bool mouseChildren = true;   // children are targets in their own right
  bool useHandCursor = false;  // pointer shows a hand over the view
  // Anonymous pieces of artwork are not targets themselves: a hit on them goes to the
  // nearest interactive ancestor.
  bool interactive = true;
  ColorTransform colorTransform;
  std::vector<ColorMatrix> filters;
  Graphics graphics;
  // Shown only where this view's shapes are (the mask is not drawn itself).
  WeakView mask;

  // Named numeric properties, used by tweens ("x", "y", "scaleX", "scaleY", "rotation",
  // "alpha", "width", "height"); subclasses add their own.
  virtual std::optional<double> getProperty(std::string_view prop) const;
  virtual bool setProperty(std::string_view prop, double value);

  // ---- Holder-owned values ----
  std::map<std::string, std::any, std::less<>> values;
  template <class T>
  T value(std::string_view key, T fallback = T{}) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    return fallback;
  }

  // ---- Hierarchy ----
  View* parent() const { return parent_; }
  ViewPtr self() { return shared_from_this(); }
  const std::vector<ViewPtr>& children() const { return children_; }
  size_t numChildren() const { return children_.size(); }
  // Adds on top (or moves to the top if already a child); detaches from any old parent.
  View& addChild(ViewPtr child);
  View& addChildAt(ViewPtr child, size_t index);
  // Removes a direct child; returns it (or null if it was not a child).
  ViewPtr removeChild(View* child);
  void removeChildren();
  void removeFromParent();
  void bringToFront(View* child);
  int childIndex(const View* child) const;  // -1 if not a child
  ViewPtr childAt(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Direct child by instance name (the first one, in z-order).
  ViewPtr getChildByName(std::string_view n) const;
  // Dotted path of instance names, e.g. "gametext.bulle_help.t1".
  ViewPtr find(std::string_view path) const;
  bool contains(const View* v) const;  // v is this view or below it
  bool onStage() const { return onStage_; }
  View* root();

  // ---- Timeline ----
  int currentFrame() const { return frame_; }
  int totalFrames() const { return totalFrames_; }
  void setTotalFrames(int n);
  bool isPlaying() const { return playing_; }
  void addLabel(std::string label, int frame);
  int frameOfLabel(std::string_view label) const;  // 0 when unknown
  // The label of the current frame or of the nearest labelled frame before it; "" if none.
  std::string currentLabel() const;
  const std::map<std::string, int, std::less<>>& labels() const { return labels_; }
  void play();
  void stop();
  void gotoAndPlay(int frame);
  // A label the view does not have is a programming error (fault.h); release builds
  // leave the view as it is.
  void gotoAndPlay(std::string_view label);
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  // One hook per frame, run on entering that frame (replaces an earlier one).
  void setFrameHook(int frame, FrameHook hook);
  void clearFrameHook(int frame);
  void addStateContent(StateContent content);
  // Moves another view's content here: its shapes, children, frames, labels, hooks and
  // state contents (for a class built over artwork that was loaded as a separate tree).
  // This view keeps its own name, transform and listeners.
  void takeContentFrom(View& other);
  // Called whenever a frame is entered, after state children and before the frame hook;
  // views whose look is computed from the frame number override it.
  virtual void onFrame(int /*frame*/) {}

  // ---- Per-tick handlers (run only while on the display) ----
  void addTickHandler(std::string key, TickHandler handler);
  void removeTickHandler(std::string_view key);
  bool hasTickHandler(std::string_view key) const;

  // ---- Timers owned by this view (they die with it) ----
  std::shared_ptr<Timer> createTimer(double delayMs, std::function<void(Timer&)> onTimer);

  // ---- Events ----
  // Registering an existing key for the same type replaces nothing and adds nothing.
  void addListener(EventType type, std::string key, Listener listener);
  void removeListener(EventType type, std::string_view key);
  bool hasListener(EventType type, std::string_view key) const;
  bool hasListeners(EventType type) const;
  // Runs this view's listeners of the event's type (no propagation).
  void dispatchHere(Event& e);

  // ---- Geometry ----
  // x, y, scale and rotation as a matrix (worked out again only when one of them changes).
  Matrix localMatrix() const { return placement().local; }
  // Its inverse; all zeros when the view is flattened (a scale of 0).
  Matrix localInverse() const { return placement().inverse; }
  Matrix concatenatedMatrix() const;  // own coordinates to stage coordinates
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // Bounds of the view and its children in `space`'s coordinates (stage when null).
  Rect getBounds(const View* space = nullptr) const;
  // Drawn size in the parent's coordinates; setting it changes the scale.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);
  // Bounding-box overlap in stage coordinates.
  bool hitTestObject(const View& other) const;
  // The point (stage coordinates) on the real geometry of this view or its visible
  // children; with shapeFlag false, on its bounding box.
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;
  // Own content only, in own coordinates (shapes, and whatever subclasses draw).
  virtual bool hitOwn(Point local) const;
  virtual Rect ownBounds() const;

  // Bumped on any change that alters how the view's own content looks (not its
  // transform); renderers use it to invalidate cached pictures.
  virtual uint64_t contentVersion() const { return graphics.version() + contentBump_; }
  void invalidateContent() { ++contentBump_; }

  // ---- Engine internals ----
  struct TickEntry {
    uint64_t seq;
    std::string key;
    TickHandler fn;
  };
  const std::vector<TickEntry>& tickHandlers() const { return tick_; }
  // The sequence number of the last tick handler registered anywhere.
  static uint64_t lastTickSeq();
  void advanceTimeline(int64_t tick);  // one tick of play

 private:
  struct Placement {
    bool valid = false;
    double made[5] = {};  // x, y, scaleX, scaleY and rotation that `local` was made from
    Matrix local, inverse;
  };
  const Placement& placement() const {
    const Placement& p = placement_;
    // Compared bit for bit: the cached matrices are exactly the ones these values make.
    auto same = [](double a, double b) {
      return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    if (p.valid && same(p.made[0], x) && same(p.made[1], y) && same(p.made[2], scaleX) &&
        same(p.made[3], scaleY) && same(p.made[4], rotation))
      return p;
    return place();
  }
  const Placement& place() const;
  mutable Placement placement_;

  void enterFrame(int frame);
  void updateStateContent();
  void attachChild(const ViewPtr& child, size_t index);
  void markOnStage(bool on, std::vector<ViewPtr>& added, std::vector<ViewPtr>& removed);

  View* parent_ = nullptr;
  std::vector<ViewPtr> children_;
  bool onStage_ = false;
  bool isStageRoot_ = false;
  friend class Stage;

  int frame_ = 1;
  int totalFrames_ = 1;
  bool playing_ = false;
  bool firstHookPending_ = true;
  int64_t enteredTick_ = -1;
  std::map<std::string, int, std::less<>> labels_;
  std::map<int, FrameHook> hooks_;
  std::vector<StateContent> stateContent_;
  int activeContent_ = -1;                 // index into stateContent_
  std::vector<WeakView> contentChildren_;  // children made by the active state

  std::vector<TickEntry> tick_;
  std::vector<std::shared_ptr<Timer>> timers_;

  struct ListenerEntry {
    EventType type;
    std::string key;
    std::shared_ptr<Listener> fn;
  };
  std::vector<ListenerEntry> listeners_;
  uint64_t contentBump_ = 0;
};

}  // namespace oz
