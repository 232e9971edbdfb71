// The training menu "select": a grid of every micro-game's card; a picked card zooms
// into its detail (best points, level chooser, start). Micro-games this build lacks show
// the "coming soon" picture and cannot be started.
#include <algorithm>

#include "engine/library.h"
#include "engine/text.h"
#include "host/format.h"
#include "host/mainstage.h"
#include "host/save.h"
#include "host/screens/screen.h"
#include "host/texts.h"

namespace oz::host {

namespace {

// Nine cards to a row, 104 units apart from x = 55, so the last column sits at x = 887; makeCard
// derives both row and column from this number.
constexpr int kColumns = 9;
// Listener keys: a key given to addListener is given again to removeListener, so pick and
// closeCard each take off just the handler they mean.
constexpr const char* kPick = "select.pick";
constexpr const char* kRoll = "select.roll";
constexpr const char* kClose = "select.close";

// The card's fields.
int idxOf(const View& card) {
  return card.value<int>("idx");
}
// 0 until the card is first opened; openDetail then sets it to 1 or more.
int levelOf(const View& card) {
  return card.value<int>("level");
}

void setTextOf(const ViewPtr& v, const std::string& text) {
  if (auto* t = dynamic_cast<TextField*>(v.get())) t->setText(text);
}

class SelectScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    m.Mode = "training";
    button("bt_menu", [this] { main.backMenu(); });
    close_ = child("bt_close");
    if (auto close = close_.lock()) close->mouseEnabled = false;
    auto cont = child("menu_cont");
    cards_.clear();
    // Without the menu_cont holder no card is made; a missing menu_item clip skips that card
    // alone.
    for (int n = 1; n <= m.GameTotal && cont; ++n) {
      auto card = makeCard(n);
      if (!card) continue;
      cont->addChild(card);
      cards_.push_back(card);
      card->scaleX = card->scaleY = 0.1;
      tween(card, {{"scaleX", 1}, {"scaleY", 1}}, 0.2 + m.random(), "easeOutBounce");
    }
    rockBack();
  }

 private:
  // Places card n by counting from zero: n = 12 gives c = 11 % 9 = 2 and r = 11 / 9 = 1, so x =
  // 263 and y = 129. The values px and py keep that place for closeCard's way back, and idx keeps
  // the one-based number.
  ViewPtr makeCard(int n) {
    auto card = Library::instance().create("menu_item");
    if (!card) return nullptr;
    int c = (n - 1) % kColumns, r = (n - 1) / kColumns;
    card->name = "item" + std::to_string(n);
    card->x = 55 + 104 * c;
    card->y = 55 + 74 * r;
    card->values["px"] = card->x;
    card->values["py"] = card->y;
    card->values["idx"] = n;
    card->values["level"] = 0;
    // State n of the picture holder is micro-game n's picture.
    if (auto games = card->getChildByName("games")) {
      games->setTotalFrames(std::max(n, main.GameTotal));
      bool exists = Library::instance().has("game" + std::to_string(n));
      games->addStateContent({n, n, 0, [n, exists] {
                                auto pic = Library::instance().create("game" + std::to_string(n) +
                                                                      "_picture");
                                // A picture alone is not enough: without the library's own entry
                                // for the game the card still shows picture_soon.
                                if (!pic || !exists)
                                  pic = Library::instance().create("picture_soon");
                                return std::vector<ViewPtr>{pic};
                              }});
      games->gotoAndStop(n);
    }
    setTextOf(card->find("badge.num"), std::to_string(n));
    listen(card);
    return card;
  }

  void listen(const ViewPtr& card) {
    // Weak, because the card holds these handlers: a strong pointer captured in them would keep
    // the card alive through itself.
    std::weak_ptr<View> weak = card;
    card->useHandCursor = true;
    card->addListener(EventType::Click, kPick, [this, weak](Event&) {
      if (auto c = weak.lock()) pick(c);
    });
    card->addListener(EventType::RollOver, kRoll, [this, weak](Event&) {
      if (auto c = weak.lock()) rollOver(c);
    });
  }

  void rollOver(const ViewPtr& card) {
    main.playSfx("water_drip");
    // Only a closed card at full alpha reacts, and not the selected one, so the bounce cannot
    // reset the scale of a card that is zooming or open.
    if (card->currentFrame() != 1 || card == main.selected_item || card->alpha != 1) return;
    card->scaleX = card->scaleY = 1.2;
    tween(card, {{"scaleX", 1}, {"scaleY", 1}}, 0.2, "linear");
  }

