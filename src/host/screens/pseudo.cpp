// The sign-in choice "pseudo": log in, create an account, sign in with Facebook, or play
// offline. The first three belong to the online services; where those cannot act (no
// score server, or none in this build) the screen says so and offline play remains.
#include "host/mainstage.h"
#include "host/online.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class PseudoScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    setText("msg", "");
    button("bt_log", [this] { online([this] { return main.online().displayLogin(); }); });
    button("bt_creat", [this] { online([this] { return main.online().displayCreat(); }); });
    button("bt_logFB", [this] { online([this] { return main.online().signInFacebook(); }); });
    button("bt_offline", [this] { offlineMode(); });
    if (auto wait = child("scr_wait")) wait->visible = false;
  }

 private:
  void online(const std::function<bool()>& act) {
    if (main.onlineMode && act()) return;
    setText("msg", main.onlineMode ? "Signing in is not open in this version: play offline!"
                                   : "The score server is out of reach: play offline!");
  }

  void offlineMode() {
    main.closePopup();
    main.onlineMode = false;
    main.gotoScreen("intro");
  }
};

}  // namespace

std::unique_ptr<Screen> makePseudoScreen(MainStage& m) {
  return std::make_unique<PseudoScreen>(m);
}

}  // namespace oz::host
