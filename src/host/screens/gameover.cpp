// The game-over screen "gameover": the run's end, its record and score, sharing, and the
// way on (main menu, high scores, play again).
#include "host/mainstage.h"
#include "host/screens/ends.h"

namespace oz::host {

namespace {

class GameoverScreen : public EndScreen {
 public:
  using EndScreen::EndScreen;

  void enter() override {
    storeLinks();
    showResult(false);
    setText("msg", "");
    shareButtons(548);
    button("bt_menu", [this] { main.backMenu(); });
    button("bt_high", [this] { main.gotoHighScore(); });
    button("bt_reload", [this] { main.replay(); });
    slideIn(child("titre_gameover"), -500, 0, 1, 0.3, "easeOutBounce");
    slideIn(child("mascot"), 400, 0, 1, 0.3, "easeOutBounce");
  }
};

}  // namespace

std::unique_ptr<Screen> makeGameoverScreen(MainStage& m) {
  return std::make_unique<GameoverScreen>(m);
}

}  // namespace oz::host
