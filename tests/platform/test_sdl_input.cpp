// SDL events to game input: letterbox mapping, the bars, leaving, keys, text and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_input.h"
#include "sdl_events.h"

using namespace oz;
using namespace oz::platform;
using namespace oz::testsdl;

namespace {

// Tests feed SDL events to one SdlInput and compare everything that comes out as a single string,
// so an extra, missing or reordered event fails the comparison. feed() maps its events in order
// and hands the collected list here, where each becomes a word with its position or text. The
// SdlInput lives as long as the test, so where the pointer was and which focus was last told carry
// over from one feed() to the next.
std::string describe(const std::vector<InputEvent>& evs) {
  std::string s;
  for (const auto& e : evs) {
    if (!s.empty()) s += " | ";
    switch (e.kind) {
      case InputEvent::Down:
        s += "down " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y));
        break;
      case InputEvent::Up:
        s += "up " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y));
        break;
      case InputEvent::Move:
        s += "move " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y));
        break;
      case InputEvent::Leave:
        s += "leave";
        break;
      case InputEvent::Key:
        s += "key " + e.text;
        break;
      case InputEvent::Text:
        s += "text " + e.text;
        break;
      case InputEvent::FocusLost:
        s += "lost";
        break;
      case InputEvent::FocusGained:
        s += "gained";
        break;
    }
  }
  return s;
}

struct SdlInputTest : ::testing::Test {
  SdlInput in;
  std::string feed(std::initializer_list<SDL_Event> events) {
    std::vector<InputEvent> out;
    for (const auto& e : events) in.map(e, out);
    return describe(out);
  }
};

}  // namespace

TEST_F(SdlInputTest, PointerGoesThroughTheLetterboxAndTheBarsAreOffStage) {
  in.setSizes(1280, 640, 1280, 640);  // bars of 160 pixels left and right
  // The bars leave a stage 960 wide at scale 1, so x loses 160: 200 becomes 40 and 210 becomes 50.
  EXPECT_EQ(feed({motion(200, 100), press(200, 100), release(210, 110)}),
            "move 40,100 | down 40,100 | up 50,110");
  // Into the left bar: leave once, however far it goes; back in: moves again.
  EXPECT_EQ(feed({motion(100, 100), motion(50, 100), motion(170, 100)}), "leave | move 10,100");
  // Presses in the bars and other buttons are nothing.
  EXPECT_EQ(feed({press(50, 100), release(50, 100)}), "leave");
  EXPECT_EQ(feed({motion(400, 300), press(400, 300, SDL_BUTTON_RIGHT)}), "move 240,300");
}

TEST_F(SdlInputTest, APressOnStageIsReleasedEvenOffStage) {
  in.setSizes(1280, 640, 1280, 640);
  // The release is told because its press was on stage, and its position is not clamped: 20 - 160
  // = -140.
  EXPECT_EQ(feed({press(300, 300), motion(20, 300), release(20, 300)}),
            "down 140,300 | leave | up -140,300");
  EXPECT_EQ(feed({motion(300, 300), window(SDL_WINDOWEVENT_LEAVE), window(SDL_WINDOWEVENT_LEAVE)}),
            "move 140,300 | leave");
}

TEST_F(SdlInputTest, HighDensityWindowsMapWindowPointsNotPixels) {
  in.setSizes(480, 320, 960, 640);  // the mouse speaks points, drawing is in pixels
  // 960 pixels over 480 points doubles each coordinate: 240,160 becomes 480,320.
  EXPECT_EQ(feed({motion(240, 160)}), "move 480,320");
}

TEST_F(SdlInputTest, KeysTextAndFocus) {
  // With the true flag Escape gives nothing but Backspace still comes through; a letter key gives
  // no key event.
  EXPECT_EQ(feed({key(SDLK_ESCAPE), key(SDLK_AC_BACK), key(SDLK_ESCAPE, true), key(SDLK_F11),
                  key(SDLK_a), key(SDLK_BACKSPACE, true), key(SDLK_RETURN)}),
            "key back | key back | key F11 | key backspace | key enter");
  EXPECT_EQ(feed({text("é"), text("")}), "text é");
  // Only a change of focus is told, so the second loss in a row adds nothing.
  EXPECT_EQ(feed({window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_FOCUS_LOST),
                  window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)}),
            "gained | lost | gained");
}

TEST_F(SdlInputTest, FingersCountOnlyThroughTheMouseEventsMadeFromThem) {
  in.setSizes(960, 640, 960, 640);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  SDL_Event touchPress = press(480, 320);
  touchPress.button.which = SDL_TOUCH_MOUSEID;
  // One tap arrives as both events; counting the finger too would give two downs.
  EXPECT_EQ(feed({finger, touchPress}), "down 480,320");
}
