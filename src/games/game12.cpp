/*
 * Places a shoal of numbered jellyfish and has the player press them in rising order before a
 * countdown ends. Setup takes the level's row, draws one of its four layouts and gives each
 * jellyfish its number. Each press is then matched to a jellyfish and compared with the next
 * number due, held in nbObj. A wrong number or an expired countdown loses; the last right one
 * turns the elapsed time into time left, which the win score reads.
 */
#include "games/game12.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/text.h"
#include "engine/tween.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game12> registered;

// Artwork units, not stage positions: setup stretches a by 3 and b by 1.9.
struct Spot {
  double a, b;
};
using Layout = std::vector<Spot>;  // the spot of number 1 first
using Layouts = std::array<Layout, 4>;

const Layouts kLevels1and2 = {{
    {{54, 137}, {156, 212}, {204, 118}, {36, 251}},
    {{113, 98}, {140, 232}, {211, 145}, {36, 189}},
    {{126, 104}, {128, 187}, {208, 226}, {32, 228}},
    {{133, 175}, {200, 248}, {181, 97}, {40, 173}},
}};
const Layouts kLevel3 = {{
    {{111, 233}, {194, 192}, {181, 97}, {40, 173}, {90, 90}},
    {{46, 216}, {204, 216}, {168, 114}, {86, 104}, {127, 185}},
    {{69, 79}, {192, 169}, {117, 149}, {194, 89}, {64, 247}},
    {{53, 89}, {126, 120}, {43, 219}, {194, 89}, {194, 228}},
}};
const Layouts kLevel4 = {{
    {{53, 97}, {126, 120}, {50, 207}, {194, 95}, {194, 206}, {126, 184}},
    {{145, 79}, {94, 117}, {97, 246}, {198, 117}, {159, 241}, {65, 184}},
    {{93, 86}, {122, 166}, {97, 246}, {198, 117}, {187, 218}, {40, 171}},
    {{56, 101}, {128, 111}, {119, 241}, {198, 117}, {162, 183}, {89, 167}},
}};
const Layouts kLevel5 = {{
    {{56, 114}, {128, 95}, {126, 241}, {198, 112}, {196, 217}, {123, 173}, {52, 217}},
    {{67, 172}, {123, 87}, {123, 238}, {177, 183}, {215, 226}, {123, 162}, {29, 217}},
    {{54, 139}, {114, 91}, {189, 217}, {182, 85}, {123, 249}, {127, 176}, {56, 252}},
    {{39, 152}, {126, 238}, {202, 150}, {127, 87}, {180, 210}, {127, 156}, {71, 208}},
}};
const Layouts kLevel6Up = {{
    {{30, 170}, {133, 260}, {215, 164}, {65, 110}, {189, 224}, {127, 78}, {71, 218}, {181, 112}},
    {{30, 170}, {133, 260}, {215, 168}, {96, 138}, {158, 201}, {127, 78}, {96, 204}, {161, 137}},
    {{56, 182}, {60, 259}, {137, 75}, {145, 160}, {176, 268}, {85, 119}, {118, 214}, {200, 209}},
    {{49, 176}, {65, 253}, {205, 115}, {143, 84}, {182, 221}, {85, 114}, {134, 262}, {132, 179}},
}};

// Each layout in the set must hold at least `jellyfish` spots, since setup indexes them by number
// without a check.
struct Level {
  int jellyfish;
  double TimeTotal, seconde;
  const Layouts* layouts;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {4, 10, 1000, &kLevels1and2},  // 1
        {4, 8, 1000, &kLevels1and2},   // 2
        {5, 5, 1000, &kLevel3},        // 3
        {6, 5, 1000, &kLevel4},        // 4
        {7, 5, 1000, &kLevel5},        // 5
        {8, 6, 1000, &kLevel6Up},      // 6
    },
    [](int, double p) {
      // Past the table only the countdown's step changes: a p of 1.25 gives 800 in place of 1000.
      return Level{8, 6, 1000 / p, &kLevel6Up};
    },
};

// Which jellyfish of `meds` a press landed on: the one whose touch area holds the target.
ViewPtr pressed(const View& meds, const View* target) {
  // Null when the press fell outside every touch area, for instance on another part of a
  // jellyfish.
  for (const ViewPtr& cible : meds.children()) {
    ViewPtr zone = cible->getChildByName("zone");
    if (zone && zone->contains(target)) return cible;
  }
  return nullptr;
}

}  // namespace

