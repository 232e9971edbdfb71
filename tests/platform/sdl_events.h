/*
 * Builds mouse, window, key and text events from zeroed structs, so fields left unset read as 0,
 * ready to be handed to input code.
 */
#pragma once
// Hand-made SDL events for driving the input path without a window.
#include <cstring>

#include <SDL.h>

namespace oz::testsdl {

inline SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

inline SDL_Event press(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Built from press, so both halves of a click match.
inline SDL_Event release(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e = press(x, y, button);
  e.type = SDL_MOUSEBUTTONUP;
  return e;
}

inline SDL_Event window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

inline SDL_Event key(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Copies at most one byte less than the buffer holds; the zeroed event supplies the closing NUL,
// so longer text is cut.
inline SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

}  // namespace oz::testsdl
