#include "platform/fullscreen.h"

namespace oz::platform {

namespace {

bool displayBounds(SDL_Window* w, SDL_Rect& b) {
  int d = SDL_GetWindowDisplayIndex(w);
  return d >= 0 && SDL_GetDisplayBounds(d, &b) == 0;
}

}  // namespace

bool FullscreenToggle::coversDisplay() const {
  SDL_Rect b{};
  if (!displayBounds(window_, b)) return false;
  int x, y, w, h;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  return x <= b.x && y <= b.y && x + w >= b.x + b.w && y + h >= b.y + b.h;
}

void FullscreenToggle::toggle(double now) {
  checkAt_ = now + 0.5;
  if (placedByUs_ || coversDisplay()) {
    wantFull_ = false;
    if (placedByUs_) {
      // We covered the display ourselves: the window goes back where it was.
      placedByUs_ = false;
      SDL_SetWindowBordered(window_, SDL_TRUE);
      restore();
      return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  wantFull_ = true;
  SDL_GetWindowPosition(window_, &saved_.x, &saved_.y);
  SDL_GetWindowSize(window_, &saved_.w, &saved_.h);
  // SDL may think it is fullscreen already (it asked once and nobody answered): ask
  // again from the windowed state.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void FullscreenToggle::restore() {
  SDL_SetWindowSize(window_, saved_.w, saved_.h);
  SDL_SetWindowPosition(window_, saved_.x, saved_.y);
}

void FullscreenToggle::poll(double now) {
  if (checkAt_ < 0 || now < checkAt_) return;
  checkAt_ = -1;
  SDL_Rect b{};
  if (!displayBounds(window_, b)) return;
  bool covers = coversDisplay();
  if (wantFull_ && !covers) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, b.x, b.y);
    SDL_SetWindowSize(window_, b.w, b.h);
    placedByUs_ = true;
  } else if (!wantFull_ && saved_.w > 0) {
    // Left fullscreen, but nobody gave the window its old size back.
    int w, h;
    SDL_GetWindowSize(window_, &w, &h);
    if (covers || w != saved_.w || h != saved_.h) restore();
  }
}

}  // namespace oz::platform