int game12::nb(const View& cible) {
  return cible.value<int>("nb");
}

void game12::setup() {
  game_play = false;
  Level row = kLevels.at(lev);
  nbCible = row.jellyfish;
  nbObj = 1;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  seconde = row.seconde;
  bar.rescale();
  // The reference jellyfish only measures the touch square; it is never seen.
  cibleW = cvo->width() / 2;
  cvo->visible = false;

  // Layouts count from 1, hence the -1 below: a draw of 0.6 gives 2.4, cut to 2, so layout 3.
  layout = 1 + static_cast<int>(random() * 4);
  const Layout& spots = (*row.layouts)[layout - 1];
  // From the last number down, so that number 1 lies on top.
  for (int n = nbCible; n >= 1; --n) {
    ViewPtr cible = make("game_12_cible");
    double w = cible->width();
    // The jellyfish's own width is added as a left offset: a spot of {54, 137} lands at x = w +
    // 162, y = 260.3.
    cible->x = w + spots[n - 1].a * 3;
    cible->y = spots[n - 1].b * 1.9;
    // The number travels with the view itself, so touch can read it back through nb() whatever the
    // order of the children.
    cible->values["nb"] = n;
    if (auto* num = dynamic_cast<TextField*>(cible->find("num").get()))
      num->setText(std::to_string(n));
    // Out of step with one another, so the shoal does not swim as one.
    if (ViewPtr swim = cible->getChildByName("anim"))
      swim->gotoAndPlay(1 + (n * 13) % swim->totalFrames());
    meds->addChild(cible);
  }
  onPress(meds, &game12::touch);
}

void game12::onGo() {
  bar.start(TimeTotal, seconde, [this] { finish(false); });
  // Holds the clock reading at the start for now; allInOrder replaces it with the milliseconds
  // left.
  timerStart = _Stage->clockMs();
}

void game12::touch(Event& e) {
  ViewPtr cible = pressed(*meds, e.target);
  if (!cible) return;
  _Stage->playSfx("elect");
  Point at = meds->globalToLocal({e.stageX, e.stageY});
  // A second, tighter test after the touch area: the press must also lie in a square of half-side
  // cibleW round the jellyfish, measured in the shoal's own coordinates.
  bool onIt = std::abs(at.x - cible->x) <= cibleW && std::abs(at.y - cible->y) <= cibleW;
  // A jellyfish already burst is ignored, so pressing it twice does not count as a wrong number.
  // The sound has played by then in either case.
  if (!onIt || cible->currentLabel() == "explose") return;
  cible->gotoAndStop("explose");
  if (nb(*cible) != nbObj) {
    // The countdown stops before the result is given, because its expiry would report a loss of
    // its own.
    bar.stopCountdown();
    game_play = false;
    finish(false);
  } else if (nbObj == nbCible) {
    allInOrder();
  } else {
    ++nbObj;
  }
}

void game12::allInOrder() {
  bar.stopCountdown();
  game_play = false;
  // Level 1 is reckoned against 5 s whatever its countdown.
  if (lev == 1) TimeTotal = 5;
  // Finishing a 5 s level in 2 s leaves 3000. On level 1 the countdown runs 10 s, so a finish
  // after 5 s or more is held at 0 instead of going negative.
  timerStart = std::max(0.0, TimeTotal * 1000 - (_Stage->clockMs() - timerStart));
  std::vector<ViewPtr> shoal = meds->children();
  for (size_t k = 0; k < shoal.size(); ++k) {
    View& c = *shoal[k];
    // A jellyfish at scale 1 drops to 0.3 at once, then bounces up to 1.3. Each takes 0.3 s longer
    // than the one before, so they settle in turn.
    c.scaleX -= 0.7;
    c.scaleY -= 0.7;
    TweenParams p;
    p.props = {{"scaleX", c.scaleX + 1}, {"scaleY", c.scaleY + 1}};
    p.time = 0.5 + 0.3 * k;
    p.transition = "easeOutBounce";
    _Stage->AddTween(shoal[k], std::move(p));
  }
  finish(true);
}

void game12::onWinState() {
  // Relies on allInOrder having run first: 3000 ms left on level 3 gives 30 + 50 * 3 = 180, and no
  // time left still gives 30.
  _Stage->level_score = roundHalfUp(30 + timerStart / 60 * lev);
}

}  // namespace oz::games
