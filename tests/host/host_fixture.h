#pragma once
// Drives a real MainStage headless on the tick clock, with a scriptable HTTP client.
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
