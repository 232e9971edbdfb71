// The game screen: the micro-game container, the status panel, the menu and pause
// buttons.
#include "host/container.h"
#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class GameScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    m.gameWin = 0;
    placeContainer();
    m.clipGames->gotoAndStop("game1");
    if (m.currentFrame() != screen::kGame) return;  // the micro-game could not be made
    m.affiche_infos();
    if (auto menu = m.screenChild("bt_menu")) {
      MainStage* mp = &m;
      m.Bouton->setButton(menu, [mp](View&, Event*) {
        if (!mp->screenLeaving()) mp->backMenu();
      });
    }
    if (auto panel = m.infos()) {
      panel->mouseEnabled = false;
      panel->mouseChildren = false;
    }
    // The diagnostic line lies over the bottom of every touch area: it takes no press.
    for (const ViewPtr& c : m.children())
      if (c->name == "logs") c->mouseEnabled = c->mouseChildren = false;
    m.gameTime = m.clockMs();
    m.playMusic("Walking_the_Dog.mp3");
    if (!m.training() && m.onlineMode && m.config().http && !m.theURL.empty()) {
      m.logEvent("request", {{"service", 6}, {"pseudo", m.lePseudo}});
      m.config().http->get(m.theURL + "/scoreSave.php", {{"service", "6"}, {"pseudo", m.lePseudo}},
                           [](const HttpResult&) {});
    }
    if (auto pause = m.screenChild("bt_pause")) setupPauseButton(pause);
  }

 private:
  // The container goes into the artwork's empty `games` layer, which leaves with the
  // screen and takes the micro-game on show with it.
  void placeContainer() {
    MainStage& m = main;
    auto layer = m.screenChild("games");
    if (!layer) {
      layer = View::create("games");
      m.addScreenObject(layer);
    }
    m.clipGames = GameContainer::create(m);
    layer->addChild(m.clipGames);
  }

  void setupPauseButton(const ViewPtr& pause) {
    std::weak_ptr<View> weak = pause;
    main.Bouton->setButton(pause, [this, weak](View&, Event*) {
      main.togglePause();
      if (auto p = weak.lock()) setupPauseButton(p);
    });
  }
};

}  // namespace

std::unique_ptr<Screen> makeGameScreen(MainStage& m) {
  return std::make_unique<GameScreen>(m);
}

}  // namespace oz::host
