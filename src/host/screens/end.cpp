// The game-over and finish screens, in their interim plain form: every value the end of
// a run computes (score, record, life bonus, level) and a replay button.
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

  // The children of `p` are placed from the panel's centre: `panel(620, 460)` reaches from -230 to
  // 230, so the title's top at -205 sits 25 units below the upper edge and the replay bubble,
  // radius 55 at y 150, ends 25 above the lower one.
  void enter() override {
    MainStage& m = main;
    // Taken before endRun, so that `newRecord` compares with the total as it stood before the run
    // was closed.
    double before = m.scoreTotal;
    double record = m.endRun(finished_);
    m.addScreenObject(seaBackground());
    auto p = panel(620, 460);
    p->name = "end_panel";
    m.addScreenObject(p);
    p->addChild(label(finished_ ? "Bravo !" : "Game over", 52, kNavy, -205, 600));
    if (finished_) {
      auto bonusLife = label("+" + convertScore(m.bonus), 30, Rgba::hex(0x3aa655), -130, 600);
      bonusLife->name = "bonusLife";
      p->addChild(bonusLife);
    }
    auto sc = label(convertScore(m.score), 56, Rgba::hex(0xff6f61), -85, 600);
    sc->name = "sc";
    p->addChild(sc);
    // Strictly greater: with 1200 before, a score of 1200 still reads "Record" and 1201 reads "New
    // record!".
    bool newRecord = m.score > before;
    auto rc = label((newRecord ? "New record! " : "Record ") + convertScore(record), 28, kNavy, -10,
                    600);
    rc->name = "rc";
    p->addChild(rc);
    auto lvl = label("Level " + std::to_string(m.level), 26, kNavy, 35, 600);
    lvl->name = "lvl";
    p->addChild(lvl);
    auto again = bubbleButton("bt_reload", "↻", 55);
    again->y = 150;
    p->addChild(again);
    // The handler holds MainStage itself, so it needs nothing from this screen when it calls
    // replay().
    MainStage* mp = &m;
    m.Bouton->setButton(again, [mp](View&, Event*) { mp->replay(); });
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
