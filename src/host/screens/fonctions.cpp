// Third screen, "fonctions": every run-state field gets its start value, then the
// sign-in chain starts.
#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class FonctionsScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    m.dispTuto = !m.config().noTutorial;
    m.firstPlay = true;
    m.URLLoadObj = m.theURL + "/";
    // Only the browser build keeps the server prefix, theURL plus "/"; elsewhere the prefix is
    // empty, which leaves a path appended to it relative.
    if (m.OS != "WEB") m.URLLoadObj = "";
    m.friendsFB.clear();

    // The stage may outlive MainStage: its listeners hold it weakly.
    std::weak_ptr<View> weakMain = m.weak_from_this();
    // Yields null once MainStage is gone, so each listener below tests the result before using it.
    // The shared pointer also keeps MainStage alive while the handler runs.
    auto self = [weakMain] { return std::static_pointer_cast<MainStage>(weakMain.lock()); };
    m.stage().addListener(EventType::FocusLost, "mainstage.deactivate", [self](Event&) {
      if (auto s = self()) s->handleDeactivate();
    });
    m.stage().addListener(EventType::FocusGained, "mainstage.activate", [self](Event&) {
      if (auto s = self()) s->handleActivate();
    });
    m.stage().addListener(EventType::Key, "mainstage.back", [self](Event& e) {
      if (auto s = self(); s && e.text == "back") s->onBackKey();
    });

    m.interlife = false;
    m.facebook_actif = false;
    m.Player = PlayerRecord{};
    m.Game = GameRecord{};
    m.menuIndex2 = 0;
    m.score = 0;
    m.level = 1;
    // Copied from `level`, so it must follow that assignment.
    m.levelTrain = m.level;
    m.life = 3;
    m.Mode = "game";
    m.indiceGame = 0;
    m.GameTotal = 50;
    m.GameTotal2 = 50;
    m.nbGame.clear();
    // Numbers the micro-games from 1, not 0: with GameTotal at 50 the list runs from 1 to 50.
    // GameTotal has to be set first.
    for (int i = 1; i <= m.GameTotal; ++i) m.nbGame.push_back(i);
    m.nameSave = "ozzelFiesta36";
    m.tabSaveGame.clear();
    m.scoreTotal = 0;
    m.lePseudo = "";
    m.lePassword = "";
    m.maxVolSfx = 0.3;
    m.sfxOn = true;
    m.maxVolMusic = 0.15;
    m.musicOn = true;
    m.gameWin = 0;
    m.timeFinish = 700;
    m.Bouton = m.makeButtons();
    m.noConnexion = false;
    m.HS_mode = "global";

    // Comes after every start value above: a field reset after this call would wipe out what the
    // chain had already put there.
    m.launchInits();
    m.stop();
  }
};

}  // namespace

std::unique_ptr<Screen> makeFonctionsScreen(MainStage& m) {
  return std::make_unique<FonctionsScreen>(m);
}

}  // namespace oz::host
