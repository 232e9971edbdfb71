// The credits: the team, the fonts and the libraries the game is made with.
#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class CreditsScreen : public Screen {
 public:
  using Screen::Screen;
  void enter() override {
    button("bt_menu", [this] { main.backMenu(); });
  }
};

}  // namespace

std::unique_ptr<Screen> makeCreditsScreen(MainStage& m) {
  return std::make_unique<CreditsScreen>(m);
}

}  // namespace oz::host
