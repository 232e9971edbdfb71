// Runs: starting (new, replay, resume), choosing the next micro-game, the result of a
// micro-game, the end of a run and its report.
#include <algorithm>

#include "engine/library.h"
#include "host/container.h"
#include "host/format.h"
#include "host/mainstage.h"
#include "host/online.h"
#include "host/save.h"

namespace oz::host {

// The sign-in chain: the local save is opened, the account check runs, then the language
// screen follows.
void MainStage::launchInits() {
  if (onlineMode) FBmode = save().storedFBmode();
  save().initSave();
  // Nobody can answer the help panel or the tutorial popup in a headless run without input.
  if (config_.noTutorial) dispTuto = false;
  musicSetVolume();
  sfxSetVolume();
  if (!config_.language.empty()) Player.language = config_.language;
  if (config_.trainGame > 0) {
    startTraining(config_.trainGame, config_.trainLevel);
    return;
  }
  // Its every outcome moves on to the language screen; without one, straight there.
  if (online_->checkConnexion()) return;
  gotoScreen("langue");
}

std::vector<int> MainStage::availableGames() const {
  std::vector<int> out;
  for (int n : nbGame)
    if (Library::instance().has("game" + std::to_string(n))) out.push_back(n);
  return out;
}

void MainStage::newGame() {
  std::weak_ptr<View> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<MainStage>(weak.lock()); };
  auto resumeQuestion = [self] {
    auto m = self();
    if (!m) return;
    if (!m->save().checkCurrentGame()) {
      m->newGame3();
      return;
    }
    m->displayPopupAlert(
        [self] {
          if (auto s = self()) s->loadCurrentGame();
        },
        [self] {
          auto s = self();
          if (!s) return;
          s->save().deleteCurrentGame();
          s->newGame3();
        });
  };
  if (dispTuto)
    displayPopupFirst(resumeQuestion);
  else
    resumeQuestion();
}

void MainStage::newGame3() {
  score = 0;
  life = 3;
  gameWin = 0;
  initTab();
  Mode = "challenge";
  chooseGame();
  if (tabGame.empty()) {
    setLogs("no micro-game available");
    return;
  }
  // The main menu's exit animation; the end of the rock's slide starts the game.
  std::weak_ptr<View> weak = weak_from_this();
  startGameEffect([weak] {
    auto m = std::static_pointer_cast<MainStage>(weak.lock());
    if (!m) return;
    m->firstPlay = false;
    m->save().saveFirstPlay();
    m->transitTo("game", m);
  });
}

void MainStage::replay() {
  closePopup();
  score = 0;
  life = 3;
  initTab();
  Mode = "challenge";
  chooseGame();
  firstPlay = false;
  save().saveFirstPlay();
  transitTo("game", std::static_pointer_cast<View>(shared_from_this()));
}

void MainStage::loadCurrentGame() {
  save().readCurrentGame();
  Mode = "challenge";
  chooseGame();
  transitTo("game", std::static_pointer_cast<View>(shared_from_this()));
}

void MainStage::initTab() {
  // A series holds every micro-game once; until all fifty exist, the ones that do.
  tabGame.clear();
  for (int i = 0; i < GameTotal2 && i < static_cast<int>(nbGame.size()); ++i) {
    int n = nbGame[i];
    if (Library::instance().has("game" + std::to_string(n))) tabGame.push_back(n);
  }
  seriesSize_ = static_cast<int>(tabGame.size());
}

void MainStage::chooseGame() {
  if (tabGame.empty()) return;
  indiceGame = static_cast<int>(random() * tabGame.size());
  indiceGame = std::min(indiceGame, static_cast<int>(tabGame.size()) - 1);
  GameTyp = tabGame[indiceGame];
}

void MainStage::startTraining(int game, int trainLevel) {
  Mode = "training";
  levelTrain = std::clamp(trainLevel, 1, 99);
  GameTyp = game;
  score = 0;
  firstPlay = false;
  if (currentFrame() == screen::kGame) {
    // Already on the game screen: start the micro-game again.
    if (clipGames) clipGames->gotoAndStop("reset");
    return;
  }
  gotoScreen("game");
}

void MainStage::changeGame(bool lifeWon) {
  if (indiceGame >= 0 && indiceGame < static_cast<int>(tabGame.size()))
    tabGame.erase(tabGame.begin() + indiceGame);
  if (tabGame.empty()) {
    level = std::min(99, level + 1);
    // Kept at once: a finish without a new record must not lose the level.
    save().saveLevel();
    if (clipGames) clipGames->gotoAndStop("levelup");
    return;
  }
  chooseGame();
  save().saveCurrentGame();
  if (clipGames) clipGames->gotoAndStop(lifeWon ? "lifeup" : "reset");
}

void MainStage::checkGameOver() {
  if (training()) return;
  if (life <= 0) {
    gotoScreen("gameover");
    return;
  }
  changeGame(false);
}

void MainStage::returnGame() {
  interlife = false;
  if (auto menu = getChildByName("bt_menu")) menu->visible = true;
  gotoScreen("game");
}

double MainStage::endRun(bool finished) {
  if (finished) {
    bonus = life * 500.0;
    score += bonus;
  }
  double record = score > scoreTotal ? score : scoreTotal;
  gameTime = roundHalfUp((clockMs() - gameTime) / 1000);
  save().deleteCurrentGame();
  if (finished) levelTrain = level;
  logEvent("run-end", {{"kind", finished ? "finish" : "gameover"}, {"score", score}, {"level", level}});
  sendSave(finished ? life : 0, finished ? 1 : 0);
  return record;
}

void MainStage::sendSave(int lives, int levelPass) {
  if (!(score > scoreTotal)) return;  // only new best totals are stored or sent
  scoreTotal = score;
  save().saveScoreTotal();
  if (!onlineMode || !config_.http || theURL.empty()) return;
  QueryVars vars = {{"service", "1"},
                    {"pseudo", lePseudo},
                    {"score", plainDecimal(score)},
                    {"life", std::to_string(lives)},
                    {"level", std::to_string(level)},
                    {"levelPass", std::to_string(levelPass)},
                    {"temps", plainDecimal(gameTime)},
                    {"vars", std::to_string(GameTotal - static_cast<int>(tabGame.size()))},
                    {"uid", myGUID},
                    {"sauvegarde", LocalSave::encodeTabSaveGame(tabSaveGame)},
                    {"plateform", OS != "WEB" ? "1" : "0"},
                    {"version", version}};
  LogFields fields = {{"service", 1}};
  for (size_t i = 1; i < vars.size(); ++i) fields.push_back({vars[i].first, vars[i].second});
  logEvent("request", fields);
  config_.http->get(theURL + "/scoreSave.php", vars, [](const HttpResult&) {});
}

}  // namespace oz::host
