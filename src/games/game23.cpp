/*
 * Runs a pairs game from deal to score. setup() loads the level and clears the counts; onGo()
 * deals, wires the presses and starts the countdown. press() opens up to two cards, then the cards
 * themselves carry play on through checkPairs() and initCarte(). tabPair and nbClic describe the
 * open pair and are emptied together, on a match or once both cards are back down.
 */
#include "games/game23.h"

#include <algorithm>
#include <cmath>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game23> registered;

struct Level {
  double TimeTotal, seconde;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {30, 1000},  // 1
        {26, 1000},  // 2
        {22, 1000},  // 3
        {18, 1000},  // 4
        {17, 1000},  // 5
        {16, 1000},  // 6
    },
    [](int, double p) {
      // A larger p shortens the step, not the count: p = 2 gives 16 steps of 500 ms.
      return Level{16, 1000 / p};
    },
};

// Draws uniformly among `left`, removing what it drew.
int draw(std::vector<int>& left, double u) {
  // `left` must not be empty, or size() - 1 wraps round. The min covers u = 1: with 8 left, index
  // 8 is held to 7.
  size_t i = std::min(left.size() - 1, static_cast<size_t>(u * static_cast<double>(left.size())));
  int v = left[i];
  left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
  return v;
}

}  // namespace

void game23::setup() {
  game_play = false;
  Level row = kLevels.at(lev);
  seconde = row.seconde;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  bar.rescale();
  nbClic = 0;
  nbPair = 0;
  tabPair.clear();
  max = kCards;
  tab.clear();
}

// Each identifier is drawn once and pushed twice, so 8 cards hold 1 to 4 twice over; the second
// round of draws scatters them.
void game23::deal() {
  std::vector<int> pairs;
  for (int k = 1; k <= max / 2; ++k) pairs.push_back(k);
  std::vector<int> work;
  for (int n = 0; n < max / 2; ++n) {
    int k = draw(pairs, random());
    work.push_back(k);
    work.push_back(k);
  }
  tab.clear();
  while (!work.empty()) tab.push_back(draw(work, random()));
}

void game23::onGo() {
  game_play = true;
  timerStart = _Stage->clockMs();
  deal();
  for (int i = 0; i < max; ++i) {
    View& card = *cards[i];
    card.values["id"] = tab[i];
    flipcard::setPicture(card, tab[i]);
    card.values["idx"] = i;
    card.useHandCursor = true;
    onPress(cards[i], &game23::press);
  }
  bar.start(TimeTotal, seconde, [this] { finish(false); });
}

void game23::press(Event& e) {
  View* card = e.currentTarget;
  if (!card) return;
  _Stage->playSfx("flip");
  // Only a card lying face down and still turns; two at a time.
  if (nbClic < 2 && card->currentFrame() == 1 && !card->isPlaying()) {
    ++nbClic;
    tabPair.push_back(card);
    card->play();
  }
}

// With two cards open, the first to arrive settles the pair, even if the other is still turning.
// After a match, the late one finds nbClic at 0 and just stops.
void game23::checkPairs(View& card) {
  if (!game_play) {
    // A found card finishing its turn after the last pair stays face up.
    if (card.value<bool>("matched")) card.stop();
    return;
  }
  card.stop();
  if (nbClic < 2 || tabPair.size() < 2) return;
  View& a = *tabPair[0];
  View& b = *tabPair[1];
  if (id(a) == id(b)) {
    ++nbPair;
    _Stage->playSfx("flipwin");
    for (View* c : {&a, &b}) {
      c->values["matched"] = true;
      c->useHandCursor = false;
      stopInput(cards[idx(*c)]);
    }
    tabPair.clear();
    nbClic = 0;
    if (nbPair == max / 2) finish(true);
  } else {
    // Both turn back; the pair stays open meanwhile, so no third card turns.
    a.play();
    b.play();
  }
}

void game23::initCarte(View& card) {
  if (!game_play) return;
  card.stop();
  if (tabPair.size() < 2) return;
  View& a = *tabPair[0];
  View& b = *tabPair[1];
  // The first card back waits here, refused by press() since it is not on frame 1; the second one
  // resets both.
  if (a.currentFrame() == flipcard::kTurnedBack && b.currentFrame() == flipcard::kTurnedBack) {
    tabPair.clear();
    nbClic = 0;
    a.gotoAndStop(1);
    b.gotoAndStop(1);
  }
}

void game23::onFinish(bool won) {
  bar.stop();
  // Level 1 is reckoned against 10 s, not its 30-step countdown.
  double reference = lev == 1 ? 10 : TimeTotal;
  // From here timerStart is ms left, not a clock reading: level 1 won after 4 s leaves 10000 -
  // 4000 = 6000.
  timerStart = std::max(0.0, reference * 1000 - (_Stage->clockMs() - timerStart));
  host::MainStage* stage = _Stage;
  for (Part& p : cards) {
    const ViewPtr& card = p.ptr();
    card->useHandCursor = false;
    TweenParams t;
    if (won) {
      t.props = {{"scaleX", card->scaleX + 0.5}, {"scaleY", card->scaleY + 0.5}};
      t.time = 0.3;
      t.transition = "linear";
      WeakView weak = card;
      t.onComplete = [stage, weak] {
        auto c = weak.lock();
        if (!c) return;
        TweenParams back;
        back.props = {{"scaleX", c->scaleX - 0.5}, {"scaleY", c->scaleY - 0.5}};
        back.time = 0.5;
        back.transition = "easeOutBounce";
        stage->AddTween(c, std::move(back));
      };
    } else {
      t.props = {{"scaleX", 0}, {"scaleY", 0}};
      t.time = 0.7;
      t.transition = "linear";
    }
    stage->AddTween(card, std::move(t));
  }
}

void game23::onWinState() {
  // Needs the value onFinish() leaves: 6000 ms gives 50 + 100 = 150 on level 1, 250 on level 2.
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

}  // namespace oz::games
