#include "host/mainstage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/library.h"
#include "engine/svg.h"
#include "host/assets.h"
#include "host/format.h"
#include "host/microgame.h"
#include "host/texts.h"

namespace oz::host {

namespace {

MainStage* g_instance = nullptr;

std::string pointsText(double points) {
  if (std::isfinite(points) && points == std::floor(points) && std::abs(points) < 1e15)
    return std::to_string(static_cast<long long>(points));
  return plainDecimal(points);
}

TextField* textOf(const ViewPtr& v) {
  return dynamic_cast<TextField*>(v.get());
}

void setText(const ViewPtr& v, const std::string& text) {
  if (auto* t = textOf(v)) t->setText(text);
}

// Until the interface toolkit's button behaviour is installed: hand cursor and click.
class PlainButtons : public ButtonBehaviour {
 public:
  void setButton(const ViewPtr& clip, Action action, std::string = {}) override {
    setButtonNoRoll(clip, std::move(action));
  }
  void setButtonNoRoll(const ViewPtr& clip, Action action, std::string = {}) override {
    if (!clip) return;
    clip->useHandCursor = true;
    clip->mouseChildren = false;
    if (!action) return;
    std::weak_ptr<View> weak = clip;
    clip->addListener(EventType::Click, "bouton.click", [weak, action](Event& e) {
      if (auto c = weak.lock()) action(*c, &e);
    });
    clip->addListener(EventType::RemovedFromStage, "bouton.leave", [weak](Event&) {
      if (auto c = weak.lock()) c->removeListener(EventType::Click, "bouton.click");
    });
  }
  void unsetButton(const ViewPtr& clip) override {
    if (!clip) return;
    clip->useHandCursor = false;
    clip->mouseChildren = true;
    clip->removeListener(EventType::Click, "bouton.click");
  }
  void setRollOut(const ViewPtr&, Action, Action, std::string) override {}
  void removeRollEvent(const ViewPtr&, std::string_view) override {}
};

}  // namespace

std::function<std::unique_ptr<ButtonBehaviour>(MainStage&)> MainStage::buttonFactory;

MainStage::MainStage(HostConfig config) : config_(std::move(config)) {
  name = "MainStage";
  previous_ = g_instance;
  g_instance = this;
  if (config_.assetDir.empty()) config_.assetDir = assetDir();
  Bouton = std::make_unique<PlainButtons>();
}

std::unique_ptr<ButtonBehaviour> MainStage::makeButtons() {
  if (buttonFactory) return buttonFactory(*this);
  return std::make_unique<PlainButtons>();
}

MainStage::~MainStage() {
  if (g_instance == this) g_instance = previous_;
}

std::shared_ptr<MainStage> MainStage::create(HostConfig config) {
  auto m = std::make_shared<MainStage>(std::move(config));
  // The button behaviour holds its scene weakly: it can only be made once owned.
  m->Bouton = m->makeButtons();
  return m;
}

MainStage* MainStage::instance() {
  return g_instance;
}

Stage& MainStage::stage() const {
  Stage* s = Stage::current();
  return *s;
}

double MainStage::random() {
  return stage().random().next();
}
double MainStage::clockMs() const {
  return stage().timeMs();
}

void MainStage::logEvent(std::string_view ev, const LogFields& fields) {
  eventLog().write(stage().tick(), ev, fields);
}

void MainStage::setLogs(const std::string& text) {
  if (logs_) logs_->setText(text);
}

ViewPtr MainStage::screenChild(std::string_view n) const {
  return getChildByName(n);
}

// ---- Screens ----

namespace {
struct ScreenInfo {
  int frame;
  const char* label;  // "" for the two first screens, which have none
  const char* logName;
  const char* art;  // assets/art file shown on that screen, or null
};
const ScreenInfo kScreens[] = {
    {screen::kLoading, "", "loading", "art/loading.svg"},
    {screen::kConnection, "", "connexion", nullptr},  // the loading art stays up
    {screen::kFonctions, "fonctions", "fonctions", nullptr},
    {screen::kLangue, "langue", "langue", nullptr},
    {screen::kPseudo, "pseudo", "pseudo", nullptr},
    {screen::kIntro, "intro", "intro", nullptr},
    {screen::kSelect, "select", "select", nullptr},
    {screen::kGame, "game", "game", "art/game_screen.svg"},
    {screen::kPub2, "pub2", "pub2", nullptr},
    {screen::kGameover, "gameover", "gameover", nullptr},
    {screen::kFinish, "finish", "finish", nullptr},
    {screen::kHigh, "high", "high", nullptr},
    {screen::kCredits, "credits", "credits", nullptr},
    {screen::kResetHS, "resetHS", "resetHS", nullptr},
};
}  // namespace

void MainStage::buildScreens() {
  setTotalFrames(screen::kCount);
  for (const ScreenInfo& s : kScreens) {
    if (*s.label) addLabel(s.label, s.frame);
  }
  std::string dir = config_.assetDir;
  auto artFor = [dir](const char* art) {
    return [path = dir + "/" + art]() -> std::vector<ViewPtr> {
      svg::SvgError err;
      auto doc = svg::Document::cachedFile(path, &err);
      if (!doc) return {};
      auto v = doc.build();
      if (!v) return {};
      v->name = "screen";
      v->interactive = false;
      // The screen's named objects become MainStage's own children.
      std::vector<ViewPtr> out;
      auto kids = v->children();
      for (auto& c : kids) {
        v->removeChild(c.get());
        out.push_back(c);
      }
      if (!v->graphics.empty()) out.insert(out.begin(), v);
      return out;
    };
  };
  for (const ScreenInfo& s : kScreens) {
    // The loading art stays up through the connection check.
    int last = s.frame == screen::kLoading ? screen::kConnection : s.frame;
    if (s.art) addStateContent({s.frame, last, 0, artFor(s.art)});
  }
  for (const ScreenInfo& s : kScreens) {
    setFrameHook(s.frame, [this, info = s] {
      for (auto& w : screenObjects_)
        if (auto v = w.lock()) v->removeFromParent();
      screenObjects_.clear();
      logEvent("screen", {{"label", info.logName}});
      switch (info.frame) {
        case screen::kLoading:
          loadingScreen();
          break;
        case screen::kConnection:
          connectionScreen();
          break;
        case screen::kFonctions:
          fonctionsScreen();
          break;
        case screen::kGame:
          enterGameScreen();
          break;
        case screen::kSelect:
          enterSelectScreen();
          break;
        case screen::kGameover:
          enterEndScreen(false);
          break;
        case screen::kFinish:
          enterEndScreen(true);
          break;
        case screen::kPub2:
          enterAdvertBreak();
          break;
        default:
          break;
      }
      if (logs_) bringToFront(logs_.get());
    });
  }

  logs_ = TextField::create("logs");
  TextFormat f;
  f.size = 14;
  f.bold = false;
  f.color = Rgba::hex(0xffffff, 0.7);
  logs_->setFormat(f);
  logs_->setBox(600, 20);
  logs_->x = 20;
  logs_->y = 615;
  logs_->mouseEnabled = false;
  logs_->mouseChildren = false;
  addChild(logs_);
}

void MainStage::gotoScreen(std::string_view label) {
  gotoAndStop(label);
}

void MainStage::addScreenObject(const ViewPtr& v) {
  addChild(v);
  screenObjects_.push_back(v);
}

void MainStage::start() {
  // Library views first: the screens place them.
  registerArt(config_.assetDir);
  buildScreens();
  stop();
  // The first screen runs its steps now: the frame was entered before its hook existed.
  logEvent("screen", {{"label", "loading"}});
  loadingScreen();
  if (logs_) bringToFront(logs_.get());
}

// First screen: loading.
void MainStage::loadingScreen() {
  // 1-2: the advert service and the keyboard focus rectangle have nothing to do here.
  APP_ID = config_.appId;
  std::string os = config_.platformText.substr(0, 3);
  if (os == "IOS" || os == "AND") {
    OS = os;
    URLLoadObj = "";
  } else {
    OS = "WEB";
  }
  onlineMode = true;
  theURL = config_.serverUrl;
  while (!theURL.empty() && theURL.back() == '/') theURL.pop_back();
  FBmode = false;
  version = "1.6";
  firstPub = false;
  userFB = {};

  // 6: load the artwork (and register the library views) a few files per tick, showing
  // the progress on the bar.
  loadQueue_ = artFiles(config_.assetDir);
  loaded_ = 0;
  loadingDone_ = false;
  if (auto bt = screenChild("bt_play")) bt->visible = false;
  addTickHandler("loading", [this] { advanceLoading(); });

  // 7: the language tables.
  tabLangueHelp.clear();
  for (auto& [lang, list] : gameTexts().tabLangueHelp) tabLangueHelp[lang] = list;
  stop();
}

void MainStage::advanceLoading() {
  for (int i = 0; i < assetsPerTick_ && loaded_ < loadQueue_.size(); ++i)
    loadArtFile(config_.assetDir, loadQueue_[loaded_++]);
  double share = loadQueue_.empty() ? 1.0 : double(loaded_) / double(loadQueue_.size());
  if (auto jauge = find("barre.jauge")) jauge->scaleX = share;
  if (loaded_ < loadQueue_.size()) return;
  removeTickHandler("loading");
  loadingDone_ = true;
  if (config_.trainGame > 0) {
    // Practice straight from the command line: no server, straight to the game screen.
    onlineMode = false;
    gotoScreen("fonctions");
    return;
  }
  if (OS != "WEB") {
    gotoAndStop(screen::kConnection);
    return;
  }
  // Until the language screen exists, its menu music and sound switches are here.
  playMusic("Sophomore_Makeout.mp3");
  if (screenChild("bt_music")) setButtonSounds(*this);
  // In the browser build (and on the desktop) the player moves on.
  if (auto bt = screenChild("bt_play")) {
    bt->visible = true;
    auto go = [this](View&, Event*) {
      if (currentFrame() == screen::kLoading) gotoAndStop(screen::kConnection);
    };
    if (Bouton)
      Bouton->setButton(bt, go);
    else
      PlainButtons().setButton(bt, go);
  } else {
    gotoAndStop(screen::kConnection);
  }
}

// Second screen: the connection check (service 0).
void MainStage::connectionScreen() {
  checkSettled_ = false;
  if (auto bt = screenChild("bt_play")) bt->visible = false;
  if (theURL.empty()) {
    onlineMode = false;
    gotoScreen("fonctions");
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  checkTimer_ = createTimer(3000, [this, weak](Timer& t) {
    if (weak.expired()) return;
    t.stop();
    if (checkSettled_) return;
    checkSettled_ = true;
    if (config_.http) config_.http->cancel(checkRequest_);
    setLogs("time out");
    logEvent("reply", {{"service", 0}, {"outcome", "timeout"}});
    if (currentFrame() == screen::kConnection) {
      onlineMode = false;
      setLogs("time out init save");
      gotoScreen("fonctions");
    }
  });
  checkTimer_->start();
  logEvent("request", {{"service", 0}});
  auto done = [this, weak](const HttpResult& r) {
    if (weak.expired() || checkSettled_) return;
    checkSettled_ = true;
    checkTimer_->stop();
    // An HTTP error status means no working server: the same as a network error.
    bool failed = r.networkError || r.status >= 400;
    logEvent("reply", {{"service", 0}, {"outcome", failed ? "error" : "ok"}});
    if (currentFrame() != screen::kConnection) return;
    onlineMode = !failed;
    gotoScreen("fonctions");
  };
  if (config_.http) {
    checkRequest_ = config_.http->get(theURL + "/scoreSave.php", {{"service", "0"}}, done);
  } else {
    HttpResult r;
    r.networkError = true;
    r.error = "no HTTP client";
    done(r);
  }
}

// Third screen: every run-state field gets its start value.
void MainStage::fonctionsScreen() {
  dispTuto = !config_.noTutorial;
  firstPlay = true;
  URLLoadObj = theURL + "/";
  if (OS != "WEB") URLLoadObj = "";
  friendsFB.clear();

  // The stage may outlive this view: its listeners hold it weakly.
  std::weak_ptr<View> weakSelf = weak_from_this();
  auto self = [weakSelf] { return std::static_pointer_cast<MainStage>(weakSelf.lock()); };
  stage().addListener(EventType::FocusLost, "mainstage.deactivate", [self](Event&) {
    if (auto m = self()) m->handleDeactivate();
  });
  stage().addListener(EventType::FocusGained, "mainstage.activate", [self](Event&) {
    if (auto m = self()) m->handleActivate();
  });

  interlife = false;
  facebook_actif = false;
  Player = PlayerRecord{};
  Game = GameRecord{};
  menuIndex2 = 0;
  score = 0;
  level = 1;
  levelTrain = level;
  life = 3;
  Mode = "game";
  indiceGame = 0;
  GameTotal = 50;
  GameTotal2 = 50;
  nbGame.clear();
  for (int i = 1; i <= GameTotal; ++i) nbGame.push_back(i);
  nameSave = "ozzelFiesta36";
  tabSaveGame.clear();
  scoreTotal = 0;
  lePseudo = "";
  lePassword = "";
  maxVolSfx = 0.3;
  sfxOn = true;
  maxVolMusic = 0.15;
  musicOn = true;
  gameWin = 0;
  timeFinish = 700;
  Bouton = makeButtons();
  noConnexion = false;
  HS_mode = "global";

  launchInits();
  stop();
}

// The sign-in chain. The screens after set-up (language, sign-in, main menu) are not
// built yet, so the chain goes straight into play.
void MainStage::launchInits() {
  if (config_.trainGame > 0) {
    startTraining(config_.trainGame, config_.trainLevel);
    return;
  }
  startRun();
}

// ---- Runs ----

std::vector<int> MainStage::availableGames() const {
  std::vector<int> out;
  for (int n : nbGame)
    if (Library::instance().has("game" + std::to_string(n))) out.push_back(n);
  return out;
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

void MainStage::startRun() {
  score = 0;
  life = 3;
  gameWin = 0;
  initTab();
  Mode = "challenge";
  chooseGame();
  firstPlay = false;
  if (tabGame.empty()) {
    setLogs("no micro-game available");
    return;
  }
  gotoScreen("game");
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
    if (clipGames) clipGames->gotoAndStop("levelup");
    return;
  }
  chooseGame();
  if (clipGames) clipGames->gotoAndStop(lifeWon ? "lifeup" : "reset");
}

void MainStage::checkGameOver() {
  if (Mode == "training") return;
  if (life <= 0) {
    gotoScreen("gameover");
    return;
  }
  changeGame(false);
}

// ---- The game screen ----

void MainStage::enterGameScreen() {
  gameWin = 0;
  clipGames = screenChild("games");
  if (!clipGames) {
    clipGames = View::create("games");
    addChildAt(clipGames, 0);
  }
  setupContainer(clipGames);
  clipGames->gotoAndStop("game1");
  if (currentFrame() != screen::kGame) return;  // the micro-game could not be made
  affiche_infos();
  if (auto menu = screenChild("bt_menu")) {
    // Back to the main menu once it exists; until then, a new run.
    Bouton->setButton(menu, [this](View&, Event*) {
      if (Mode == "training")
        gotoScreen("select");
      else
        startRunFresh();
    });
  }
  if (auto panel = infos()) {
    panel->mouseEnabled = false;
    panel->mouseChildren = false;
  }
  gameTime = clockMs();
  playMusic("Walking_the_Dog.mp3");
  if (Mode != "training" && onlineMode && config_.http && !theURL.empty()) {
    logEvent("request", {{"service", 6}, {"pseudo", lePseudo}});
    config_.http->get(theURL + "/scoreSave.php", {{"service", "6"}, {"pseudo", lePseudo}},
                      [](const HttpResult&) {});
  }
  if (auto pause = screenChild("bt_pause")) setupPauseButton(pause);
}

void MainStage::startRunFresh() {
  // Leaving the game screen removes the micro-game on show first.
  gotoAndStop(screen::kFonctions);
}

void MainStage::setupPauseButton(const ViewPtr& pause) {
  Bouton->setButton(pause, [this, weak = std::weak_ptr<View>(pause)](View&, Event*) {
    togglePause();
    if (auto p = weak.lock()) setupPauseButton(p);
  });
}

void MainStage::togglePause() {
  Game.paused = !Game.paused;
}

void MainStage::handleDeactivate() {
  Game.paused = true;
  audio_.focusLost();
}

void MainStage::handleActivate() {
  Game.paused = false;
  audio_.focusGained();
}

void MainStage::setupContainer(const ViewPtr& games) {
  games->setTotalFrames(6);
  games->addLabel("game1", 2);
  games->addLabel("levelup", 3);
  games->addLabel("reset", 4);
  games->addLabel("lifeup", 5);
  games->addLabel("pub2", 6);
  std::weak_ptr<View> weak = games;
  auto removeGame = [this] {
    if (gameClip) {
      gameClip->removeFromParent();
      gameClip.reset();
    }
  };
  games->setFrameHook(1, [weak] {
    if (auto g = weak.lock()) g->stop();
  });
  games->setFrameHook(2, [this, weak] {
    auto g = weak.lock();
    if (!g) return;
    g->stop();
    nom = "game" + std::to_string(GameTyp);
    auto made = std::dynamic_pointer_cast<MicroGame>(Library::instance().create(nom));
    gameClip = made;
    if (!made) {
      // Only reachable by asking for one (--train): say so and offer those that exist.
      std::fprintf(stderr, "ozzel-fiesta: micro-game %d is not in this build\n", GameTyp);
      setLogs("unknown micro-game " + nom);
      if (Mode == "training") gotoScreen("select");
      return;
    }
    logEvent("game-start", {{"game", GameTyp}, {"level", made->lev}, {"mode", Mode}});
    g->addChild(made);
  });
  games->setFrameHook(3, [this, weak, removeGame] {
    if (auto g = weak.lock()) g->stop();
    removeGame();
    gotoScreen("finish");
  });
  games->setFrameHook(4, [this, weak, removeGame] {
    auto g = weak.lock();
    if (!g) return;
    g->stop();
    removeGame();
    affiche_infos();
    g->gotoAndStop("game1");
  });
  games->addStateContent({5, 5, 0, [] {
                            auto heart = Library::instance().create("coeur");
                            if (!heart) heart = View::create();
                            heart->name = "coeur";
                            heart->x = 480;
                            heart->y = 320;
                            return std::vector<ViewPtr>{heart};
                          }});
  games->setFrameHook(5, [this, weak, removeGame] {
    auto g = weak.lock();
    if (!g) return;
    g->stop();
    removeGame();
    coeur = g->getChildByName("coeur");
    if (coeur) coeur->gotoAndPlay(1);
    std::weak_ptr<View> heart = coeur;
    g->addTickHandler("watchHeart", [this, weak, heart] {
      auto g2 = weak.lock();
      auto h = heart.lock();
      if (!g2) return;
      if (h && h->currentFrame() == 15 && !h->value<bool>("yeeha")) {
        h->values["yeeha"] = true;
        playSfx("yeeha");
      }
      if (!h || h->currentFrame() >= h->totalFrames()) {
        g2->removeTickHandler("watchHeart");
        affiche_infos();
        interlife = true;
        g2->gotoAndStop("pub2");
        gotoScreen("pub2");
      }
    });
  });
  // Leaving the game screen brings the menu music back, except for the advert break.
  games->addListener(EventType::RemovedFromStage, "container.music", [this](Event&) {
    if (!interlife) playMusic("Sophomore_Makeout.mp3");
  });
  games->setFrameHook(6, [weak] {
    if (auto g = weak.lock()) g->stop();
  });
}

// ---- Services ----

void MainStage::playSfx(const std::string& soundName) {
  audio_.playSfx(soundName);
}

void MainStage::creatPoints(View& container, double px, double py, double points) {
  auto label = Library::instance().create("clipPoints");
  if (!label) return;
  std::string text = "+" + pointsText(points);
  for (const char* n : {"pts", "pts2", "pts3", "pts4", "pts5"}) setText(label->find(n), text);
  label->x = px;
  label->y = py;
  label->mouseEnabled = false;
  label->mouseChildren = false;
  container.addChild(label);
  TweenParams p;
  p.props = {{"y", py - 150}};
  p.time = 1.5;
  p.transition = "linear";
  std::weak_ptr<View> weak = label;
  p.onComplete = [weak] {
    if (auto l = weak.lock()) l->removeFromParent();
  };
  AddTween(label, std::move(p));
}

void MainStage::AddTween(const ViewPtr& target, TweenParams params) {
  stage().addTween(target, std::move(params));
}

void MainStage::hideInfos(bool show) {
  if (auto panel = infos()) panel->visible = show;
}

void MainStage::affiche_infos() {
  auto panel = infos();
  if (!panel) return;
  setText(panel->find("sco"), convertScore(score));
  setText(panel->find("vie"), std::to_string(life));
  if (auto gauge = panel->find("progress")) {
    if (Mode == "training") {
      gauge->visible = false;
    } else {
      gauge->visible = true;
      double total = seriesSize_ > 0 ? seriesSize_ : GameTotal2;
      double done = (total - static_cast<double>(tabGame.size())) / total * 100;
      gauge->gotoAndStop(1 + static_cast<int>(roundHalfUp(done)));
    }
    setText(gauge->find("lvl"), std::to_string(level));
    setText(gauge->find("lvl2"), std::to_string(level));
  }
}

void MainStage::fReady(View* source) {
  if (!source || !source->parent()) return;
  auto* game = dynamic_cast<MicroGame*>(source->parent()->parent());
  if (!game || game->readyCalled()) return;
  game->markReady();
  auto gametext = game->getChildByName("gametext");
  if (!gametext) return;
  if (auto pub = gametext->getChildByName("pub")) pub->visible = false;
  auto slide = [this](const ViewPtr& v, std::map<std::string, double> props, double time,
                      std::string curve, std::function<void()> done = nullptr) {
    if (!v) return;
    TweenParams p;
    p.props = std::move(props);
    p.time = time;
    p.transition = std::move(curve);
    if (done) p.onComplete = done;
    AddTween(v, std::move(p));
  };
  std::weak_ptr<View> weakGame = game->self();
  std::weak_ptr<View> weakPanel = gametext;
  auto mascot = gametext->getChildByName("mascot");
  auto mascotDone = [this, weakGame, weakPanel] {
    auto g = weakGame.lock();
    if (!g) return;
    if (auto panel = weakPanel.lock()) panel->visible = false;
    hideInfos(true);
    if (auto ready = g->getChildByName("ready")) ready->gotoAndPlay(2);
  };
  if (mascot)
    slide(mascot, {{"x", 1200}}, 0.6, "easeOutBounce", mascotDone);
  else
    mascotDone();
  slide(gametext->getChildByName("reflet"), {{"x", 1200}}, 0.6, "easeOutBounce");
  if (auto pass = gametext->getChildByName("bt_pass"))
    slide(pass, {{"y", pass->y + 200}}, 0.6, "easeOutBounce");
  if (auto curtains = game->getChildByName("rideaux")) curtains->gotoAndPlay("open");
  slide(gametext->getChildByName("bulle_help"), {{"alpha", 0}}, 0.4, "");
}

double MainStage::saveScore() {
  for (auto& r : tabSaveGame) {
    if (r.game != GameTyp) continue;
    if (level_score > r.best) {
      r.best = level_score;
      r.level = gameClip ? gameClip->lev : level;
    }
    return r.best;
  }
  tabSaveGame.push_back({GameTyp, gameClip ? gameClip->lev : level, level_score});
  return level_score;
}

void MainStage::loseLife() {
  life -= 1;
  auto panel = infos();
  if (!panel) return;
  auto heart = panel->getChildByName("heart");
  if (!heart) return;
  if (life == 0) heart->visible = false;
  auto falling = Library::instance().create("heartclip");
  if (!falling) return;
  falling->x = heart->x;
  falling->y = heart->y;
  falling->scaleX = heart->scaleX;
  falling->scaleY = heart->scaleY;
  falling->rotation = heart->rotation;
  falling->mouseEnabled = false;
  panel->addChild(falling);
  TweenParams p;
  p.props = {{"rotation", 130}, {"alpha", 0}, {"y", 640}};
  p.time = 1.7;
  p.transition = "linear";
  std::weak_ptr<View> weak = falling;
  p.onComplete = [weak] {
    if (auto f = weak.lock()) f->removeFromParent();
  };
  AddTween(falling, std::move(p));
}

void MainStage::transitTo(const std::string& label, const ViewPtr& target) {
  // The screen transition's curtain comes with the screens; the change itself is here.
  if (target) target->gotoAndStop(label);
}

}  // namespace oz::host
