#pragma once
// F11: fullscreen by the window's real state. A window manager may or may not honour a
// request for fullscreen (with none, nothing changes), so the toggle looks at where the
// window really is, and covers the display by hand when nobody else did.
#include <SDL.h>

namespace oz::platform {

class FullscreenToggle {
 public:
  explicit FullscreenToggle(SDL_Window* w) : window_(w) {}
  // `now` in seconds, on any steady clock that poll() also gets.
  void toggle(double now);
  // Call every frame: half a second after asking, does by hand what the request did not
  // (cover the display, or give the window its old place back).
  void poll(double now);
  // The window covers its whole display.
  bool coversDisplay() const;

 private:
  void restore();

  SDL_Window* window_;
  SDL_Rect saved_{};  // where the window was before fullscreen
  bool wantFull_ = false;
  bool placedByUs_ = false;
  double checkAt_ = -1;
};

}  // namespace oz::platform
