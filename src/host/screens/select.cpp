// The training menu "select", in its interim plain form: one bubble per micro-game of
// this build, at the training level.
#include "host/mainstage.h"
#include "host/screens/interim.h"
#include "host/screens/screen.h"
#include "host/texts.h"

namespace oz::host {

namespace {

using namespace interim;

class SelectScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    m.Mode = "training";
    m.addScreenObject(seaBackground());
    auto p = panel(860, 520);
    p->name = "menu_cont";
    m.addScreenObject(p);
    p->addChild(label("Training", 44, kNavy, -235, 800));
    auto games = m.availableGames();
    double step = 200;
    double x0 = -step * (static_cast<double>(games.size()) - 1) / 2;
    MainStage* mp = &m;
    for (size_t i = 0; i < games.size(); ++i) {
      int n = games[i];
      auto b = bubbleButton("item" + std::to_string(n), std::to_string(n), 55);
      b->x = x0 + step * i;
      b->y = -40;
      p->addChild(b);
      const auto& line = gameTexts().instructionLine(m.Player.language, n);
      auto cap = label(line, 20, kNavy, 30, 180, true);
      cap->x = b->x - 90;
      p->addChild(cap);
      m.Bouton->setButton(b, [mp, n](View&, Event*) { mp->startTraining(n, mp->levelTrain); });
    }
    p->addChild(label("Level " + std::to_string(m.levelTrain), 28, kNavy, 150, 800));
  }
};

}  // namespace

std::unique_ptr<Screen> makeSelectScreen(MainStage& m) {
  return std::make_unique<SelectScreen>(m);
}

}  // namespace oz::host
