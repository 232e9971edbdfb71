#include "host/looks.h"

#include "host/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/easing.h"
#include "engine/library.h"
#include "engine/svg.h"

namespace oz::host {

std::string assetPath(const std::string& rel) {
  return assetDir() + "/" + rel;
}

double span(int frame, int a, int b) {
  if (b <= a) return frame >= b ? 1 : 0;
  return std::clamp(double(frame - a) / double(b - a), 0.0, 1.0);
}

double ease(std::string_view curve, double t) {
  Easing e = easingOrDefault(curve);
  return e(std::clamp(t, 0.0, 1.0), 0, 1, 1);
}

// ---- ArtLook ----

bool ArtLook::loadArt(std::string_view file) {
  svg::Document doc = svg::Document::cachedFile(assetPath("art/lib/" + std::string(file) + ".svg"));
  ViewPtr art = doc ? doc.build() : nullptr;
  if (!art) return false;
  // A copy keeps the artwork's content id: every instance shares one cached picture.
  if (graphics.empty())
    graphics = art->graphics;
  else
    for (const Shape& s : art->graphics.shapes()) graphics.add(s);
  while (art->numChildren() > 0) addChild(art->childAt(0));
  rest_.clear();
  remember(*this, "");
  return true;
}

void ArtLook::remember(View& v, const std::string& prefix) {
  for (auto& c : v.children()) {
    if (c->name.empty()) continue;
    std::string p = prefix.empty() ? c->name : prefix + "." + c->name;
    rest_.emplace_back(p, Pose{c->x, c->y, c->scaleX, c->scaleY, c->rotation, c->alpha});
    remember(*c, p);
  }
}

View* ArtLook::part(std::string_view path) const {
  return find(path).get();
}

ArtLook::Pose ArtLook::rest(std::string_view path) const {
  for (auto& [p, pose] : rest_)
    if (p == path) return pose;
  return {};
}

void ArtLook::pose(std::string_view path, double dx, double dy, double sx, double sy, double rot,
                   double a) const {
  View* v = part(path);
  if (!v) return;
  Pose r = rest(path);
  v->x = r.x + dx;
  v->y = r.y + dy;
  v->scaleX = r.scaleX * sx;
  v->scaleY = r.scaleY * sy;
  v->rotation = r.rotation + rot;
  v->alpha = r.alpha * std::clamp(a, 0.0, 1.0);
  v->visible = a > 0 && sx != 0 && sy != 0;
}

void ArtLook::show(std::string_view path, bool on) const {
  if (View* v = part(path)) v->visible = on;
}

std::string numbered(std::string_view prefix, int i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

void passThrough(View& v) {
  v.mouseEnabled = false;
  v.mouseChildren = false;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

template <class T>
void add(const char* name) {
  addLook<T>(name);
}

// ---- ready: "Ready?" then "Go!" ----

class ReadyLook : public ArtLook {
 public:
  static constexpr int kBubbles = 12;
  void init() {
    loadArt("ready");
    setTotalFrames(kReadyFrames);
    passThrough(*this);
    onFrame(1);
  }
  void onFrame(int f) override {
    visible = f >= 2;
    if (f < 2) return;
    // "Ready?": pops in, wobbles, then swells away.
    if (f <= 20) {
      double in = ease("easeOutBack", span(f, 2, 9));
      double out = ease("easeInCubic", span(f, 17, 20));
      double wob = f > 8 ? 7 * std::sin((f - 8) * 1.1) * (1 - span(f, 8, 17)) : -12 * (1 - in);
      double s = in * (1 + 0.5 * out);
      pose("ready_txt", 0, -30 * out, s, s * (1 + 0.05 * std::sin(f * 1.3)), wob, 1 - out);
    } else {
      show("ready_txt", false);
    }
    // "Go!": bursts in, holds, fades as play begins.
    if (f >= 21 && f < kReadyFrames) {
      double in = ease("easeOutBack", span(f, 21, 26));
      double fade = ease("easeInCubic", span(f, 31, 36));
      double beat = f >= 26 ? 0.05 * std::sin((f - 26) * 1.2) : 0;
      double s = (0.2 + 0.8 * in) * (1 + beat + 0.35 * fade);
      pose("go_txt", 0, 0, s, s, -10 * (1 - in), f == 21 ? 0.6 : 1 - 0.85 * fade);
      double e = ease("easeOutCubic", span(f, 21, 28));
      pose("eclat", 0, 0, 0.3 + 0.9 * e, 0.3 + 0.9 * e, f * 4.0, 1 - span(f, 27, 34));
      double d = ease("easeOutCubic", span(f, 21, 33));
      for (int i = 1; i <= kBubbles; ++i) {
        std::string p = numbered("bulles.b", i);
        Pose r = rest(p);
        double k = 0.25 + 1.05 * d + 0.04 * (i % 3);
        double rise = -40 * span(f, 26, 36) * (1 + i % 2);
        double s = 0.5 + 0.5 * d;
        pose(p, r.x * (k - 1), r.y * (k - 1) + rise, s, s, 0, 1 - span(f, 29, 36));
      }
      show("bulles", true);
    } else {
      show("go_txt", false);
      show("eclat", false);
      show("bulles", false);
    }
  }
};

// ---- rideaux: party curtains ----

class RideauxLook : public ArtLook {
 public:
  void init() {
    loadArt("rideaux");
    setTotalFrames(kRideauxFrames);
    addLabel("close", kRideauxClose);
    addLabel("open", kRideauxOpen);
    passThrough(*this);
    onFrame(1);
  }
  void onFrame(int f) override {
    // How far the curtains are drawn: 1 shut, 0 open. Frame 1 is shut at rest, so a
    // micro-game's instruction panel shows over closed curtains.
    double c = 1;
    if (f >= kRideauxClose && f <= kRideauxShut)
      c = ease("easeOutBack", span(f, kRideauxClose, 13));
    if (f >= kRideauxOpen) c = 1 - ease("easeInBack", span(f, kRideauxOpen, 28));
    double squeeze = 0.55 + 0.45 * std::clamp(c, 0.0, 1.0);
    double swing = (f >= kRideauxOpen ? 1 : -1) * 3 * std::sin(span(f, 2, 30) * kPi * 3) * (1 - c);
    pose("gauche", -540 * (1 - c), 0, squeeze, 1, swing, 1);
    pose("droite", 540 * (1 - c), 0, squeeze, 1, -swing, 1);
    pose("haut", 0, -100 * std::clamp(1 - c, 0.0, 1.0), 1, 1, 0, 1);
    visible = c > 0.001;
    if (f == kRideauxShut || f == kRideauxFrames) stop();
  }
};

// Buttons of the overlays pop in once they become buttons, on the last frame.
void popButtons(ArtLook& self, int lastFrame, int f, const char* const* names, int n) {
  for (int i = 0; i < n; ++i) {
    View* b = self.find(names[i]).get();
    if (b) b->visible = f >= lastFrame;
  }
  if (f < lastFrame) {
    self.removeTickHandler("pop-buttons");
    return;
  }
  // The host hides the buttons it does not use right after this frame; only scale here.
  std::vector<WeakView> buttons;
  for (int i = 0; i < n; ++i)
    if (auto b = self.find(names[i])) {
      b->scaleX = b->scaleY = 0.3;
      buttons.push_back(b);
    }
  auto step = std::make_shared<int>(0);
  self.removeTickHandler("pop-buttons");
  WeakView weakSelf = self.weak_from_this();
  self.addTickHandler("pop-buttons", [buttons, step, weakSelf] {
    int k = ++*step;
    double s = 0.3 + 0.7 * ease("easeOutBack", k / 7.0);
    for (auto& w : buttons)
      if (auto b = w.lock()) b->scaleX = b->scaleY = s;
    if (k >= 7)
      if (auto me = weakSelf.lock()) me->removeTickHandler("pop-buttons");
  });
}

const char* const kOverlayButtons[] = {"bt_pass", "bt_reload", "bt_back"};

// ---- winOverlay: cup, stars and the result panel ----

class WinLook : public ArtLook {
 public:
  static constexpr int kResultFrame = 30;
  // From the cup's corner to the left half of the panel (the points take the right).
  static constexpr double kCupToCentreX = -323, kCupToCentreY = 84;
  void init() {
    loadArt("winOverlay");
    setTotalFrames(kWinFrames);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    pose("rayons", 0, 0, 0.6 + 0.4 * ease("easeOutCubic", span(f, 1, 12)),
         0.6 + 0.4 * ease("easeOutCubic", span(f, 1, 12)), f * 1.5,
         0.35 + 0.65 * span(f, 1, 8));
    // The panel swoops in from above and is never empty: the ribbon reads "Bravo" and
    // its stars pop at once, and the cup shines in the middle until the result comes.
    double t = ease("easeOutBack", span(f, 1, 8));
    double dy = -80 * (1 - ease("easeOutCubic", span(f, 1, 8)));
    double rot = -8 * (1 - t);
    double in = 0.6 + 0.4 * t;
    for (const char* p : {"fond", "ruban"}) pose(p, 0, dy, in, in, rot, 1);
    double word = 0.5 + 0.5 * ease("easeOutBack", span(f, 1, 8));
    pose("ruban.bravo", 0, 0, word, word, 0, word);
    for (int i = 1; i <= 3; ++i) {
      int at = i;
      double s = 0.35 + 0.65 * ease("easeOutBack", span(f, at, at + 6));
      double tw = f > at + 6 ? 0.08 * std::sin((f - at) * 0.45 + i) : 0;
      pose(numbered("ruban.e", i), 0, 0, s * (1 + tw), s * (1 + tw), 10 * std::sin(f * 0.2 + i), 1);
    }
    // The result (or the training caption) is readable from frame 30; the host chooses
    // which one shows there, so before 30 both stay hidden.
    if (f < kResultFrame) {
      show("result", false);
      show("txt_train", false);
    } else {
      double s = 1 + 0.25 * (1 - ease("easeOutBack", span(f, kResultFrame, kResultFrame + 6)));
      for (const char* p : {"result", "txt_train"}) {
        View* v = part(p);
        bool shown = v && v->visible;
        pose(p, 0, 0, s, s, 0, 1);
        if (v) v->visible = shown;
      }
    }
    // The cup: big in the panel from the first frame, then it hops to its corner, where
    // it stays from frame 30 if the host keeps it (a new or equalled best); it bobs and
    // its stars twinkle.
    if (View* cup = part("coupe")) {
      bool shown = cup->visible;
      double c = ease("easeOutBack", span(f, 1, 7));
      double hop = ease("easeInOutCubic", span(f, kResultFrame - 6, kResultFrame));
      double bob = 4 * std::sin(f * 0.3);
      double k = (0.55 + 0.45 * c) * (1 - hop) + hop;
      pose("coupe", kCupToCentreX * (1 - hop), kCupToCentreY * (1 - hop) + bob, k, k,
           -10 * (1 - hop), 1);
      if (f >= kResultFrame) cup->visible = shown;  // the host decides from frame 30
      for (int i = 1; i <= 3; ++i) {
        double tw = 0.55 + 0.45 * std::fabs(std::sin(f * 0.35 + i * 1.7));
        pose(numbered("coupe.s", i), 0, 0, tw, tw, f * 5.0 * (i % 2 ? 1 : -1), 1);
      }
    }
    // Confetti fall into their places and rest there.
    for (int i = 1; i <= 14; ++i) {
      std::string p = numbered("confettis.c", i);
      double left = (kWinFrames - f) / double(kWinFrames - 1);
      double fall = -(260 + 25 * (i % 5)) * ease("easeInQuad", left);
      double sway = 18 * std::sin(f * 0.25 + i) * left;
      pose(p, sway, fall, 1, 1, (kWinFrames - f) * (8.0 + i % 4), span(f, 1, 6));
    }
    popButtons(*this, kWinFrames, f, kOverlayButtons, 3);
    if (f == kWinFrames) stop();
  }
};

// ---- loseOverlay: a sad bubble bursts, the panel drops in ----

class LoseLook : public ArtLook {
 public:
  static constexpr int kPop = 16;
  void init() {
    loadArt("loseOverlay");
    setTotalFrames(kLoseFrames);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    if (f < kPop) {
      double s = ease("easeOutBack", span(f, 1, 8));
      double tr = f > 8 ? span(f, 8, kPop) : 0;
      double wob = tr * 0.08 * std::sin(f * 2.4);
      pose("bulle", 0, 0, s * (1 + wob + 0.12 * tr), s * (1 - wob + 0.1 * tr),
           6 * tr * std::sin(f * 3.1), 1);
    } else {
      show("bulle", false);
    }
    double fl = span(f, kPop, kPop + 5);
    pose("pop", 0, 0, 0.4 + 1.1 * fl, 0.4 + 1.1 * fl, 0, f >= kPop ? 1 - fl : 0);
    double d = ease("easeOutCubic", span(f, kPop, kPop + 12));
    double fade = span(f, kPop + 8, kPop + 16);
    for (int i = 1; i <= 10; ++i) {
      std::string p = numbered("eclats.d", i);
      Pose r = rest(p);
      double k = 0.2 + 0.8 * d;
      double drop = 90 * span(f, kPop, kPop + 16) * span(f, kPop, kPop + 16);
      pose(p, r.x * (k - 1), r.y * (k - 1) + drop, 1, 1, 0, f >= kPop ? 1 - fade : 0);
    }
    show("eclats", f >= kPop && fade < 1);
    // The panel drops in with a bounce after the burst.
    double p = span(f, kPop + 2, kPop + 16);
    pose("fond", 0, -460 * (1 - ease("easeOutBounce", p)), 1, 1, -6 * (1 - p),
         f >= kPop + 2 ? 1 : 0);
    popButtons(*this, kLoseFrames, f, kOverlayButtons, 3);
    if (f == kLoseFrames) stop();
  }
};

// ---- coeur: the bonus-life heart ----

class CoeurLook : public ArtLook {
 public:
  void init() {
    loadArt("coeur");
    setTotalFrames(kCoeurFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double in = ease("easeOutBack", span(f, 1, 8));
    double beat = 0;
    if (f >= 10 && f <= 14) beat = std::sin(kPi * span(f, 10, 14));
    if (f >= 16 && f <= 20) beat = std::sin(kPi * span(f, 16, 20));
    double s = in * (1 + 0.18 * beat);
    pose("heart", 0, 0, s * (1 + 0.04 * beat), s, 0, f > 1 ? 1 : 0);
    pose("rayons", 0, 0, in, in, f * 3.0, 0.9 * span(f, 1, 6));
    double p = ease("easeOutBack", span(f, 19, 25));
    pose("plus", 0, -30 * span(f, 19, 30), p, p, 0, p);
    for (int i = 1; i <= 6; ++i) {
      int from = 6 + 2 * i;
      double tw = f >= from ? std::fabs(std::sin((f - from) * 0.45 + 0.3)) : 0;
      pose(numbered("s", i), 0, 0, tw, tw, f * 6.0, tw);
    }
    if (f == kCoeurFrames) stop();
  }
};

// ---- progress: the level gauge, (frame - 1) % full ----

class ProgressLook : public ArtLook {
 public:
  void init() {
    loadArt("progress");
    setTotalFrames(kProgressFrames);
    if (View* body = part("fill.body")) bodyWidth_ = body->width();
    onFrame(1);
  }
  void onFrame(int f) override {
    double k = std::clamp(f - 1, 0, 100) / 100.0;
    show("fill", k > 0);
    pose("fill.body", 0, 0, k, 1, 0, 1);
    pose("fill.capR", -bodyWidth_ * (1 - k), 0, 1, 1, 0, 1);
  }
  double bodyWidth_ = 0;
};

// ---- barre: the time bar's idle pulse ----

class BarreLook : public ArtLook {
 public:
  void init() {
    loadArt("barre");
    setTotalFrames(kBarreFrames);
    passThrough(*this);
    onFrame(1);
  }
  void onFrame(int f) override {
    double w = std::sin(2 * kPi * (f - 1) / kBarreFrames);
    pose("glow", 0, 0, 1 + 0.02 * w, 1 + 0.12 * w, 0, 0.45 + 0.4 * w);
    pose("horloge", 0, 0, 1 + 0.06 * std::fabs(w), 1 + 0.06 * std::fabs(w),
         8 * std::sin(4 * kPi * (f - 1) / kBarreFrames), 1);
    pose("horloge.aiguille", 0, 0, 1, 1, 360.0 * (f - 1) / kBarreFrames, 1);
  }
};

}  // namespace

void registerLooks() {
  static bool done = false;
  if (done) return;
  done = true;
  add<ReadyLook>("ready");
  add<RideauxLook>("rideaux");
  add<WinLook>("winOverlay");
  add<LoseLook>("loseOverlay");
  add<CoeurLook>("coeur");
  add<ProgressLook>("progress");
  add<BarreLook>("barre");
}

void registerArtLibrary(const std::string& libDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(libDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = file.stem().string();
    if (Library::instance().has(name)) continue;
    // Parsed on first use (a file may place classes registered after it), then cached.
    std::string path = file.string();
    Library::instance().add(name, [path]() -> ViewPtr {
      svg::Document doc = svg::Document::cachedFile(path);
      ViewPtr v = doc ? doc.build() : nullptr;
      if (v) v->x = v->y = 0;  // the file's origin is the view's registration point
      return v;
    });
  }
}

}  // namespace oz::host
