/*
 * Translates SDL events one at a time into stage input, with just enough state to keep the stream
 * consistent. Positions go from window units to stage points through the sizes given to
 * setSizes(), which must come before pointer events. The pointer cases share two flags, inside and
 * pressed, so that Leave comes once per visit and a press on the stage gets its release. Keys
 * become names, while typed and pasted text both become Text events.
 */
#include "platform/sdl_input.h"

#include "engine/textfield.h"

namespace oz::platform {

SdlInput::SdlInput() {
  InputField::setTextInputSwitch([](bool on) {
    if (on)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  });
  // SDL can start with text input already on, so it is turned off until a field asks for it.
  SDL_StopTextInput();
}

SdlInput::~SdlInput() {
  // The switch is set on InputField, not on this object, so it has to be taken back here.
  InputField::setTextInputSwitch(nullptr);
}

void SdlInput::setSizes(int windowW, int windowH, int pixelW, int pixelH) {
  windowW_ = windowW, windowH_ = windowH, pixelW_ = pixelW, pixelH_ = pixelH;
}

Point SdlInput::toStage(int x, int y) const {
  return windowToStage({double(x), double(y)}, windowW_, windowH_, pixelW_, pixelH_);
}

const char* SdlInput::keyName(SDL_Keycode key, bool repeat) {
  switch (key) {
    // Held keys repeat only where repeating makes sense: editing a text field.
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_DELETE:
      return "delete";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    default:
      break;
  }
  // Names above this test pass while a key is held; those below come once per press, so a held
  // Escape gives a single "back".
  if (repeat) return nullptr;
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "back";
    case SDLK_F11:
      return "F11";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "enter";
    case SDLK_TAB:
      return "tab";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    default:
      return nullptr;
  }
}

void SdlInput::map(const SDL_Event& e, std::vector<InputEvent>& out) {
  auto pointer = [&](InputEvent::Kind k, Point p) { out.push_back({k, p.x, p.y, {}}); };
  // Silent unless the pointer was inside: crossing a bar and then leaving the window gives one
  // Leave.
  auto leave = [&] {
    if (inside_) out.push_back({InputEvent::Leave, 0, 0, {}});
    inside_ = false;
  };

  switch (e.type) {
    case SDL_MOUSEMOTION: {
      Point p = toStage(e.motion.x, e.motion.y);
      if (onStage(p)) {
        pointer(InputEvent::Move, p);
        inside_ = true;
      } else {
        leave();
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      Point p = toStage(e.button.x, e.button.y);
      if (!onStage(p)) break;
      pointer(InputEvent::Down, p);
      inside_ = pressed_ = true;
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      Point p = toStage(e.button.x, e.button.y);
      bool on = onStage(p);
      // A press that began on the stage is always released, wherever the pointer went.
      if (on || pressed_) pointer(InputEvent::Up, p);
      pressed_ = false;
      // Leave follows the Up, so a drag released in a bar ends its press before the pointer is
      // gone.
      if (on)
        inside_ = true;
      else
        leave();
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          leave();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
          bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          // focused_ starts empty, so the first focus event is passed on whichever it is; after
          // that only changes are.
          if (focused_ != focused)
            out.push_back({focused ? InputEvent::FocusGained : InputEvent::FocusLost, 0, 0, {}});
          focused_ = focused;
          break;
        }
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      // Paste arrives as typed text.
      SDL_Keymod mod = SDL_GetModState();
      bool paste = (e.key.keysym.sym == SDLK_v && (mod & KMOD_CTRL)) ||
                   (e.key.keysym.sym == SDLK_INSERT && (mod & KMOD_SHIFT));
      // With text on the clipboard the key itself is not reported. Without any, the key goes on to
      // keyName(), which has no name for V or Insert.
      if (paste && SDL_HasClipboardText()) {
        if (char* clip = SDL_GetClipboardText()) {
          if (clip[0]) out.push_back({InputEvent::Text, 0, 0, clip});
          SDL_free(clip);
        }
        break;
      }
      // Letters and digits get null here and arrive through SDL_TEXTINPUT, so they are not counted
      // twice.
      if (const char* name = keyName(e.key.keysym.sym, e.key.repeat != 0))
        out.push_back({InputEvent::Key, 0, 0, name});
      break;
    }
    case SDL_TEXTINPUT:
      if (e.text.text[0]) out.push_back({InputEvent::Text, 0, 0, e.text.text});
      break;
    default:
      break;
  }
}

}  // namespace oz::platform
