// The main menu "intro": its thirteen entry steps, the pick of an entry, the tutorial
// toggle, sign-out and the credits. Its exit animation is MainStage::startGameEffect.
#include <array>

#include "engine/timer.h"
#include "host/format.h"
#include "host/looks.h"
#include "host/mainstage.h"
#include "host/online.h"
#include "host/save.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

constexpr std::array<const char*, 3> kEntries = {"mainMenu1", "mainMenu2", "mainMenu3"};

class IntroScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    picked_ = false;
    // 1. The advert: on the first visit after start, then about one visit in five.
    if (!m.firstPub) {
      requestAdvert();
      m.firstPub = true;
    } else if (m.random() > 0.8) {
      requestAdvert();
    }
    // 2. The player's picture.
    if (auto pict = child("pseudo_pict"); pict && m.facebook_actif)
      m.online().loadPlayerPicture(*pict);
    // 3. Title and light ignore the mouse; the tutorial toggle.
    for (const char* n : {"titre", "halo"})
      if (auto v = child(n)) passThrough(*v);
    auto tuto = button("bt_tuto", [this] { changeDispTuto(); });
    // 4. The store links, in the browser build only.
    if (auto stores = child("bt_stores")) {
      stores->visible = m.OS == "WEB" && m.online().storesAvailable();
      if (stores->visible) button(stores, [this] { main.online().showStores(); });
    }
    // 5-6. The toggle waits for the first run; its mark shows the choice 500 ms later.
    if (tuto) {
      if (m.firstPlay) tuto->visible = false;
      std::weak_ptr<View> weak = tuto;
      MainStage* mp = &m;
      tuto->createTimer(500,
                        [weak, mp](Timer& t) {
                          t.stop();
                          if (auto v = weak.lock())
                            if (auto lib = v->getChildByName("lib"))
                              lib->gotoAndStop(mp->dispTuto ? 1 : 2);
                        })
          ->start();
    }
    // 7. The level gauge.
    if (auto progress = child("progress")) {
      progress->gotoAndStop(100);
      setText("progress.lvl", std::to_string(m.level));
      setText("progress.lvl2", std::to_string(m.level));
    }
    // 8. Connection indicator and sign-out.
    auto logout = child("bt_logout");
    if (logout) {
      if (m.noConnexion && !m.onlineMode) logout->visible = false;
      logout->gotoAndStop(m.onlineMode ? 1 : 2);
      logout->useHandCursor = true;
      logout->mouseChildren = false;
      logout->addListener(EventType::Click, "intro.logout", [this](Event&) {
        if (!main.screenLeaving()) Logout();
      });
    }
    if (auto indic = child("connectIndic")) indic->gotoAndStop(m.onlineMode ? 1 : 2);
    // 9. Credits.
    button("bt_credits", [this] { main.gotoCredits(); });
    // 10. The title's sparkles start a third of the way in.
    if (auto stars = child("titre.stars2"))
      stars->gotoAndPlay(static_cast<int>(roundHalfUp(stars->totalFrames() / 3.0)));
    // 11. The entries.
    for (size_t i = 0; i < kEntries.size(); ++i) {
      auto entry = button(kEntries[i], [this, i] { menuClick(static_cast<int>(i)); });
      if (!entry) continue;
      entry->scaleX = entry->scaleY = 0;
      // At scale 0 the engine maps every point of the stage onto the view's origin: an
      // entry would take presses anywhere until it starts to grow.
      entry->mouseEnabled = false;
      View* raw = entry.get();
      entry->addTickHandler("intro.grow", [raw] {
        if (raw->scaleX == 0 || raw->scaleY == 0) return;
        raw->mouseEnabled = true;
        raw->removeTickHandler("intro.grow");
      });
    }
    // 12. Entrance.
    if (auto titre = child("titre")) {
      titre->x = -550;
      tween(titre, {{"x", 244}}, 0.7, "easeOutCubic", 0.3);
    }
    if (auto progress = child("progress")) {
      progress->x = 950;
      tween(progress, {{"x", 668}}, 0.6, "easeOutCubic", 0.9);
    }
    if (auto halo = child("halo")) {
      halo->x = 1050;
      tween(halo, {{"x", 780}}, 0.6, "easeOutCubic", 0.9);
    }
    if (auto bubble = child("bubble1")) {
      bubble->scaleX = bubble->scaleY = 0.1;
      tween(bubble, {{"scaleX", 1}, {"scaleY", 1}}, 0.4, "easeOutBounce");
    }
    for (const char* n : kEntries)
      if (auto entry = child(n))
        tween(entry, {{"scaleX", 1}, {"scaleY", 1}}, 0.2 + m.random() * 0.5, "easeOutBounce", 0.2);
    // 13. The player's name and record.
    setText("topscore", m.displayPseudo() + "  :  " + convertScore(m.scoreTotal));
    rockBack();
  }

 private:
  void requestAdvert() {
    main.logEvent("advert", {{"placement", "main_menu"}});
    main.online().requestAdvert("main_menu");
  }

  void changeDispTuto() {
    main.dispTuto = !main.dispTuto;
    if (auto lib = child("bt_tuto.lib")) lib->gotoAndStop(main.dispTuto ? 1 : 2);
    main.save().saveTutoDisp();
  }

  void Logout() {
    if (main.facebook_actif) main.online().signOutFacebook();
    main.gotoScreen("pseudo");
  }

  // The picked entry swells, pushes the two others aside, and acts when it is back to its
  // size. One pick a visit: the menu is left whatever was picked.
  void menuClick(int index) {
    if (picked_) return;
    picked_ = true;
    auto entry = child(kEntries[index]);
    auto bubble = child("bubble1");
    if (!entry) return;
    main.Bouton->unsetButton(entry);
    main.selected_item = entry;
    entry->scaleX *= 1.3;
    entry->scaleY *= 1.3;
    if (bubble) {
      bubble->scaleX *= 1.1;
      bubble->scaleY *= 1.1;
    }
    // How far the other two are pushed, by entry picked.
    static const double kPush[3][3] = {{0, -15, 15}, {10, 0, 15}, {-10, -15, 0}};
    for (int k = 0; k < 3; ++k) {
      if (k == index) continue;
      auto other = child(kEntries[k]);
      if (!other) continue;
      double x = other->x;
      other->x += kPush[index][k];
      tween(other, {{"x", x}}, 0.5, "easeOutBounce");
    }
    tween(bubble, {{"scaleX", 1}, {"scaleY", 1}}, 0.5, "easeOutBounce");
    tween(entry, {{"scaleX", 1}, {"scaleY", 1}}, 0.5, "easeOutBounce", 0, [this, index] {
      if (index == 0) {
        main.newGame();
      } else if (index == 1) {
        main.Mode = "training";
        main.transitTo("select", main.shared_from_this());
      } else {
        main.gotoHighScore();
      }
    });
  }

  bool picked_ = false;
};

}  // namespace

std::unique_ptr<Screen> makeIntroScreen(MainStage& m) {
  return std::make_unique<IntroScreen>(m);
}

}  // namespace oz::host
