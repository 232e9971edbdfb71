/*
 * Animates the wall of bubbles that hides a change of screen, plus two looping decorations and the
 * language captions, and registers them by name. Transition::start stores a target and a state and
 * plays the frames; the hook on kCovered calls covered(), which makes the change, while onFrame
 * works out the positions from the frame number.
 */
#include "host/transition.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/library.h"
#include "engine/svg.h"
#include "host/mainstage.h"

namespace oz::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBubbles = 24;
constexpr double kWall = 880;  // height of the wall in its artwork

}  // namespace

// ---- Transition ----

void Transition::init() {
  loadArt("transition");
  setTotalFrames(kFrames);
  addLabel("hide", kHide);
  addLabel("display", kDisplay);
  name = "transition";
  for (const char* p : {"fond", "bulles"})
    if (View* v = part(p)) passThrough(*v);
  setFrameHook(kCovered, [this] { covered(); });
  onFrame(1);
}

void Transition::start(const ViewPtr& target, std::string state) {
  clip = target;
  frame = std::move(state);
  // Already on its way up: the new target changes when it covers the screen.
  if (hiding() && isPlaying()) return;
  gotoAndPlay(kHide);
}

void Transition::covered() {
  auto target = clip.lock();
  // clip is emptied before the change runs, so a start() made from inside it keeps its new target;
  // the local pointer keeps the old one alive meanwhile.
  clip.reset();
  if (target) {
    if (change)
      change(*target, frame);
    else
      target->gotoAndStop(frame);
  }
  // Plays on into "display".
}

void Transition::onFrame(int f) {
  visible = f >= kHide && f < kFrames;
  // "fond" and "bulles" let presses through, so "bloc" is what holds them back; it is shown only
  // until the target has changed.
  show("bloc", hiding());
  double y = kBelow;
  if (f >= kHide && f <= kCovered) {
    y = kBelow + (kCover - kBelow) * ease("easeInOutCubic", span(f, kHide, 30));
  } else if (f >= kDisplay) {
    y = kCover + (kAbove - kCover) * ease("easeInOutCubic", span(f, kDisplay, kFrames - 2));
  }
  pose("fond", 0, y, 1, 1, 0, 1);
  bool rising = f <= kCovered;
  for (int i = 1; i <= kBubbles; ++i) {
    std::string p = numbered("bulles.b", i);
    // Bubbles lead the wall up, then trail behind its bottom edge.
    double lead = rising ? -90 - 40 * (i % 4) : kWall + 70 + 30 * (i % 3);
    double wob = 10 * std::sin(f * 0.35 + i * 1.3);
    double s = 0.85 + 0.15 * std::sin(f * 0.5 + i);
    pose(p, wob, y + lead, s, s, 0, 1);
  }
  if (f == kFrames) stop();
}

namespace {

// ---- stars2: the title's sparkles ----

class Stars2Look : public ArtLook {
 public:
  static constexpr int kFrames = 45, kStars = 6;
  void init() {
    loadArt("stars2");
    setTotalFrames(kFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    for (int i = 1; i <= kStars; ++i) {
      // The absolute sine repeats every 22.5 frames, so a star pulses twice per 45-frame loop and
      // the loop joins up. The 7.5 frames between stars are a third of that, so stars 1 and 4
      // pulse together.
      double t = std::fabs(std::sin(kPi * (f - 1 + i * 7.5) / kFrames * 2));
      pose(numbered("s", i), 0, 0, 0.2 + 0.8 * t, 0.2 + 0.8 * t, f * 4.0 * (i % 2 ? 1 : -1), t);
    }
  }
};

// ---- scr_wait: bubbles going round ----

class WaitLook : public ArtLook {
 public:
  static constexpr int kFrames = 24, kBalls = 8;
  void init() {
    loadArt("scr_wait");
    setTotalFrames(kFrames);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double head = (f - 1) * kBalls / double(kFrames);
    for (int i = 1; i <= kBalls; ++i) {
      // Adding kBalls keeps the fmod argument positive. At f = 4 the head is 1: ball 2 is 0 behind
      // and scaled 1.1, ball 1 is 1 behind at 1.0, ball 3 is 7 behind and rests at 0.6.
      double behind = std::fmod(head - (i - 1) + kBalls, double(kBalls));
      double k = std::max(0.0, 1 - behind / 5);
      pose(numbered("b", i), 0, 0, 0.6 + 0.5 * k, 0.6 + 0.5 * k, 0, 0.35 + 0.65 * k);
    }
  }
};

// ---- caption_NAME: a caption in the player's language ----

class LanguageCaption : public View {
 public:
  void init(const std::string& className, const std::string& file) {
    svg::Document doc = svg::Document::cachedFile(file);
    if (doc) doc.buildClassInto(*this, className);
    passThrough(*this);
    setFrameHook(1, [this] {
      if (MainStage* m = MainStage::instance()) gotoAndStop(m->Player.language);
    });
  }
};

}  // namespace

void registerScreenLooks(const std::string& libDir) {
  static bool done = false;
  if (done) return;
  done = true;
  addLook<Transition>("transition");
  addLook<Stars2Look>("stars2");
  addLook<WaitLook>("scr_wait");
  namespace fs = std::filesystem;
  // With the error code overloads an unreadable folder ends the loop without an exception;
  // captions found before that stay registered.
  std::error_code ec;
  for (fs::directory_iterator it(libDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string stem = it->path().stem().string();
    if (it->path().extension() != ".svg" || !stem.starts_with("caption_")) continue;
    std::string file = it->path().string();
    Library::instance().add(stem, [stem, file] {
      auto v = std::make_shared<LanguageCaption>();
      v->init(stem, file);
      return v;
    });
  }
}

}  // namespace oz::host
