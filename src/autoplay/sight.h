#pragma once
// What the autoplay sees: only what is drawn (where a view is on screen, its state, its
// text, whether anything of it shows), and only as it was a reaction time ago. Nothing
// here hands out a view, so no one playing can reach a micro-game's hidden fields.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom.h"
#include "engine/view.h"

namespace oz::autoplay {

// A reaction comes no sooner than this many ticks (about 170 ms) after what it reacts to
// became visible.
inline constexpr int kReactionTicks = 5;

// One view as a person sees it.
struct Seen {
  // On the display, visible with every ancestor, not fully transparent, and something
  // of it is drawn.
  bool shown = false;
  std::string name;  // its instance name
  Point at;          // its origin on screen, stage units
  Rect box;          // what is drawn of it, stage units
  int frame = 0;
  std::string label;  // its state (the label of its frame)
  std::string text;   // the words drawn of it (its own, or its drawn text fields', in
                      // drawing order and one space apart)

  Point centre() const { return {box.x + box.width / 2, box.y + box.height / 2}; }
};

// The view as it is drawn now; null or hidden gives a Seen that is not shown.
Seen look(const View* v);
// What of the view's subtree is drawn, in stage units (empty when nothing is).
Rect drawnBox(const View& v);
// Visible with every ancestor, not fully transparent, and on the display.
bool onScreen(const View& v);

// Eyes on the views below one root (a micro-game, a screen), by instance path. Each tick
// `capture` records what is drawn of the views looked at so far; `see` answers with what
// was drawn kReactionTicks ago. A path seen for the first time is watched from then on.
class Eyes {
 public:
  void capture(int64_t tick, const View* root);
  // What was drawn of `path` (dotted, below the root) a reaction time ago.
  Seen see(std::string_view path);
  // The drawn children of `path`, in drawing order, as they were a reaction time ago
  // (for pieces a micro-game makes in numbers).
  std::vector<Seen> seeChildren(std::string_view path);

 private:
  static constexpr int kSlots = kReactionTicks + 1;
  struct Watched {
    std::string path;
    bool children = false;
    std::array<Seen, kSlots> seen;
    std::array<std::vector<Seen>, kSlots> kids;
    std::array<int64_t, kSlots> when;
  };
  void record(Watched& w, const View* root, int64_t tick);
  Watched* watch(std::string_view path, bool children);
  std::vector<Watched> watched_;
  int64_t now_ = -1;
  std::weak_ptr<const View> root_;
};

}  // namespace oz::autoplay
