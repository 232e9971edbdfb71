#include "autoplay/autoplay.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "host/microgame.h"

namespace oz::autoplay {

namespace {

// The buttons that lead on, most wanted first, found on screen by instance name (a
// name ending in '*' is a prefix). The game screen's menu and pause buttons are not
// among them: a player going through a run does not press them.
constexpr const char* kControls[] = {
    "bt_yes",      // a popup: the tutorial's, going on with the last run, the finish's
    "bt_pass",     // the help panel's pass button; the overlays' next button in a run
    "bt_play",     // the loading screen, the advert break
    "bt_back",     // the training overlays: back to the training menu
    "bt_reload",   // play again (training overlays), a new run (game over, finish)
    "bt_offline",  // the sign-in screen: play offline
    "mainMenu*",   // the main menu's entries: play, training, high scores
    "bt_credits",  // the main menu's credits
    "fr",          // the language screen (these names mean a language nowhere else)
    "valid",       // the training card's start button, once a card is open
    "item*",       // the training menu's micro-games
    "bt_menu",     // back to the main menu, from the screens the tour leaves by it
};

// The main menu's choices, one a visit, in turn: a person plays, tries training, looks
// at the high scores and the credits, and plays again.
constexpr const char* kTour[] = {"mainMenu1", "mainMenu2", "mainMenu3", "bt_credits"};

// Every third run is a careless one, each micro-game tried at half the skill: a person
// has bad runs, and that is how runs end on the game-over screen as well as the finish.
constexpr int kCarelessEvery = 3;

// A pressed button still on screen this long after is pressed again: nothing happened.
constexpr int64_t kRetryTicks = 45;

bool matches(std::string_view rule, std::string_view name) {
  if (!rule.empty() && rule.back() == '*') return name.starts_with(rule.substr(0, rule.size() - 1));
  return name == rule;
}

bool isControl(std::string_view name) {
  if (name.empty()) return false;
  for (const char* rule : kControls)
    if (matches(rule, name)) return true;
  return false;
}

// The autoplay's generator never shares a sequence with the game's, seeded alike.
constexpr uint64_t kOwnStream = 0x6175746f706c6179ull;

}  // namespace

Autoplay::Autoplay(host::MainStage& main, double skill, uint64_t seed, Limits limits)
    : main_(main.weak_from_this()),
      skill_(std::clamp(skill, 0.0, 1.0)),
      random_(seed ^ kOwnStream),
      hand_(limits) {
  std::fill(std::begin(controlsAt_), std::end(controlsAt_), -1);
}

void Autoplay::step(int64_t tick, std::vector<InputEvent>& out) {
  auto main = std::static_pointer_cast<host::MainStage>(main_.lock());
  if (!main) return;
  followScreen(*main);
  followGame(*main, tick);
  captureControls(*main, tick);

  if (signIn_ && signIn_->step(*main, tick, hand_, out)) {
    aiming_ = nullptr;
  } else if (const Control* c = chooseControl(tick)) {
    hand_.tap(c->seen.centre());
    aiming_ = c->id;
  } else {
    aiming_ = nullptr;
    if (strategy_) {
      // Play begins as "Go!" leaves: the ready animation's one sign every micro-game has.
      bool go = eyes_.see("ready.go_txt").shown;
      sawGo_ = sawGo_ || go;
      Turn turn{eyes_, hand_, tick - gameSince_, go, sawGo_ && !go};
      if (toWin_)
        strategy_->play(turn);
      else
        strategy_->giveUp(turn);
    } else {
      hand_.rest();
    }
  }
  int64_t before = hand_.presses();
  hand_.step(tick, out);
  if (aiming_ && hand_.presses() > before) pressedAt_[aiming_] = tick;
  if (auto f = finger_.lock()) {
    f->x = hand_.at().x;
    f->y = hand_.at().y;
    f->scaleX = f->scaleY = hand_.down() ? 0.8 : 1;
    f->alpha = hand_.down() ? 0.9 : 0.55;
  }
}

void Autoplay::signInWith(std::string name, std::string password) {
  signIn_ = std::make_unique<SignIn>(std::move(name), std::move(password));
}

void Autoplay::showFinger(Stage& stage) {
  auto f = View::create("autoplay_finger");
  Shape tip;
  tip.path.circle(0, 0, 24);
  tip.fill = Paint::solid(Rgba::hex(0xffffff, 0.45));
  tip.stroke.paint = Paint::solid(Rgba::hex(0x1d2b53));
  tip.stroke.width = 5;
  f->graphics.add(tip);
  f->mouseEnabled = false;
  f->mouseChildren = false;
  f->interactive = false;
  f->x = hand_.at().x;
  f->y = hand_.at().y;
  f->alpha = 0.55;
  stage.addChild(f);
  finger_ = f;
}

// A new micro-game on show starts a new round: a fresh strategy with fresh eyes, and
// the draw that decides whether this one is played to win.
void Autoplay::followGame(host::MainStage& main, int64_t tick) {
  host::MicroGame* game = main.gameOnShow();
  if (game && !game->onStage()) game = nullptr;
  auto current = game_.lock();
  if (game && game != current.get()) {
    game_ = game->weak_from_this();
    gameNumber_ = game->number();
    gameSince_ = tick;
    ++games_;
    if (main.training()) ++trainingGames_;
    bool careless = !main.training() && runs_ > 0 && runs_ % kCarelessEvery == 0;
    toWin_ = random_.next() < skill_ * (careless ? 0.5 : 1);
    if (toWin_) ++meant_;
    strategy_ = makeStrategy(gameNumber_);
    eyes_ = Eyes{};
    sawGo_ = false;
  } else if (!game && current) {
    game_.reset();
    strategy_.reset();
    eyes_ = Eyes{};
  }
  eyes_.capture(tick, game);
}

// Where the tour stands, from the screen that came up.
void Autoplay::followScreen(const host::MainStage& main) {
  if (main.screenLabel() == screen_) return;
  std::string label(main.screenLabel());
  std::string from = std::exchange(screen_, label);
  if (label == "intro") {
    ++menuVisits_;
    touring_ = false;
  } else if (label == "gameover" || label == "finish") {
    ++ends_;
  } else if (label == "select" && from == "intro") {
    touring_ = true;
    trainingGames_ = 0;
  } else if (label == "game" && !main.training() &&
             (from == "intro" || from == "gameover" || from == "finish")) {
    ++runs_;
  }
}

// Whether the tour wants this control now: which menu entry this visit, a new run or the
// menu after a run, and in a training visit one replay and then back out.
bool Autoplay::wanted(std::string_view name) const {
  const std::string& at = screen_;
  bool ends = at == "gameover" || at == "finish";
  bool trained = touring_ && trainingGames_ >= 2;
  if (name.starts_with("mainMenu") || name == "bt_credits")
    return at == "intro" && menuVisits_ > 0 &&
           name == kTour[(menuVisits_ - 1) % std::size(kTour)];
  if (name == "bt_menu")
    return at == "high" || at == "credits" || (ends && ends_ % 2 == 0) ||
           (at == "select" && trained);
  if (name == "bt_reload") return ends ? ends_ % 2 == 1 : !trained;
  if (name == "bt_back") return trained;
  if (name == "valid" || name.starts_with("item")) return !trained;
  return true;
}

namespace {
// Shown views named like a control, in drawing order. Hidden subtrees hold nothing
// that shows, and below a view that keeps its children from the pointer nothing can be
// pressed.
void findControls(const View& v, double alpha, std::vector<const View*>& out) {
  if (!v.visible) return;
  alpha *= v.alpha;
  if (alpha <= 0) return;
  if (isControl(v.name)) out.push_back(&v);
  if (!v.mouseChildren) return;
  for (auto& c : v.children()) findControls(*c, alpha, out);
}
}  // namespace

void Autoplay::captureControls(const View& root, int64_t tick) {
  int slot = static_cast<int>(tick % kSlots);
  auto& list = controls_[slot];
  list.clear();
  controlsAt_[slot] = tick;
  std::vector<const View*> found;
  if (root.onStage()) {
    double a = 1;
    for (const View* p = root.parent(); p; p = p->parent()) a *= p->visible ? p->alpha : 0;
    findControls(root, a, found);
  }
  for (const View* v : found) {
    Seen s = look(v);
    if (s.shown) list.push_back({v, v->name, std::move(s)});
  }
}

const Autoplay::Control* Autoplay::chooseControl(int64_t tick) {
  int64_t then = tick - kReactionTicks;
  if (then < 0) return nullptr;
  int slot = static_cast<int>(then % kSlots);
  if (controlsAt_[slot] != then) return nullptr;
  const auto& seen = controls_[slot];
  // A button no longer seen may be pressed again when it comes back.
  std::erase_if(pressedAt_, [&](const auto& p) {
    return std::none_of(seen.begin(), seen.end(),
                        [&](const Control& c) { return c.id == p.first; });
  });
  auto ready = [&](const Control& c) {
    auto it = pressedAt_.find(c.id);
    return it == pressedAt_.end() || tick - it->second >= kRetryTicks;
  };
  std::string again = "item" + std::to_string(gameNumber_);
  for (const char* rule : kControls) {
    const Control* pick = nullptr;
    for (const Control& c : seen) {
      if (!matches(rule, c.name) || !ready(c) || !wanted(c.name)) continue;
      // In the training menu, the micro-game played last.
      if (c.name == again) return &c;
      if (!pick) pick = &c;
    }
    if (pick) return pick;
  }
  return nullptr;
}

}  // namespace oz::autoplay
