// The finish screen "finish": the series is over; the new level, the life bonus, the
// record and score, sharing, and the way on, each after `popup_finish`.
#include "host/format.h"
#include "host/looks.h"
#include "host/mainstage.h"
#include "host/screens/ends.h"

namespace oz::host {

namespace {

class FinishScreen : public EndScreen {
 public:
  using EndScreen::EndScreen;

  void enter() override {
    MainStage& m = main;
    storeLinks();
    if (auto progress = child("progress")) {
      progress->gotoAndStop(100);
      setText("progress.lvl", std::to_string(m.level));
      setText("progress.lvl2", std::to_string(m.level));
    }
    // Has to come before the bonus text below: the run is closed in here, and m.bonus is read only
    // afterwards.
    showResult(true);
    setText("bonusLife", "+" + plainDecimal(m.bonus));
    setText("msg", "");
    if (auto mascot = child("mascot")) passThrough(*mascot);
    grow(child("heart"), 1.17);
    grow(child("bonusLife"), 1);
    shareButtons(635);
    // The popup runs the inner action later, through a callback, so both lambdas capture MainStage
    // and not this screen.
    MainStage* mp = &m;
    button("bt_high", [mp] { mp->displayPopupFinish([mp] { mp->gotoHighScore(); }); });
    button("bt_menu", [mp] { mp->displayPopupFinish([mp] { mp->backMenu(); }); });
    button("bt_reload", [mp] { mp->displayPopupFinish([mp] { mp->replay(); }); });
    slideIn(child("progress"), 400, 0, 1, 0.3, "easeOutBounce");
    slideIn(child("mascot"), -500, 0, 1, 0.3, "easeOutBounce");
  }

 private:
  // Starts the view at scale zero and lets the tween bring it to `scale`, so it is unseen until it
  // grows. The heart ends at 1.17, 17% over its natural size, the bonus text at 1. A child the
  // artwork does not have arrives as null and is skipped.
  void grow(const ViewPtr& v, double scale) {
    if (!v) return;
    v->scaleX = v->scaleY = 0;
    tween(v, {{"scaleX", scale}, {"scaleY", scale}}, 0.5, "easeOutBounce", 0.6);
  }
};

}  // namespace

std::unique_ptr<Screen> makeFinishScreen(MainStage& m) {
  return std::make_unique<FinishScreen>(m);
}

}  // namespace oz::host
