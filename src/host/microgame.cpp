#include "host/microgame.h"

#include <cstdio>

#include "engine/library.h"
#include "engine/svg.h"
#include "engine/text.h"
#include "host/format.h"
#include "host/texts.h"

namespace oz::host {

namespace {

void setText(const ViewPtr& v, const std::string& text) {
  if (auto* t = dynamic_cast<TextField*>(v.get())) t->setText(text);
}

// The video file format of the tutorial videos.
constexpr const char* kVideoExtension = ".webm";

}  // namespace

// Closures kept by the scene's pieces reach the micro-game only while it exists.
std::function<void()> MicroGame::guarded(std::function<void(MicroGame&)> fn) {
  std::weak_ptr<View> weak = weak_from_this();
  return [weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(static_cast<MicroGame&>(*self));
  };
}

MicroGame::MicroGame(int number) : number_(number) {
  name = "game" + std::to_string(number);
}

MicroGame::~MicroGame() = default;

ViewPtr MicroGame::part(std::string_view path) const {
  return find(path);
}

bool MicroGame::paused() const {
  return _Stage && _Stage->Game.paused;
}

void MicroGame::init() {
  // 2. The set-up state.
  _Stage = MainStage::instance();
  game_play = false;
  if (_Stage) lev = _Stage->Mode == "training" ? _Stage->levelTrain : _Stage->level;
  level_pourc = 1 + lev / 100.0;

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
  std::weak_ptr<View> weak = weak_from_this();
  setFrameHook(1, [weak] {
    if (auto g = weak.lock()) g->stop();
  });
  setFrameHook(frameOfLabel("ok"), [this] { enterWinState(); });
  setFrameHook(frameOfLabel("lose"), [this] { enterLoseState(); });
  addListener(EventType::RemovedFromStage, "microgame.leave", [this](Event& e) {
    if (e.target == this) leaveDisplay();
  });

  wireInstructionPanel();
  wireReadyAnimation();
  setup();
  stop();
}

// 3. The instruction panel and its help bubble, on their first frames.
void MicroGame::wireInstructionPanel() {
  auto gametext = getChildByName("gametext");
  if (!gametext) return;
  std::weak_ptr<View> weakPanel = gametext;
  gametext->setFrameHook(1, guarded([weakPanel](MicroGame& g) {
                           auto panel = weakPanel.lock();
                           if (!panel || !g._Stage) return;
                           g._Stage->hideInfos(false);
                           if (auto pass = panel->getChildByName("bt_pass")) {
                             MainStage* st = g._Stage;
                             st->Bouton->setButton(pass,
                                                   [st](View& clip, Event*) { st->fReady(&clip); });
                           }
                         }));
  if (auto pub = gametext->getChildByName("pub")) {
    std::weak_ptr<View> weakPub = pub;
    pub->setFrameHook(1, guarded([weakPub](MicroGame& g) {
                        auto p = weakPub.lock();
                        if (!p || !g._Stage) return;
                        p->stop();
                        if (g._Stage->OS == "WEB" && g._Stage->random() < 0.8) p->gotoAndStop(2);
                      }));
  }
  auto bulle = gametext->getChildByName("bulle_help");
  if (!bulle) return;
  std::weak_ptr<View> weakBulle = bulle;
  bulle->setFrameHook(1, guarded([weakBulle](MicroGame& g) {
                        MainStage* _Stage = g._Stage;
                        auto help = weakBulle.lock();
                        if (!help || !_Stage) return;
                        if (!_Stage->dispTuto) {
                          _Stage->fReady(help.get());
                          return;
                        }
                        const std::string& lang = _Stage->Player.language;
                        std::string line;
                        auto it = _Stage->tabLangueHelp.find(lang);
                        if (it != _Stage->tabLangueHelp.end() && _Stage->GameTyp >= 1 &&
                            _Stage->GameTyp <= static_cast<int>(it->second.size()))
                          line = it->second[_Stage->GameTyp - 1];
                        for (const char* t : {"t1", "t2"}) {
                          auto copy = help->getChildByName(t);
                          if (!copy) continue;
                          copy->gotoAndStop(lang);
                          setText(copy->getChildByName("txt"), line);
                        }
                        if (VideoPlayer* video = _Stage->config().video) {
                          std::string address = _Stage->URLLoadObj + "videos/ozzel_tuto_" +
                                                std::to_string(_Stage->GameTyp) + kVideoExtension;
                          std::weak_ptr<View> again = help;
                          // Whenever the video completes it is played again from its start. The
                          // panel owns the loop; the loop holds the panel and itself only weakly.
                          auto loop = std::make_shared<std::function<void()>>();
                          std::weak_ptr<std::function<void()>> weakLoop = loop;
                          *loop = [video, address, again, weakLoop] {
                            auto panel = again.lock();
                            auto self = weakLoop.lock();
                            if (panel && self && panel->onStage()) video->play(address, *self);
                          };
                          help->values["videoLoop"] = loop;
                          video->play(address, *loop);
                          help->addListener(EventType::RemovedFromStage, "video.leave",
                                            [video](Event&) { video->stop(); });
                        }
                      }));
}

// 5. The ready animation: hidden and halted on its first frame; its 37th starts play.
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
  std::weak_ptr<View> weakReady = ready;
  ready->setFrameHook(1, [weakReady] {
    if (auto r = weakReady.lock()) {
      r->visible = false;
      r->stop();
    }
  });
  ready->setFrameHook(2, [weakReady] {
    if (auto r = weakReady.lock()) r->visible = true;
  });
  ready->setFrameHook(37, guarded([weakReady](MicroGame& g) {
                        g.fGo();
                        if (g._Stage) g._Stage->hideInfos(true);
                        if (auto r = weakReady.lock()) r->stop();
                      }));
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
  auto over = overlay("win", "winOverlay");
  if (!over || !_Stage) return;
  MainStage* st = _Stage;
  std::weak_ptr<View> weak = over;
  auto curtains = getChildByName("rideaux");
  // Frame 1 (already entered when the state was built).
  if (curtains) curtains->gotoAndPlay("close");
  over->setFrameHook(2, [st] { st->playSfx("sfx_win"); });
  over->setFrameHook(30, [st, weak] {
    auto o = weak.lock();
    if (!o) return;
    auto coupe = o->getChildByName("coupe");
    auto result = o->getChildByName("result");
    auto train = o->getChildByName("txt_train");
    if (coupe) coupe->visible = false;
    if (st->Mode != "training") {
      if (result) result->visible = true;
      if (train) train->visible = false;
      if (result) setText(result->getChildByName("sc"), convertScore(st->level_score));
      double best = st->saveScore();
      if (result) setText(result->getChildByName("rc"), convertScore(best));
      if (best == st->level_score && coupe) coupe->visible = true;
    } else {
      if (result) result->visible = false;
      if (train) train->visible = true;
    }
    st->affiche_infos();
  });
  over->setFrameHook(50, guarded([st, weak](MicroGame& g) {
                       auto o = weak.lock();
                       if (!o) return;
                       st->gameWin += 1;
                       bool winlife = false;
                       if (st->gameWin >= 10) {
                         st->life += 1;
                         st->gameWin = 0;
                         winlife = true;
                       }
                       o->values["winlife"] = winlife;
                       g.wireResultButtons(*o, [st, winlife] { st->changeGame(winlife); });
                       o->stop();
                     }));
  over->play();
}

