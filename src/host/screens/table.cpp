#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {
std::unique_ptr<Screen> plain(MainStage& m) {
  return std::make_unique<Screen>(m);
}
}  // namespace

const std::vector<ScreenInfo>& screenTable() {
  static const std::vector<ScreenInfo> table = {
      {screen::kLoading, "loading", "art/loading.svg", makeLoadingScreen},
      {screen::kConnection, "connexion", nullptr, makeConnectionScreen},  // the loading art stays up
      {screen::kFonctions, "fonctions", nullptr, makeFonctionsScreen},
      {screen::kLangue, "langue", nullptr, plain},
      {screen::kPseudo, "pseudo", nullptr, plain},
      {screen::kIntro, "intro", nullptr, plain},
      {screen::kSelect, "select", nullptr, makeSelectScreen},
      {screen::kGame, "game", "art/game_screen.svg", makeGameScreen},
      {screen::kPub2, "pub2", nullptr, makeAdvertBreakScreen},
      {screen::kGameover, "gameover", nullptr, makeGameoverScreen},
      {screen::kFinish, "finish", nullptr, makeFinishScreen},
      {screen::kHigh, "high", nullptr, plain},
      {screen::kCredits, "credits", nullptr, plain},
      {screen::kResetHS, "resetHS", nullptr, plain},
  };
  return table;
}

}  // namespace oz::host
