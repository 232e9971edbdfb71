// The popups of the run, in their interim plain form until their artwork arrives: one
// at a time, centred at (480, 320), instance name "popup", held in `popupAlert`.
#include "host/mainstage.h"
#include "host/screens/interim.h"

namespace oz::host {

namespace {

using namespace interim;

// A popup with a line of text and its buttons; each button closes it, then acts once.
ViewPtr makePopup(MainStage& m, const std::string& text,
                  std::vector<std::pair<const char*, std::function<void()>>> buttons) {
  auto p = panel(560, 300);
  p->name = "popup";
  p->addChild(label(text, 34, kNavy, -110, 500, true));
  double x = -90.0 * (static_cast<double>(buttons.size()) - 1);
  MainStage* mp = &m;
  for (auto& [name, action] : buttons) {
    bool yes = std::string(name) == "bt_yes";
    auto b = bubbleButton(name, yes ? "✓" : "✗", 48);
    b->x = x;
    b->y = 70;
    x += 180;
    p->addChild(b);
    auto once = std::make_shared<bool>(false);
    m.Bouton->setButton(b, [mp, action = action, once](View&, Event*) {
      if (*once) return;
      *once = true;
      mp->closePopup();
      if (action) action();
    });
  }
  return p;
}

}  // namespace

void MainStage::closePopup() {
  if (popupAlert) popupAlert->removeFromParent();
  popupAlert.reset();
}

void MainStage::displayPopupFirst(std::function<void()> yes) {
  closePopup();
  popupAlert = makePopup(*this, "Each micro-game starts with its help. Ready?",
                         {{"bt_yes", std::move(yes)}});
  addChild(popupAlert);
}

void MainStage::displayPopupAlert(std::function<void()> yes, std::function<void()> no) {
  closePopup();
  popupAlert = makePopup(*this, "Resume your last game?",
                         {{"bt_yes", std::move(yes)}, {"bt_no", std::move(no)}});
  addChild(popupAlert);
}

}  // namespace oz::host
