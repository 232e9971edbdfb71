/*
 * Runs one round of tapping jellyfish against a countdown. The level row picks the jellyfish
 * count, the time and a set of four layouts, one of which is drawn at random to place them. Each
 * press is traced back to a jellyfish, which is zapped and counted off; the last one stops the
 * bar, turns the start time into the time left and wins, while a bar that runs out loses. The
 * score is then computed from that time left.
 */
#include "games/game4.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/tween.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game4> registered;

struct Spot {
  double a, b;
};
using Layout = std::vector<Spot>;
using Layouts = std::array<Layout, 4>;

const Layouts kLevel1 = {{
    {{46, 93}, {144, 94}, {206, 140}, {145, 217}, {65, 187}},
    {{185, 99}, {123, 149}, {42, 125}, {185, 223}, {87, 223}},
    {{166, 102}, {78, 105}, {44, 204}, {199, 194}, {121, 217}},
    {{188, 102}, {96, 134}, {38, 165}, {162, 174}, {107, 237}},
}};
const Layouts kLevels2and3 = {{
    {{197, 124}, {124, 96}, {38, 135}, {177, 208}, {43, 219}, {116, 237}},
    {{174, 107}, {68, 99}, {120, 166}, {194, 193}, {29, 185}, {94, 232}},
    {{207, 107}, {49, 100}, {141, 126}, {198, 230}, {68, 172}, {119, 219}},
    {{203, 82}, {52, 110}, {115, 166}, {208, 187}, {144, 232}, {38, 205}},
}};
const Layouts kLevel4 = {{
    {{214, 94}, {42, 98}, {122, 149}, {213, 178}, {156, 241}, {34, 212}},
    {{207, 85}, {79, 144}, {134, 94}, {193, 187}, {112, 239}, {25, 198}},
    {{214, 120}, {42, 93}, {127, 109}, {101, 217}, {188, 227}, {29, 227}},
    {{215, 156}, {34, 109}, {159, 98}, {44, 244}, {185, 236}, {117, 170}},
}};
const Layouts kLevel5 = {{
    {{215, 123}, {73, 79}, {148, 124}, {44, 220}, {185, 196}, {78, 159}, {117, 232}},
    {{209, 165}, {73, 79}, {180, 95}, {69, 220}, {128, 158}, {31, 142}, {167, 240}},
    {{217, 165}, {80, 136}, {172, 127}, {82, 230}, {124, 77}, {31, 179}, {178, 21}},
    {{172, 179}, {43, 113}, {203, 117}, {41, 231}, {145, 78}, {112, 196}, {211, 227}},
}};
const Layouts kLevel6Up = {{
    {{182, 168}, {38, 85}, {29, 238}, {126, 218}, {196, 88}, {65, 164}, {208, 238}, {131, 127}},
    {{142, 190}, {142, 90}, {55, 78}, {69, 226}, {94, 135}, {32, 157}, {208, 210}, {208, 121}},
    {{115, 190}, {137, 118}, {175, 72}, {72, 239}, {72, 141}, {28, 193}, {175, 175}, {214, 121}},
    {{200, 222}, {99, 142}, {156, 75}, {65, 231}, {56, 73}, {21, 162}, {159, 162}, {214, 110}},
}};

// Every layout behind `layouts` needs at least `jellyfish` spots, because setup indexes them
// unchecked. Level 2 uses five of the six it is given.
struct Level {
  int jellyfish;
  double TimeTotal, seconde;
  const Layouts* layouts;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {5, 10, 1000, &kLevel1},      // 1
        {5, 8, 1000, &kLevels2and3},  // 2
        {6, 4, 1000, &kLevels2and3},  // 3
        {6, 4, 1000, &kLevel4},       // 4
        {7, 5, 1000, &kLevel5},       // 5
        {8, 6, 1000, &kLevel6Up},     // 6
    },
    [](int, double p) {
      // A larger p shortens the steps, not their number: p = 1.25 gives 800 ms steps, so six last
      // 4.8 s.
      return Level{8, 6, 1000 / p, &kLevel6Up};
    },
};

// Which jellyfish of `meds` a press landed on: the one whose touch area holds the target.
ViewPtr pressed(const View& meds, const View* target) {
  for (const ViewPtr& cible : meds.children()) {
    ViewPtr zone = cible->getChildByName("zone");
    // The target may be nested inside the zone, hence a containment test; a jellyfish with no zone
    // can't be hit.
    if (zone && zone->contains(target)) return cible;
  }
  return nullptr;
}

}  // namespace

void game4::setup() {
  game_play = false;
  Level row = kLevels.at(lev);
  nbCible = row.jellyfish;
  nbObj = nbCible;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  seconde = row.seconde;
  bar.rescale();

  // A draw of 0.6 gives 2.4, cut to 2, so layout 3; the index below takes the 1 off again.
  layout = 1 + static_cast<int>(random() * 4);
  const Layout& spots = (*row.layouts)[layout - 1];
  for (int i = 0; i < nbCible; ++i) {
    ViewPtr cible = make("game_4_cible");
    double w = cible->width();
    cible->x = w + spots[i].a * 3.8;
    cible->y = spots[i].b * 1.9;
    // Out of step with one another, so the shoal does not swim as one.
    if (ViewPtr swim = cible->getChildByName("anim"))
      swim->gotoAndPlay(1 + (i * 11) % swim->totalFrames());
    meds->addChild(cible);
  }
  onPress(meds, &game4::touch);
}

void game4::onGo() {
  bar.start(TimeTotal, seconde, [this] { finish(false); });
  timerStart = _Stage->clockMs();
}

void game4::touch(Event& e) {
  ViewPtr cible = pressed(*meds, e.target);
  // A zapped jellyfish must not count twice, or nbObj would reach zero with others untouched.
  if (!cible || cible->currentLabel() == "explose") return;
  _Stage->playSfx("elect");
  cible->gotoAndStop("explose");
  // Spent: presses go through it to whatever lies beneath.
  cible->mouseEnabled = false;
  cible->mouseChildren = false;
  if (--nbObj == 0) allTouched();
}

void game4::allTouched() {
  bar.stop();
  // Level 1 is reckoned against 5 s whatever its countdown.
  if (lev == 1) TimeTotal = 5;
  // Must precede finish(true), since the score reads it. Level 1 won after 2 s leaves 5000 - 2000
  // = 3000 ms; a slower win is held at 0.
  timerStart = std::max(0.0, TimeTotal * 1000 - (_Stage->clockMs() - timerStart));
  std::vector<ViewPtr> shoal = meds->children();
  for (size_t k = 0; k < shoal.size(); ++k) {
    View& c = *shoal[k];
    c.scaleX -= 0.7;
    c.scaleY -= 0.7;
    TweenParams p;
    // Measured from the shrunken scale, so 1 drops to 0.3 and bounces to 1.3, each jellyfish
    // taking 0.3 s longer than the one before.
    p.props = {{"scaleX", c.scaleX + 1}, {"scaleY", c.scaleY + 1}};
    p.time = 0.5 + 0.3 * k;
    p.transition = "easeOutBounce";
    _Stage->AddTween(shoal[k], std::move(p));
  }
  finish(true);
}

void game4::onWinState() {
  // With 3000 ms left, level 1 scores 50 + 50 = 100 and level 4 scores 50 + 200 = 250.
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

}  // namespace oz::games
