// Moves between screens that several screens share: back to the main menu, to the high
// scores and the credits, the main menu's exit animation, and the Android back key.
#include "host/mainstage.h"
#include "host/transition.h"

namespace oz::host {

namespace {

void slide(MainStage& m, const ViewPtr& v, std::map<std::string, double> props, double time,
           const std::string& curve, std::function<void()> done = nullptr) {
  if (!v) return;
  TweenParams p;
  p.props = std::move(props);
  p.time = time;
  p.transition = curve;
  if (done) p.onComplete = std::move(done);
  m.AddTween(v, std::move(p));
}

}  // namespace

void MainStage::backMenu() {
  closePopup();
  transitTo("intro", self());
}

void MainStage::gotoHighScore() {
  closePopup();
  transitTo("high", self());
}

void MainStage::gotoCredits() {
  transitTo("credits", self());
}

std::string MainStage::displayPseudo() const {
  return lePseudo.empty() ? "Guest" : lePseudo;
}

void MainStage::startGameEffect(std::function<void()> done) {
  leaving_ = true;
  for (const char* n : {"mainMenu1", "mainMenu2", "mainMenu3", "bubble1"})
    slide(*this, getChildByName(n), {{"alpha", 0}}, 0.5, "");
  auto rocher = getChildByName("rocher");
  if (rocher) {
    rocher->values["px"] = rocher->x;
    rockAway_ = true;
    slide(*this, rocher, {{"x", -180}}, 1, "easeOutBounce", std::move(done));
  }
  const std::pair<const char*, std::pair<const char*, double>> moves[] = {
      {"titre", {"y", -230}},    {"bt_tuto", {"y", 705}},    {"barre", {"y", 683}},
      {"bt_logout", {"y", 683}}, {"bt_credits", {"y", 683}}, {"bt_stores", {"x", -90}},
      {"progress", {"x", 945}},  {"halo", {"x", 1045}},
  };
  for (auto& [n, move] : moves)
    slide(*this, getChildByName(n), {{move.first, move.second}}, 1, "easeOutBounce");
  if (!rocher && done) done();
}

void MainStage::onBackKey() {
  // Only the Android build has a back key; nothing leaves the app through it.
  if (OS != "AND") return;
  if (transition_ && transition_->hiding()) return;
  std::string_view label = screenLabel();
  if (label == "intro" || label == "gameover")
    backMenu();
  else if (label == "select")
    transitTo("select", self());  // the grid again, any open card closed
}

}  // namespace oz::host
