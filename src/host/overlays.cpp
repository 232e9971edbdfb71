#include "host/overlays.h"

#include "engine/platform.h"
#include "engine/text.h"
#include "host/container.h"
#include "host/format.h"
#include "host/mainstage.h"
#include "host/microgame.h"

namespace oz::host {

namespace {

void setText(const ViewPtr& v, const std::string& text) {
  if (auto* t = dynamic_cast<TextField*>(v.get())) t->setText(text);
}

// The video file format of the tutorial videos.
constexpr const char* kVideoExtension = ".webm";

// A hook on a child of the rules' view reaches the rules only while they exist.
template <class T, class F>
FrameHook childHook(const std::shared_ptr<T>& rules, const ViewPtr& child, F step) {
  std::weak_ptr<T> weakRules = rules;
  std::weak_ptr<View> weakChild = child;
  return [weakRules, weakChild, step] {
    auto r = weakRules.lock();
    auto c = weakChild.lock();
    if (r && c) step(*r, *c);
  };
}

}  // namespace

GameRules::GameRules(MicroGame& game, View& view)
    : view_(view), st_(game._Stage), game_(game.weak_from_this()) {}

MicroGame* GameRules::game() const {
  return static_cast<MicroGame*>(game_.lock().get());
}

bool GameRules::training() const {
  return st_ && st_->training();
}

// ---- The instruction panel ----

void InstructionPanel::attach(MicroGame& game, const ViewPtr& panel) {
  if (!panel) return;
  auto rules = install<InstructionPanel>(game, panel);
  InstructionPanel* raw = rules.get();
  panel->setFrameHook(1, [raw] { raw->enterPanel(); });
  if (auto pub = panel->getChildByName("pub"))
    pub->setFrameHook(1, childHook(rules, pub, [](InstructionPanel& r, View& p) { r.enterPub(p); }));
  if (auto bulle = panel->getChildByName("bulle_help"))
    bulle->setFrameHook(
        1, childHook(rules, bulle, [](InstructionPanel& r, View& h) { r.enterHelp(h); }));
}

// On its first frame the panel hides the status panel and makes its pass button.
void InstructionPanel::enterPanel() {
  if (!game() || !st_) return;
  st_->hideInfos(false);
  if (auto pass = view_.getChildByName("bt_pass")) {
    MainStage* st = st_;
    st->Bouton->setButton(pass, [st](View& clip, Event*) { st->fReady(&clip); });
  }
}

// This build has no advert network: the second state shows the level being played.
void InstructionPanel::enterPub(View& pub) {
  if (!game() || !st_) return;
  pub.stop();
  if (st_->OS == "WEB" && st_->random() < 0.8) {
    pub.gotoAndStop(2);
    setText(pub.getChildByName("lvl"), std::to_string(training() ? st_->levelTrain : st_->level));
  }
}

void InstructionPanel::enterHelp(View& help) {
  if (!game() || !st_) return;
  if (!st_->dispTuto) {
    st_->fReady(&help);
    return;
  }
  const std::string& lang = st_->Player.language;
  std::string line;
  auto it = st_->tabLangueHelp.find(lang);
  if (it != st_->tabLangueHelp.end() && st_->GameTyp >= 1 &&
      st_->GameTyp <= static_cast<int>(it->second.size()))
    line = it->second[st_->GameTyp - 1];
  for (const char* t : {"t1", "t2"}) {
    auto copy = help.getChildByName(t);
    if (!copy) continue;
    copy->gotoAndStop(lang);
    setText(copy->getChildByName("txt"), line);
  }
  playVideo(help);
}

// Whenever the video completes it is played again from its start. The help bubble owns
// the loop; the loop holds the bubble and itself only weakly. The player's picture goes
// into the holder `help`; it is drawn at the size of the screen around it (kVideoWidth).
void InstructionPanel::playVideo(View& bubble) {
  VideoPlayer* video = st_->config().video;
  if (!video) return;
  std::string address = st_->URLLoadObj + "videos/ozzel_tuto_" + std::to_string(st_->GameTyp) +
                        kVideoExtension;
  std::weak_ptr<View> again = bubble.weak_from_this();
  auto loop = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakLoop = loop;
  *loop = [video, address, again, weakLoop] {
    auto panel = again.lock();
    auto self = weakLoop.lock();
    if (panel && self && panel->onStage()) video->play(address, *self);
  };
  bubble.values["videoLoop"] = loop;
  if (!video->play(address, *loop)) return;
  ViewPtr holder = bubble.getChildByName("help");
  ViewPtr picture = video->picture();
  if (holder && picture) {
    picture->x = picture->y = 0;
    holder->addChild(picture);
  }
  std::weak_ptr<View> weakHolder = holder;
  std::weak_ptr<View> weakPicture = picture;
  // The picture may already show in the next panel: only this panel's video is stopped.
  bubble.addListener(EventType::RemovedFromStage, "video.leave", [video, weakHolder,
                                                                   weakPicture](Event&) {
    auto pic = weakPicture.lock();
    if (!pic || !weakHolder.lock() || pic->parent() == weakHolder.lock().get()) video->stop();
  });
}

// ---- The result overlays ----

void ResultOverlay::wireButtons(std::function<void()> pass) {
  MainStage* st = st_;
  auto reload = view_.getChildByName("bt_reload");
  auto back = view_.getChildByName("bt_back");
  auto next = view_.getChildByName("bt_pass");
  if (training()) {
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

void WinOverlay::start(MicroGame& game, const ViewPtr& overlay) {
  if (!overlay || !game._Stage) return;
  WinOverlay* raw = install<WinOverlay>(game, overlay).get();
  MainStage* st = game._Stage;
  // Frame 1 (already entered when the state was built).
  if (auto curtains = game.getChildByName("rideaux")) curtains->gotoAndPlay("close");
  raw->gatherPoints(game);
  overlay->setFrameHook(kSoundFrame, [st] { st->playSfx("sfx_win"); });
  // The points give the panel's middle back just before the result comes.
  overlay->setFrameHook(kResultFrame - 5, [raw] { raw->releasePoints(); });
  overlay->setFrameHook(kResultFrame, [raw] {
    raw->releasePoints();
    raw->showResult();
  });
  overlay->setFrameHook(kLastFrame, [raw] { raw->countWin(); });
  overlay->play();
}

// A points label still floating when the overlay comes (creatPoints: five fields "pts"
// to "pts5") flies into the panel and stays there until the result.
namespace {
bool isPointsLabel(const View& v) {
  return v.getChildByName("pts") && v.getChildByName("pts5");
}
void findPointsLabels(const View& v, const View& skip, std::vector<ViewPtr>& out) {
  for (const ViewPtr& c : v.children()) {
    if (c.get() == &skip) continue;
    if (isPointsLabel(*c))
      out.push_back(c);
    else
      findPointsLabels(*c, skip, out);
  }
}
}  // namespace

void WinOverlay::gatherPoints(MicroGame& game) {
  std::vector<ViewPtr> labels;
  findPointsLabels(game, view_, labels);
  for (size_t i = 0; i < labels.size(); ++i) {
    const ViewPtr& label = labels[i];
    Point at = view_.globalToLocal(label->localToGlobal({0, 0}));
    label->removeFromParent();
    st_->stage().tweens().remove(label.get());
    label->x = at.x;
    label->y = at.y;
    label->mouseEnabled = label->mouseChildren = false;
    view_.addChild(label);
    TweenParams p;
    p.props = {{"x", kPanelX}, {"y", kPanelY + 56.0 * double(i)}, {"scaleX", 1.5}, {"scaleY", 1.5}};
    p.time = 0.4;
    p.transition = "easeOutBack";
    st_->AddTween(label, std::move(p));
    points_.push_back(label);
  }
}

// The result takes the panel's middle over: the points that flew in fade out.
void WinOverlay::releasePoints() {
  for (auto& weak : points_) {
    ViewPtr label = weak.lock();
    if (!label) continue;
    TweenParams p;
    p.props = {{"alpha", 0.0}, {"y", label->y - 40}};
    p.time = 0.15;
    p.transition = "easeInCubic";
    std::weak_ptr<View> w = label;
    p.onComplete = [w] {
      if (auto l = w.lock()) l->removeFromParent();
    };
    st_->AddTween(label, std::move(p));
  }
  points_.clear();
}

// The points and, in a run, the stored best with the cup for a new or equalled best.
void WinOverlay::showResult() {
  MainStage* st = st_;
  auto coupe = view_.getChildByName("coupe");
  auto result = view_.getChildByName("result");
  auto train = view_.getChildByName("txt_train");
  if (coupe) coupe->visible = false;
  if (!training()) {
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
}

// Every tenth win gives a life back, in training too.
void WinOverlay::countWin() {
  if (!game()) return;
  MainStage* st = st_;
  st->gameWin += 1;
  bool winlife = false;
  if (st->gameWin >= 10) {
    st->life += 1;
    st->gameWin = 0;
    winlife = true;
  }
  view_.values["winlife"] = winlife;
  wireButtons([st, winlife] { st->changeGame(winlife); });
  view_.stop();
}

void LoseOverlay::start(MicroGame& game, const ViewPtr& overlay) {
  if (!overlay || !game._Stage) return;
  LoseOverlay* raw = install<LoseOverlay>(game, overlay).get();
  MainStage* st = game._Stage;
  if (auto curtains = game.getChildByName("rideaux")) curtains->gotoAndPlay("close");
  if (!st->training()) {
    st->loseLife();
    st->affiche_infos();
  }
  overlay->setFrameHook(kSoundFrame, [st] { st->playSfx("sfx_lose"); });
  overlay->setFrameHook(kLastFrame, [raw] {
    if (!raw->game()) return;
    MainStage* s = raw->st_;
    raw->wireButtons([s] { s->checkGameOver(); });
    raw->view_.stop();
  });
  overlay->play();
}

}  // namespace oz::host
