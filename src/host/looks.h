#pragma once
// Looks of the animated library views. Each class builds its parts from
// assets/art/lib/NAME.svg and computes every frame's look from the frame number alone,
// so any goto shows the right picture at once. Game rules (sounds, results, buttons)
// are frame hooks the host adds; the classes only stop where an animation ends.
#include <string>
#include <string_view>

#include "engine/library.h"
#include "engine/view.h"

namespace oz::host {

// A file under the asset folder; the OZ_ASSETS environment variable overrides the
// folder the build was made with.
std::string assetPath(const std::string& rel);

// Frame counts and labels of the looks.
inline constexpr int kReadyFrames = 37;
inline constexpr int kRideauxFrames = 30;
inline constexpr int kRideauxClose = 2;  // plays 2..15, stops shut
inline constexpr int kRideauxShut = 15;
inline constexpr int kRideauxOpen = 16;  // plays 16..30, stops open
inline constexpr int kWinFrames = 50;
inline constexpr int kLoseFrames = 40;
inline constexpr int kCoeurFrames = 30;
inline constexpr int kProgressFrames = 101;
inline constexpr int kBarreFrames = 30;

// A view built over its artwork, whose parts are posed frame by frame. Parts keep the
// pose the artwork gives them as their rest pose; frames are offsets from it.
class ArtLook : public View {
 public:
  // Moves the drawing of `file` (under art/lib) into this view. False when the file
  // cannot be read: the view stays empty but its timeline still works.
  bool loadArt(std::string_view file);

 protected:
  struct Pose {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  };
  // The part at a dotted path, or null.
  View* part(std::string_view path) const;
  // The rest pose of a part, recorded when the artwork was loaded.
  Pose rest(std::string_view path) const;
  // Poses a part relative to its rest pose: moved by (dx, dy), scaled by s (sx, sy),
  // turned by rot degrees, alpha multiplied by a; a <= 0 hides it.
  void pose(std::string_view path, double dx, double dy, double sx, double sy, double rot,
            double a) const;
  void pose(std::string_view path, double s, double a = 1) const { pose(path, 0, 0, s, s, 0, a); }
  void show(std::string_view path, bool on) const;

 private:
  void remember(View& v, const std::string& prefix);
  std::vector<std::pair<std::string, Pose>> rest_;
};

// 0..1: where `frame` lies between frames a and b (clamped).
double span(int frame, int a, int b);
// Penner's curve of that name over 0..1.
double ease(std::string_view curve, double t);

// "b" and 3 give "b3": the names of numbered parts.
std::string numbered(std::string_view prefix, int i);
// Decorations never take the pointer: whatever lies beneath keeps its presses.
void passThrough(View& v);

// Registers look class T in the library under `name`.
template <class T>
void addLook(const char* name) {
  Library::instance().add(name, [] {
    auto v = std::make_shared<T>();
    v->init();
    return v;
  });
}

// Registers the animated looks in the library (idempotent).
void registerLooks();
// Registers every lib/*.svg of `libDir` that no C++ class took as a plain library view
// of that file's name (the file is parsed once, each creation builds fresh views).
void registerArtLibrary(const std::string& libDir);

}  // namespace oz::host
