// The game-over and finish screens, in their interim plain form: the score (with the
// life bonus on finish), the level and a button for a new run.
#include "host/format.h"
#include "host/mainstage.h"
#include "host/screens/interim.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

using namespace interim;

class EndScreen : public Screen {
 public:
  EndScreen(MainStage& m, bool finished) : Screen(m), finished_(finished) {}

  void enter() override {
    MainStage& m = main;
    double bonus = 0;
    if (finished_) {
      bonus = m.life * 500.0;
      m.score += bonus;
    }
    m.addScreenObject(seaBackground());
    auto p = panel(620, 420);
    p->name = "end_panel";
    m.addScreenObject(p);
    p->addChild(label(finished_ ? "Bravo !" : "Game over", 52, kNavy, -185, 600));
    if (finished_)
      p->addChild(
          label(std::string("+").append(convertScore(bonus)), 30, Rgba::hex(0x3aa655), -100, 600));
    p->addChild(label(convertScore(m.score), 56, Rgba::hex(0xff6f61), -45, 600));
    p->addChild(label("Level " + std::to_string(m.level), 26, kNavy, 40, 600));
    auto again = bubbleButton("bt_reload", "↻", 55);
    again->y = 130;
    p->addChild(again);
    MainStage* mp = &m;
    m.Bouton->setButton(again, [mp](View&, Event*) { mp->startRun(); });
  }

 private:
  bool finished_;
};

}  // namespace

std::unique_ptr<Screen> makeGameoverScreen(MainStage& m) {
  return std::make_unique<EndScreen>(m, false);
}
std::unique_ptr<Screen> makeFinishScreen(MainStage& m) {
  return std::make_unique<EndScreen>(m, true);
}

}  // namespace oz::host
