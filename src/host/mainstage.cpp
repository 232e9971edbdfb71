/*
 * Turns one timeline view into the whole app: each frame number stands for a screen, and entering
 * a frame runs that screen's steps through a frame hook. Control comes in through create(), then
 * start() once the object is on a stage; from there gotoScreen() jumps at once, while transitTo()
 * lets the transition animation make the same jump later. The remaining methods are services for
 * the micro-games, working on the public run state (score, life, tabGame) and on the "infos" panel
 * of the current screen. Named objects are looked up on every call and may be absent, since each
 * screen brings its own.
 */
#include "host/mainstage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/library.h"
#include "engine/svg.h"
#include "host/assets.h"
#include "host/container.h"
#include "host/format.h"
#include "host/save.h"
#include "host/microgame.h"
#include "host/online.h"
#include "host/screens/screen.h"
#include "host/texts.h"
#include "host/transition.h"

namespace oz::host {

namespace {

// The object that instance() returns. Each MainStage keeps the one it displaced in previous_, so
// destroying the newest makes the earlier one current again.
MainStage* g_instance = nullptr;

std::string pointsText(double points) {
  // Whole values print without a decimal part: 250.0 gives "250", while 12.5 goes to plainDecimal.
  // The finite test and the 1e15 bound keep the cast to long long within range.
  if (std::isfinite(points) && points == std::floor(points) && std::abs(points) < 1e15)
    return std::to_string(static_cast<long long>(points));
  return plainDecimal(points);
}

// Null both for a null view and for a view that is not a text field, so setText can be given the
// result of a failed lookup.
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
    // The cursor and child settings are applied even without an action: an empty action still
    // gives the look of a button, with no click listener.
    clip->useHandCursor = true;
    clip->mouseChildren = false;
    if (!action) return;
    // The clip owns this listener, so capturing the clip strongly would make a cycle that keeps it
    // alive for good.
    std::weak_ptr<View> weak = clip;
    clip->addListener(EventType::Click, "bouton.click", [weak, action](Event& e) {
      if (auto c = weak.lock()) action(*c, &e);
    });
    // Leaving the stage drops the click action, so a clip that is put back needs setButton again.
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

// Both factories are read when create() runs, so they have to be installed before it. An empty one
// leaves the plain default in place.
std::function<std::unique_ptr<ButtonBehaviour>(MainStage&)> MainStage::buttonFactory;
std::function<std::unique_ptr<OnlineServices>(MainStage&)> MainStage::onlineFactory;

MainStage::MainStage(HostConfig config) : config_(std::move(config)) {
  name = "MainStage";
  previous_ = g_instance;
  g_instance = this;
  if (config_.assetDir.empty()) config_.assetDir = assetDir();
  Bouton = std::make_unique<PlainButtons>();
  // online() dereferences this pointer unchecked, so a default object is there from the start;
  // create() replaces it only when the factory returns a non-null one.
  online_ = std::make_unique<OnlineServices>();
  if (!config_.store) {
    ownStore_ = std::make_unique<MemoryStore>();
    config_.store = ownStore_.get();
  }
  if (!config_.secrets) {
    ownSecrets_ = std::make_unique<NullSecretStore>();
    config_.secrets = ownSecrets_.get();
  }
  // LocalSave receives references to both stores, hence the fallbacks above come first. Stores
  // passed in the config stay owned by the caller and must outlive this object.
  save_ = std::make_unique<LocalSave>(*this, *config_.store, *config_.secrets);
  audio_.setSaveSink([this](const auto&) { save_->saveSound(); });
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
  if (onlineFactory)
    if (auto services = onlineFactory(*m)) m->online_ = std::move(services);
  return m;
}

MainStage* MainStage::instance() {
  return g_instance;
}

// Requires a current Stage; there is no fallback. random(), clockMs(), logEvent() and AddTween()
// all go through here and share that precondition.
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

void MainStage::buildScreens() {
  setTotalFrames(screen::kCount);
  const auto& table = screenTable();
  screens_.clear();
  // One slot more than kCount lets a frame number, which starts at 1, index the vector directly.
  // Slots without a table entry stay null, which enterScreen() checks for.
  screens_.resize(screen::kCount + 1);
  for (const ScreenInfo& s : table) {
    addLabel(s.label, s.frame);
    screens_[s.frame] = s.make(*this);
  }
  std::string dir = config_.assetDir;
  // Returns a maker that runs later, after buildScreens() has ended, so the folder and path are
  // captured by value. Artwork that cannot be read or built yields an empty list, and the screen
  // then has no art.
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
      // A copy of the child list, because removeChild changes the original during the loop.
      auto kids = v->children();
      for (auto& c : kids) {
        v->removeChild(c.get());
        out.push_back(c);
      }
      // The emptied root is kept only if it has drawing of its own, and goes first in the list,
      // ahead of the objects taken out of it.
      if (!v->graphics.empty()) out.insert(out.begin(), v);
      return out;
    };
  };
  for (const ScreenInfo& s : table) {
    // The loading art stays up through the connection check.
    int last = s.frame == screen::kLoading ? screen::kConnection : s.frame;
    if (s.art) addStateContent({s.frame, last, 0, artFor(s.art)});
  }
  for (const ScreenInfo& s : table) setFrameHook(s.frame, [this, f = s.frame] { enterScreen(f); });

