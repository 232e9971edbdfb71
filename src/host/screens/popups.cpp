// The popups: one at a time, centred at (480, 320), instance name "popup", held in
// `popupAlert`, on top of everything. Each is a veil over the whole screen with a panel:
// nothing beneath it takes a press while it is up. Opening one closes the one on show,
// so no popup is ever left on screen out of reach.
#include "engine/library.h"
#include "host/mainstage.h"
#include "host/save.h"

namespace oz::host {

namespace {

// The popup of that class with an action on each named button; a popup acts once: its
// first button pressed closes it, then runs its action.
ViewPtr makePopup(MainStage& m, const char* cls,
                  std::vector<std::pair<const char*, std::function<void()>>> buttons) {
  auto p = Library::instance().create(cls);
  if (!p) p = View::create();
  p->name = "popup";
  p->x = 480;
  p->y = 320;
  auto once = std::make_shared<bool>(false);
  MainStage* mp = &m;
  for (auto& [name, action] : buttons) {
    auto b = p->getChildByName(name);
    if (!b) continue;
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
  popupAlert = makePopup(*this, "popup_first", {{"bt_yes", std::move(yes)}});
  addChild(popupAlert);
}

void MainStage::displayPopupAlert(std::function<void()> yes, std::function<void()> no) {
  closePopup();
  popupAlert =
      makePopup(*this, "popup_alert", {{"bt_yes", std::move(yes)}, {"bt_no", std::move(no)}});
  addChild(popupAlert);
}

void MainStage::displayPopupFinish(std::function<void()> yes) {
  save().saveFirstPlay();
  closePopup();
  popupAlert = makePopup(*this, "popup_finish", {{"bt_yes", std::move(yes)}});
  addChild(popupAlert);
}

}  // namespace oz::host
