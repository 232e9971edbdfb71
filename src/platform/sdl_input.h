#pragma once
// SDL events to the game's input. One pointer: the mouse, or the first finger through
// the mouse events SDL makes from it (finger events themselves are ignored, so a touch
// never counts twice). Presses in the bars around the stage are ignored; moving into a
// bar or out of the window is "leave".
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/stage.h"
#include "platform/letterbox.h"

namespace oz::platform {

class SdlInput {
 public:
  // Text input (an on-screen keyboard, input methods) is on while a form's field has the
  // focus.
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  // The window's size in its own coordinates (those of mouse events) and in device pixels.
  void setSizes(int windowW, int windowH, int pixelW, int pixelH);
  // Appends the game events one SDL event gives (none, one or two).
  void map(const SDL_Event& e, std::vector<InputEvent>& out);
  // The name a key is posted under ("back", "F11", "backspace", ...), or null.
  static const char* keyName(SDL_Keycode key, bool repeat);

 private:
  Point toStage(int x, int y) const;

  int windowW_ = 0, windowH_ = 0, pixelW_ = 0, pixelH_ = 0;
  bool inside_ = false;   // the pointer is over the stage area
  bool pressed_ = false;  // a press on the stage has not been released yet
  std::optional<bool> focused_;
};

}  // namespace oz::platform
