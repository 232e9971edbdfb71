// The advert break "pub2" after a bonus life, in its interim plain form: its play button
// goes back to the game screen.
#include "host/mainstage.h"
#include "host/screens/interim.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

using namespace interim;

class AdvertBreakScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    m.addScreenObject(seaBackground());
    auto p = panel(520, 360);
    p->name = "pub_panel";
    m.addScreenObject(p);
    p->addChild(label("+1", 64, Rgba::hex(0xff6f61), -150, 500));
    auto play = bubbleButton("bt_play", "▶", 60);
    play->y = 60;
    p->addChild(play);
    if (auto menu = m.getChildByName("bt_menu")) menu->visible = false;
    MainStage* mp = &m;
    m.Bouton->setButton(play, [mp](View&, Event*) { mp->returnGame(); });
  }
};

}  // namespace

std::unique_ptr<Screen> makeAdvertBreakScreen(MainStage& m) {
  return std::make_unique<AdvertBreakScreen>(m);
}

}  // namespace oz::host
