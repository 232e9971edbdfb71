// Second screen: the connection check (service 0) decides whether the game plays online.
#include "engine/platform.h"
#include "engine/timer.h"
#include "host/mainstage.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class ConnectionScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    settled_ = false;
    if (auto bt = main.screenChild("bt_play")) bt->visible = false;
    if (main.theURL.empty()) {
      main.onlineMode = false;
      main.gotoScreen("fonctions");
      return;
    }
    // The timer and the request's callback belong to MainStage, which owns this screen.
    std::weak_ptr<View> weak = main.weak_from_this();
    timer_ = main.createTimer(3000, [this, weak](Timer& t) {
      if (weak.expired()) return;
      t.stop();
      timedOut();
    });
    timer_->start();
    main.logEvent("request", {{"service", 0}});
    auto done = [this, weak](const HttpResult& r) {
      if (!weak.expired()) answered(r);
    };
    if (HttpClient* http = main.config().http) {
      request_ = http->get(main.theURL + "/scoreSave.php", {{"service", "0"}}, done);
    } else {
      HttpResult r;
      r.networkError = true;
      r.error = "no HTTP client";
      done(r);
    }
  }

 private:
  void timedOut() {
    if (settled_) return;
    settled_ = true;
    if (HttpClient* http = main.config().http) http->cancel(request_);
    main.setLogs("time out");
    main.logEvent("reply", {{"service", 0}, {"outcome", "timeout"}});
    if (main.currentFrame() == screen::kConnection) {
      main.onlineMode = false;
      main.setLogs("time out init save");
      main.gotoScreen("fonctions");
    }
  }

  void answered(const HttpResult& r) {
    if (settled_) return;
    settled_ = true;
    timer_->stop();
    // Every service answers 200: any other status is no working server, the same as a
    // network error.
    bool failed = r.networkError || r.status != 200;
    main.logEvent("reply", {{"service", 0}, {"outcome", failed ? "error" : "ok"}});
    if (main.currentFrame() != screen::kConnection) return;
    main.onlineMode = !failed;
    main.gotoScreen("fonctions");
  }

  std::shared_ptr<Timer> timer_;
  uint64_t request_ = 0;
  bool settled_ = false;
};

}  // namespace

std::unique_ptr<Screen> makeConnectionScreen(MainStage& m) {
  return std::make_unique<ConnectionScreen>(m);
}

}  // namespace oz::host