  // The transition stays above every screen; it changes MainStage's screen at its 34th frame.
  transition_ = std::dynamic_pointer_cast<Transition>(Library::instance().create("transition"));
  if (transition_) {
    // For MainStage itself the change goes through gotoScreen, so a transition to the screen
    // already on show rebuilds it. Other targets just jump to the label.
    transition_->change = [this](View& target, const std::string& state) {
      if (&target == this)
        gotoScreen(state);
      else
        target.gotoAndStop(state);
    };
    addChild(transition_);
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

// Runs on every screen entry. Objects of the previous screen go before the new one's enter() adds
// its own, and clearing leaving_ makes the controls live again. The order of the bringToFront
// calls sets the stacking: logs, then the transition, then an open popup on top.
void MainStage::enterScreen(int frame) {
  for (auto& w : screenObjects_)
    if (auto v = w.lock()) v->removeFromParent();
  screenObjects_.clear();
  leaving_ = false;
  logEvent("screen", {{"label", screenLabel()}});
  if (frame >= 0 && frame < static_cast<int>(screens_.size()) && screens_[frame])
    screens_[frame]->enter();
  if (logs_) bringToFront(logs_.get());
  if (transition_) bringToFront(transition_.get());
  if (popupAlert && popupAlert->parent() == this) bringToFront(popupAlert.get());
}

std::string_view MainStage::screenLabel() const {
  for (const ScreenInfo& s : screenTable())
    if (s.frame == currentFrame()) return s.label;
  return {};
}

void MainStage::gotoScreen(std::string_view label) {
  // Through a position that holds no screen, so that the screen's art is made anew.
  constexpr int kNoScreen = 10;
  if (frameOfLabel(label) == currentFrame()) gotoAndStop(kNoScreen);
  gotoAndStop(label);
}

// Only a weak reference is kept for the later clean-up, so an object removed and released earlier
// is simply skipped.
void MainStage::addScreenObject(const ViewPtr& v) {
  addChild(v);
  screenObjects_.push_back(v);
}

// The library has to be filled before buildScreens(), which also creates the transition from it.
void MainStage::start() {
  // Library views first: the screens place them.
  registerArt(config_.assetDir);
  buildScreens();
  stop();
  // The first screen runs its steps now: the frame was entered before its hook existed.
  enterScreen(screen::kLoading);
}

// ---- Focus and pause ----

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

// The pointer is not owning: it is good only while the container keeps that clip, so do not store
// it.
MicroGame* MainStage::gameOnShow() const {
  return clipGames ? clipGames->gameClip.get() : nullptr;
}

// ---- Services ----

void MainStage::playSfx(const std::string& soundName) {
  audio_.playSfx(soundName);
}

// The label starts at (px, py) and rises 150 units before removing itself: from y 400 it ends at
// 250. It takes no pointer input, so it cannot block presses on the game below.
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

// Despite the name, true shows the panel and false hides it.
void MainStage::hideInfos(bool show) {
  if (auto panel = infos()) panel->visible = show;
}

void MainStage::affiche_infos() {
  auto panel = infos();
  if (!panel) return;
  setText(panel->find("sco"), convertScore(score));
  setText(panel->find("vie"), std::to_string(life));
  if (auto gauge = panel->find("progress")) {
    if (training()) {
      gauge->visible = false;
    } else {
      gauge->visible = true;
      double total = seriesSize_ > 0 ? seriesSize_ : GameTotal2;
      // The gauge has one frame per percent, starting at 1. With a series of 50 and 20 games left
      // in tabGame, done is 60 and the gauge stops on frame 61; an empty tabGame gives frame 101.
      double done = (total - static_cast<double>(tabGame.size())) / total * 100;
      gauge->gotoAndStop(1 + static_cast<int>(roundHalfUp(done)));
    }
    setText(gauge->find("lvl"), std::to_string(level));
    setText(gauge->find("lvl2"), std::to_string(level));
  }
}

// Climbs two parents from the source to find the micro-game. The readyCalled() guard makes a
// second press do nothing, so the slides and the ready animation start once per game.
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
  // The game may be gone before the slide ends, hence the weak references. Play starts at frame 2
  // because the hook on frame 1 hides and halts the ready animation; its frame 37 then calls
  // fGo(). Without a mascot this runs at once.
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
  return save().saveScore();
}

void MainStage::loseLife() {
  // The life is taken even when there is no panel or heart to animate.
  life -= 1;
  auto panel = infos();
  if (!panel) return;
  auto heart = panel->getChildByName("heart");
  if (!heart) return;
  if (life == 0) heart->visible = false;
  auto falling = Library::instance().create("heartclip");
  if (!falling) return;
  // The falling copy takes the heart's pose and joins the same panel, so it starts exactly over
  // it. The original is hidden only when the last life goes, that is from 1 to 0.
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
  if (!target) return;
  if (!transition_) {
    target->gotoAndStop(label);
    return;
  }
  // Set only when a transition will run on MainStage itself; screenLeaving() then reports true
  // until enterScreen() clears it.
  if (target.get() == this) leaving_ = true;
  bringToFront(transition_.get());
  transition_->start(target, label);
}

}  // namespace oz::host
