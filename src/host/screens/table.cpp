/*
 * Gives the screens their shared helpers and ties each MainStage frame to a label, an art file and
 * a maker function. The helpers find objects through MainStage and hand buttons and tweens to it,
 * and they quietly do nothing when the object is absent, so a screen can run with art that lacks a
 * part.
 */
#include "engine/text.h"
#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

// ---- Screen helpers ----

ViewPtr Screen::child(std::string_view path) const {
  return main.find(path);
}

ViewPtr Screen::button(std::string_view path, std::function<void()> action) {
  return button(child(path), std::move(action));
}

ViewPtr Screen::button(const ViewPtr& clip, std::function<void()> action) {
  if (!clip) return nullptr;
  MainStage* m = &main;
  // The leaving test runs at each press, not at set-up, so a button goes dead as soon as the exit
  // starts.
  main.Bouton->setButton(clip, [m, action = std::move(action)](View&, Event*) {
    if (!m->screenLeaving() && action) action();
  });
  return clip;
}

void Screen::setText(std::string_view path, const std::string& text) const {
  // The cast gives null both for a missing object and for one that is not a text field.
  if (auto* t = dynamic_cast<TextField*>(child(path).get())) t->setText(text);
}

void Screen::tween(const ViewPtr& v, std::map<std::string, double> props, double time,
                   const std::string& curve, double delay, std::function<void()> done) {
  if (!v) return;
  TweenParams p;
  p.props = std::move(props);
  p.time = time;
  p.delay = delay;
  p.transition = curve;
  if (done) p.onComplete = std::move(done);
  main.AddTween(v, std::move(p));
}

// The place of `v` at the call is the target, so call it while `v` is at rest: x = 100 with dx =
// -50 starts at 50 and ends at 100. An axis with offset 0 is left out of the tween.
void Screen::slideIn(const ViewPtr& v, double dx, double dy, double time, double delay,
                     const std::string& curve) {
  if (!v) return;
  double x = v->x, y = v->y;
  v->x += dx;
  v->y += dy;
  std::map<std::string, double> props;
  if (dx != 0) props["x"] = x;
  if (dy != 0) props["y"] = y;
  tween(v, std::move(props), time, curve, delay);
}

void Screen::rockBack() {
  if (!main.takeRockAway()) return;
  auto rocher = child("rocher");
  if (!rocher) return;
  double px = rocher->x;
  rocher->values["px"] = px;
  // The same x to which startGameEffect slid the rock out.
  rocher->x = -180;
  tween(rocher, {{"x", px}}, 0.5, "easeOutBounce");
}

// ---- The screens ----

const std::vector<ScreenInfo>& screenTable() {
  static const std::vector<ScreenInfo> table = {
      {screen::kLoading, "loading", "art/loading.svg", makeLoadingScreen},
      {screen::kConnection, "connexion", nullptr,
       makeConnectionScreen},  // the loading art stays up
      {screen::kFonctions, "fonctions", nullptr, makeFonctionsScreen},
      {screen::kLangue, "langue", "art/langue.svg", makeLangueScreen},
      {screen::kPseudo, "pseudo", "art/pseudo.svg", makePseudoScreen},
      {screen::kIntro, "intro", "art/intro.svg", makeIntroScreen},
      {screen::kSelect, "select", "art/select.svg", makeSelectScreen},
      {screen::kGame, "game", "art/game_screen.svg", makeGameScreen},
      {screen::kPub2, "pub2", "art/pub2.svg", makeAdvertBreakScreen},
      {screen::kGameover, "gameover", "art/gameover.svg", makeGameoverScreen},
      {screen::kFinish, "finish", "art/finish.svg", makeFinishScreen},
      {screen::kHigh, "high", "art/high.svg", makeHighScreen},
      {screen::kCredits, "credits", "art/credits.svg", makeCreditsScreen},
      {screen::kResetHS, "resetHS", nullptr, makeResetHSScreen},
  };
  return table;
}

}  // namespace oz::host
