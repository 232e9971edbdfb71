// The advert break "pub2" after a bonus life: the "interlife" advert, and the play
// button back to the game screen.
#include "host/mainstage.h"
#include "host/online.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class AdvertBreakScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    m.logEvent("advert", {{"placement", "interlife"}});
    m.online().requestAdvert("interlife");
    if (auto menu = child("bt_menu")) menu->visible = false;
    auto play = child("bt_play");
    if (!play) return;
    play->useHandCursor = true;
    play->mouseChildren = false;
    std::weak_ptr<View> weak = play;
    MainStage* mp = &m;
    // Released on: stops listening at once, so the break ends once.
    play->addListener(EventType::MouseUp, "pub2.play", [weak, mp](Event&) {
      if (auto p = weak.lock()) p->removeListener(EventType::MouseUp, "pub2.play");
      mp->returnGame();
    });
  }
};

}  // namespace

std::unique_ptr<Screen> makeAdvertBreakScreen(MainStage& m) {
  return std::make_unique<AdvertBreakScreen>(m);
}

}  // namespace oz::host
