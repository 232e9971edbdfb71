// "resetHS": passes straight on to the high-score screen, which is then built again.
#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class ResetHSScreen : public Screen {
 public:
  using Screen::Screen;
  void enter() override { main.gotoScreen("high"); }
};

}  // namespace

std::unique_ptr<Screen> makeResetHSScreen(MainStage& m) {
  return std::make_unique<ResetHSScreen>(m);
}

}  // namespace oz::host