void MicroGame::enterLoseState() {
  onLoseState();
  auto over = overlay("lose", "loseOverlay");
  if (!over || !_Stage) return;
  MainStage* st = _Stage;
  std::weak_ptr<View> weak = over;
  if (auto curtains = getChildByName("rideaux")) curtains->gotoAndPlay("close");
  if (st->Mode != "training") {
    st->loseLife();
    st->affiche_infos();
  }
  over->setFrameHook(2, [st] { st->playSfx("sfx_lose"); });
  over->setFrameHook(40, guarded([st, weak](MicroGame& g) {
                       auto o = weak.lock();
                       if (!o) return;
                       g.wireResultButtons(*o, [st] { st->checkGameOver(); });
                       o->stop();
                     }));
  over->play();
}

// The overlay's buttons at its last frame: replay and back in training, pass in a run.
void MicroGame::wireResultButtons(View& over, std::function<void()> pass) {
  MainStage* st = _Stage;
  auto reload = over.getChildByName("bt_reload");
  auto back = over.getChildByName("bt_back");
  auto next = over.getChildByName("bt_pass");
  if (st->Mode == "training") {
    if (reload) {
      reload->visible = true;
      st->Bouton->setButton(reload, [st](View&, Event*) {
        if (st->clipGames) st->clipGames->gotoAndStop("reset");
      });
    }
    if (back) {
      back->visible = true;
      st->Bouton->setButton(back, [st](View&, Event*) { st->gotoScreen("select"); });
    }
    if (next) next->visible = false;
  } else {
    if (reload) reload->visible = false;
    if (back) back->visible = false;
    if (next) {
      next->visible = true;
      st->Bouton->setButton(next, [pass](View&, Event*) { pass(); });
    }
  }
}

}  // namespace oz::host
