#pragma once
// Drives a real MainStage headless on the tick clock, with a scriptable HTTP client.
#include <algorithm>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/eventlog.h"
#include "engine/library.h"
#include "engine/platform.h"
#include "engine/stage.h"
#include "host/assets.h"
#include "host/container.h"
#include "host/looks.h"
#include "host/mainstage.h"
#include "host/microgame.h"
#include "host/transition.h"
#include "support/temp_dir.h"

namespace oz::test {

// An HTTP client whose requests wait until the test answers them.
class FakeHttp : public HttpClient {
 public:
  struct Pending {
    uint64_t id;
    std::string url;
    QueryVars vars;
    std::function<void(const HttpResult&)> done;
  };
  uint64_t get(const std::string& url, const QueryVars& vars,
               std::function<void(const HttpResult&)> done) override {
    pending.push_back({next, url, vars, std::move(done)});
    sent.push_back(url + "?" + formEncode(vars));
    return next++;
  }
  void cancel(uint64_t id) override {
    std::erase_if(pending, [&](const Pending& p) { return p.id == id; });
  }
  void poll() override {}
  // Answers the oldest request.
  void answer(HttpResult r) {
    if (pending.empty()) return;
    auto p = std::move(pending.front());
    pending.pop_front();
    p.done(r);
  }
  std::deque<Pending> pending;
  std::vector<std::string> sent;
  uint64_t next = 1;
};

struct Host {
  std::shared_ptr<Stage> stage = Stage::make();
  FakeHttp http;
  std::shared_ptr<host::MainStage> main;
  testsupport::TempDir dir{"oz-host"};
  std::string eventsPath = dir.file("events.jsonl");

  explicit Host(host::HostConfig cfg = {}) {
    if (!cfg.http) cfg.http = &http;
    eventLog().open(eventsPath);
    main = host::MainStage::create(cfg);
    main->setLoadingStep(1000);
    stage->addChild(main);
    main->start();
  }
  ~Host() { eventLog().close(); }

  // Popups that ask before a run (the tutorial popup, the resume question) are answered
  // yes as a player would, unless a test turns this off to look at them.
  bool answerPopups = true;

  void ticks(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // Ticks until the predicate holds (at most `limit` ticks); returns the ticks it took.
  template <class F>
  int until(F pred, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      step();
    }
    return -1;
  }
  void step() {
    if (answerPopups && main->popupAlert) {
      if (auto yes = main->popupAlert->find("bt_yes")) {
        click(yes);
        return;
      }
    }
    stage->runTick();
  }
  void click(const ViewPtr& v) {
    ASSERT_TRUE(v);
    Rect b = v->getBounds();
    double x = b.x + b.width / 2, y = b.y + b.height / 2;
    stage->postInput({InputEvent::Down, x, y});
    stage->postInput({InputEvent::Up, x, y});
    stage->runTick();
  }
  host::MicroGame* game() const { return main->gameOnShow(); }

  // ---- Through the screens, as a player ----
  // The label of the screen on show.
  std::string screen() const { return std::string(main->screenLabel()); }
  // Ticks until that screen is on show and no transition hides it any more; false if it
  // is not within `limit` ticks.
  bool reach(const std::string& label, int limit = 400) {
    return until([&] { return screen() == label && !hidden(); }, limit) >= 0;
  }
  bool hidden() const { return main->transition() && main->transition()->hiding(); }
  // Waits until the named object of the screen on show has stopped moving in and no
  // transition hides the screen, then clicks it.
  void press(std::string_view path, int limit = 200) {
    auto ready = [&] {
      auto v = main->find(path);
      if (!v || !v->visible || !v->onStage()) return false;
      auto& tw = stage->tweens();
      for (const char* p : {"x", "y", "scaleX", "alpha"})
        if (tw.isTweening(v.get(), p)) return false;
      return !hidden();
    };
    ASSERT_GE(until(ready, limit), 0) << "nothing to press at " << path << " on " << screen();
    click(main->find(path));
  }
  // Plays the micro-game on show anew to a result (its help skipped) and presses the
  // pass button of its overlay once the overlay acts.
  void playOne(bool won) {
    main->dispTuto = false;
    main->clipGames->gotoAndStop("reset");
    auto* g = game();
    ASSERT_TRUE(g);
    until([&] { return g->game_play; });
    g->finish(won);
    auto over = [&] { return g->getChildByName(won ? "win" : "lose"); };
    int last = won ? 50 : 40;
    ASSERT_GE(until([&] { return over() && over()->currentFrame() == last; }), 0);
    click(over()->getChildByName("bt_pass"));
  }
  // Posts the back key (Escape, or Android's back button).
  void backKey() { stage->postInput({InputEvent::Key, 0, 0, "back"}); }
  // The screens entered since event-log line `from`, in order.
  std::vector<std::string> screensSince(size_t from) const {
    std::vector<std::string> out;
    auto lines = events();
    for (size_t i = from; i < lines.size(); ++i) {
      const std::string key = "\"ev\":\"screen\",\"label\":\"";
      auto at = lines[i].find(key);
      if (at == std::string::npos) continue;
      at += key.size();
      out.push_back(lines[i].substr(at, lines[i].find('"', at) - at));
    }
    return out;
  }
  size_t eventCount() const { return events().size(); }
  // From start-up to the main menu through the language screen (and, online without a
  // nickname, the sign-in choice, answered with offline play).
  void toMenu(const std::string& language = "fr") {
    ASSERT_TRUE(reach("langue")) << screen();
    press(language);
    if (screen() == "pseudo") press("bt_offline");
    ASSERT_EQ(screen(), "intro");
  }
  // From start-up into a run: the main menu's play entry, its popups answered yes. The
  // micro-game on show is then made `first` (of the series the run drew), so that tests
  // know what a win is worth whatever the menus drew from the generator before.
  void toGame(const std::string& language = "fr", int first = 50) {
    toMenu(language);
    press("mainMenu1");
    ASSERT_TRUE(reach("game")) << screen();
    auto& series = main->tabGame;
    auto it = std::find(series.begin(), series.end(), first);
    if (it == series.end() || main->GameTyp == first) return;
    main->indiceGame = static_cast<int>(it - series.begin());
    main->GameTyp = first;
    main->clipGames->gotoAndStop("reset");
  }
  std::vector<std::string> events() const {
    std::ifstream in(eventsPath);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Lines of the event log that contain `needle`.
  std::vector<std::string> eventsWith(const std::string& needle) const {
    std::vector<std::string> out;
    for (auto& l : events())
      if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
  }
};

}  // namespace oz::test
