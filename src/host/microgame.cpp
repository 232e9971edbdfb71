#include "host/microgame.h"

#include <cstdio>

#include "engine/library.h"
#include "engine/svg.h"
#include "host/overlays.h"

namespace oz::host {

MicroGame::MicroGame(int number) : number_(number) {
  name = "game" + std::to_string(number);
}

MicroGame::~MicroGame() = default;

bool MicroGame::paused() const {
  return _Stage && _Stage->Game.paused;
}

void MicroGame::init() {
  _Stage = MainStage::instance();
  game_play = false;
  if (_Stage) lev = _Stage->training() ? _Stage->levelTrain : _Stage->level;
  level_pourc = levelPourc(lev);

  // The scene's artwork.
  std::string path = (_Stage ? _Stage->config().assetDir : std::string(OZ_ASSET_DIR)) +
                     "/art/games/game" + std::to_string(number_) + ".svg";
  svg::SvgError err;
  auto doc = svg::Document::cachedFile(path, &err);
  if (auto scene = doc ? doc.build() : nullptr) {
    takeContentFrom(*scene);
  } else {
    std::fprintf(stderr, "ozzel-fiesta: %s\n", err.toString().c_str());
  }
  // The life-cycle pieces every micro-game has, on top of its scene.
  for (const char* piece : {"rideaux", "ready", "gametext"}) {
    if (getChildByName(piece)) continue;
    auto v = Library::instance().create(piece);
    if (!v) continue;
    v->name = piece;
    if (std::string(piece) == "ready") v->x = 480, v->y = 320;
    addChild(v);
  }
  // The three states every micro-game has, even when its artwork lacks them.
  if (!frameOfLabel("ok")) addLabel("ok", 2);
  if (!frameOfLabel("lose")) addLabel("lose", 3);
  if (totalFrames() < 3) setTotalFrames(3);
  // The hooks belong to this view: `this` lives as long as they do.
  setFrameHook(1, [this] { enterSetup(); });
  setFrameHook(frameOfLabel("ok"), [this] { enterWinState(); });
  setFrameHook(frameOfLabel("lose"), [this] { enterLoseState(); });
  addListener(EventType::RemovedFromStage, "microgame.leave", [this](Event& e) {
    if (e.target == this) leaveDisplay();
  });

  InstructionPanel::attach(*this, getChildByName("gametext"));
  wireReadyAnimation();
  stop();
}

// The set-up state, entered when the micro-game is first put on the display.
void MicroGame::enterSetup() {
  if (!setupDone_) {
    setupDone_ = true;
    bindScene();
    setup();
  }
  stop();
}

// The ready animation: hidden and halted on its first frame; its 37th starts play.
void MicroGame::wireReadyAnimation() {
  auto ready = getChildByName("ready");
  if (!ready) return;
  if (ready->totalFrames() < 37) ready->setTotalFrames(37);
  // Neither the animation nor the curtains may catch the presses meant for play.
  ready->mouseEnabled = false;
  ready->mouseChildren = false;
  if (auto curtains = getChildByName("rideaux")) {
    curtains->mouseEnabled = false;
    curtains->mouseChildren = false;
  }
  View* r = ready.get();  // the hooks belong to the animation itself
  ready->setFrameHook(1, [r] {
    r->visible = false;
    r->stop();
  });
  ready->setFrameHook(2, [r] { r->visible = true; });
  std::weak_ptr<View> weakGame = weak_from_this();
  ready->setFrameHook(37, [r, weakGame] {
    if (auto g = std::static_pointer_cast<MicroGame>(weakGame.lock())) {
      g->fGo();
      if (g->_Stage) g->_Stage->hideInfos(true);
    }
    r->stop();
  });
}

void MicroGame::fGo() {
  if (goCalled_) return;
  goCalled_ = true;
  game_play = true;
  if (_Stage) _Stage->logEvent("play", {{"game", number_}});
  onGo();
}

void MicroGame::finish(bool won) {
  if (finishCalled_) return;
  finishCalled_ = true;
  won_ = won;
  game_play = false;
  onFinish(won);
  if (_Stage) _Stage->logEvent("finish", {{"game", number_}, {"won", won}});
  double delay = _Stage ? _Stage->timeFinish : 700;
  tempFinish = createTimer(delay, [this](Timer&) { won_ ? win() : lose(); });
  tempFinish->start();
}

void MicroGame::win() {
  if (tempFinish) tempFinish->stop();
  gotoAndStop("ok");
  logResult(true);
}

void MicroGame::lose() {
  if (tempFinish) tempFinish->stop();
  gotoAndStop("lose");
  logResult(false);
}

void MicroGame::logResult(bool won) {
  if (!_Stage) return;
  _Stage->logEvent("result", {{"game", number_},
                              {"won", won},
                              {"level_score", won ? _Stage->level_score : 0.0},
                              {"score", _Stage->score},
                              {"life", _Stage->life}});
}

void MicroGame::addPlayHandler(const std::string& key, std::function<void()> fn) {
  addTickHandler(key, [this, fn = std::move(fn)] {
    if (paused()) return;
    fn();
  });
}

std::shared_ptr<Timer> MicroGame::addGameTimer(double delayMs, std::function<void(Timer&)> fn) {
  auto t = createTimer(delayMs, [this, fn = std::move(fn)](Timer& timer) {
    if (paused()) return;
    fn(timer);
  });
  gameTimers_.push_back(t);
  return t;
}

void MicroGame::leaveDisplay() {
  if (tempFinish) tempFinish->stop();
  for (auto& t : gameTimers_) t->stop();
  onLeave();
}

// ---- The result states and their overlays ----

ViewPtr MicroGame::overlay(const char* name, const char* className) {
  auto v = getChildByName(name);
  if (!v) {
    // Artwork without its overlay still gets one, above the curtains (which are shut
    // by then) and below the ready animation and the instruction panel.
    v = Library::instance().create(className);
    if (!v) return nullptr;
    v->name = name;
    int at = childIndex(getChildByName("ready").get());
    addChildAt(v, at < 0 ? numChildren() : static_cast<size_t>(at));
  }
  return v;
}

void MicroGame::enterWinState() {
  onWinState();
  if (_Stage) _Stage->score += _Stage->level_score;
  WinOverlay::start(*this, overlay("win", "winOverlay"));
}

void MicroGame::enterLoseState() {
  onLoseState();
  LoseOverlay::start(*this, overlay("lose", "loseOverlay"));
}

}  // namespace oz::host