  void pick(const ViewPtr& card) {
    if (main.screenLeaving()) return;
    if (auto close = close_.lock()) close->mouseEnabled = true;
    main.playSfx("bubble_bt");
    if (card->alpha != 1) return;  // dimmed behind the open card
    card->useHandCursor = false;
    // An open card must not be picked again; listen puts this handler back once the card has
    // closed.
    card->removeListener(EventType::Click, kPick);
    // Zero-based, while idx counts from 1; start adds the 1 again.
    main.menuIndex2 = idxOf(*card) - 1;
    main.selected_item = card;
    if (auto cont = child("menu_cont")) cont->bringToFront(card.get());
    for (auto& w : cards_) {
      auto other = w.lock();
      if (!other || other == card) continue;
      other->alpha = 0.2;
      other->mouseEnabled = false;
    }
    std::weak_ptr<View> weak = card;
    // The zoom ends at (225, 125); openDetail then jumps to (480, 240) as it turns to state 2, and
    // closeCard undoes that jump before it shrinks the card.
    tween(card, {{"x", 225}, {"y", 125}, {"scaleX", 2.5}, {"scaleY", 2.5}}, 0.4, "easeInCubic", 0,
          [this, weak] {
            if (auto c = weak.lock()) openDetail(c);
          });
  }

  void openDetail(const ViewPtr& card) {
    MainStage& m = main;
    if (levelOf(*card) <= 0) card->values["level"] = 1;
    std::weak_ptr<View> weak = card;
    if (auto close = close_.lock())
      close->addListener(EventType::Click, kClose, [this, weak](Event&) {
        if (auto c = weak.lock()) closeCard(c);
      });
    card->x = 480;
    card->y = 240;
    // State 2 comes first: the buttons and texts that follow are looked up in the card as it
    // stands then.
    card->gotoAndStop(2);
    int n = idxOf(*card);
    bool exists = Library::instance().has("game" + std::to_string(n));
    button(card->getChildByName("bt_close"), [this, weak] {
      if (auto c = weak.lock()) closeCard(c);
    });
    auto valid = card->getChildByName("valid");
    if (valid) {
      valid->visible = exists;
      if (exists)
        button(valid, [this, weak] {
          if (auto c = weak.lock()) start(c);
        });
    }
    if (auto soon = card->getChildByName("soon")) soon->visible = !exists;
    button(card->getChildByName("dl"), [this, weak] {
      if (auto c = weak.lock()) changeLevel(c, -1);
    });
    button(card->getChildByName("dr"), [this, weak] {
      if (auto c = weak.lock()) changeLevel(c, +1);
    });
    double best = 0;
    // No record leaves best at 0; with several records for one game the last in the list counts.
    for (const SaveGameRecord& r : m.tabSaveGame)
      if (r.game == n) best = r.best;
    setTextOf(card->getChildByName("rec"), plainDecimal(best));
    setTextOf(card->getChildByName("txt"), gameTexts().instructionLine(m.Player.language, n));
    // Within the levels the player has reached (a command-line training may have gone past).
    card->values["level"] = std::clamp(m.levelTrain, 1, std::max(1, m.level));
    // Shown after the clamp: with m.level at 4, a levelTrain of 7 gives 4 and one of 0 gives 1.
    showLevel(card);
  }

  void showLevel(const ViewPtr& card) {
    setTextOf(card->getChildByName("lvl"),
              std::to_string(levelOf(*card)) + "/" + std::to_string(main.level));
  }

  // Stays between 1 and main.level: at 1 a step of -1 changes nothing, nor does +1 at main.level.
  void changeLevel(const ViewPtr& card, int step) {
    int level = levelOf(*card);
    if (step < 0 && level > 1) --level;
    if (step > 0 && level < main.level) ++level;
    card->values["level"] = level;
    showLevel(card);
  }

  // The choice is stored on MainStage before the exit effect starts; the effect's callback works
  // on MainStage alone, so it does not depend on this screen or card.
  void start(const ViewPtr& card) {
    MainStage& m = main;
    m.score = 0;
    m.levelTrain = levelOf(*card);
    m.GameTyp = m.menuIndex2 + 1;
    MainStage* mp = &m;
    m.startGameEffect([mp] {
      mp->firstPlay = false;
      mp->save().saveFirstPlay();
      mp->transitTo("game", mp->shared_from_this());
    });
  }

  // Takes openDetail's steps back; the other cards stay dimmed and deaf until this one is home, so
  // no second card can open in between.
  void closeCard(const ViewPtr& card) {
    if (main.screenLeaving()) return;
    if (auto close = close_.lock()) {
      close->mouseEnabled = false;
      close->removeListener(EventType::Click, kClose);
    }
    card->gotoAndStop(1);
    card->x = 225;
    card->y = 125;
    std::weak_ptr<View> weak = card;
    tween(card,
          {{"x", card->value<double>("px")},
           {"y", card->value<double>("py")},
           {"scaleX", 1},
           {"scaleY", 1}},
          0.4, "easeInCubic", 0, [this, weak] {
            auto c = weak.lock();
            if (!c) return;
            for (auto& w : cards_) {
              auto other = w.lock();
              if (!other || other == c) continue;
              other->alpha = 1;
              other->mouseEnabled = true;
            }
            // pick took the Click handler off; only now, back in its place, can the card be picked
            // again.
            listen(c);
          });
  }

  // Both belong to the screen's art: held weakly.
  WeakView close_;
  std::vector<WeakView> cards_;
};

}  // namespace

std::unique_ptr<Screen> makeSelectScreen(MainStage& m) {
  return std::make_unique<SelectScreen>(m);
}

}  // namespace oz::host
