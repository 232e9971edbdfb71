// The language screen "langue": the menu music starts, the four language buttons and
// the sound switches.
#include "host/mainstage.h"
#include "host/screens/screen.h"
#include "host/texts.h"

namespace oz::host {

namespace {

class LangueScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    main.playMusic("Sophomore_Makeout.mp3");
    for (std::string_view code : kLanguageCodes) {
      std::string lang(code);
      button(lang, [this, lang] { changeLangue(lang); });
    }
    main.setButtonSounds(main);
  }

 private:
  // The move is immediate; offline players and Facebook players skip the sign-in choice.
  void changeLangue(const std::string& lang) {
    main.Player.language = lang;
    if (!main.onlineMode || main.facebook_actif)
      main.gotoScreen("intro");
    else
      main.gotoScreen(main.lePseudo.empty() ? "pseudo" : "intro");
  }
};

}  // namespace

std::unique_ptr<Screen> makeLangueScreen(MainStage& m) {
  return std::make_unique<LangueScreen>(m);
}

}  // namespace oz::host
