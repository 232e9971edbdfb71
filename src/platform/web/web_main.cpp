// ozzel-fiesta in the browser: the same game and options as the desktop (the page turns
// its query into the command line: ?seed=N&autoplay=1&train=N:L&events=1&frames=N), run
// from the page's animation frames on the tick clock, drawn on the page's canvas.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/sight.h"
#include "engine/eventlog.h"
#include "engine/platform.h"
#include "engine/stage.h"
#include "engine/textfield.h"
#include "host/mainstage.h"
#include "host/overlays.h"
#include "online/accounts.h"
#include "platform/file_store.h"
#include "platform/letterbox.h"
#include "platform/options.h"
#include "platform/session.h"
#include "platform/store_json.h"
#include "platform/web/canvas_web.h"
#include "platform/web/draw_web.h"
#include "platform/web/js.h"
#include "platform/web/video_web.h"
#include "tools/bouton.h"

namespace oz::web {

namespace {

void complain(const std::string& msg) {
  std::fprintf(stderr, "ozzel-fiesta: %s\n", msg.c_str());
}

// ---- The score server through fetch ----

class WebHttp : public HttpClient {
 public:
  uint64_t get(const std::string& url, const QueryVars& vars,
               std::function<void(const HttpResult&)> done) override {
    uint64_t id = next_++;
    std::string full = vars.empty() ? url : url + "?" + formEncode(vars);
    waiting_[id] = std::move(done);
    ozjs_fetch(uint32_t(id), full.c_str());
    return id;
  }
  void cancel(uint64_t id) override { waiting_.erase(id); }
  void poll() override {
    // Completions that came in since the last tick, in arrival order.
    std::deque<std::pair<uint64_t, HttpResult>> ready;
    ready.swap(ready_);
    for (auto& [id, result] : ready) {
      auto it = waiting_.find(id);
      if (it == waiting_.end()) continue;
      auto done = std::move(it->second);
      waiting_.erase(it);
      done(result);
    }
  }
  void arrived(uint64_t id, int status, bool networkError, std::string body) {
    if (!waiting_.count(id)) return;
    HttpResult r;
    r.networkError = networkError;
    r.status = networkError ? 0 : status;
    if (networkError)
      r.error = body.empty() ? "network error" : body;
    else
      r.body = std::move(body);
    ready_.emplace_back(id, std::move(r));
  }

 private:
  uint64_t next_ = 1;
  std::map<uint64_t, std::function<void(const HttpResult&)>> waiting_;
  std::deque<std::pair<uint64_t, HttpResult>> ready_;
};

// ---- Sound: effects by Web Audio, music by an audio element (oz.js) ----

class WebAudio : public AudioDevice {
 public:
  int playSound(const std::string& name, double volume) override {
    return ozjs_play_sound(name.c_str(), std::clamp(volume, 0.0, 1.0));
  }
  void setChannelVolume(int channel, double volume) override {
    if (channel >= 0) ozjs_channel_volume(channel, std::clamp(volume, 0.0, 1.0));
  }
  bool playMusic(const std::string& file, int loops, double volume) override {
    // The desktop reads music from its asset folder; the page serves it under music/.
    std::string name = file.substr(file.find_last_of('/') + 1);
    return ozjs_play_music(name.c_str(), loops, std::clamp(volume, 0.0, 1.0)) != 0;
  }
  void setMusicVolume(double volume) override { ozjs_music_volume(std::clamp(volume, 0.0, 1.0)); }
  void stopMusic() override { ozjs_stop_music(); }
};

// ---- The local save: the desktop's JSON record, in localStorage ----

class WebStore : public KeyValueStore {
 public:
  explicit WebStore(std::string key) : key_(std::move(key)) {
    if (char* text = ozjs_store_get(key_.c_str())) {
      auto j = nlohmann::ordered_json::parse(text, nullptr, false);
      std::free(text);
      // A damaged record reads as a fresh one, as the file does.
      if (j.is_object()) doc_ = std::move(j);
    }
  }
  std::optional<StoreValue> get(const std::string& key) const override {
    auto it = doc_.find(key);
    if (it == doc_.end()) return std::nullopt;
    return platform::fromJson(*it);
  }
  bool put(const StoreEntries& entries) override {
    for (auto& [k, v] : entries) doc_[k] = platform::toJson(v);
    // One setItem: the whole record is replaced at once or not at all.
    return ozjs_store_set(key_.c_str(), (doc_.dump(2) + "\n").c_str()) != 0;
  }

 private:
  std::string key_;
  nlohmann::ordered_json doc_ = nlohmann::ordered_json::object();
};

// ---- The game in the page ----

// clang-format off
EM_JS(int, ozjs_fast, (), { return OZ.fast ? 1 : 0; });
EM_JS(void, ozjs_text_input, (int on), { OZ.textInput(on !== 0); });
// The autoplay's account (NAME, newline, PASSWORD), handed over once by the page's test
// harness: a password never travels in the page's address. malloc'ed, or null.
EM_JS(char*, ozjs_autoplay_account, (), {
  const a = OZ.takeAutoplayAccount();
  if (!a) return 0;
  const v = a.name + '\n' + a.password;
  const n = lengthBytesUTF8(v) + 1;
  const p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
// clang-format on

constexpr int kMaxTicksPerFrame = 4;  // after a stall the game slows down instead of racing

struct App {
  platform::Options options;
  WebHttp http;
  WebAudio audio;
  WebVideoPlayer video{host::kVideoWidth, host::kVideoHeight};
  std::unique_ptr<WebStore> store;
  std::shared_ptr<Stage> stage;
  std::unique_ptr<platform::Session> session;
  std::optional<int64_t> stopAt;
  double last = -1, acc = 0;
  bool fast = false;
  // The pointer, as the desktop's input layer keeps it.
  bool inside = false, pressed = false, focused = true, hand = false;
  int pixelW = 1, pixelH = 1;

  bool done() const { return stopAt && session->ticks() >= *stopAt; }

  void step() {
    session->runTick();
    ozjs_ticks(double(session->ticks()));
  }

  void draw() {
    int size = ozjs_frame_size();
    pixelW = size >> 16, pixelH = size & 0xffff;
    platform::Letterbox lb = platform::fitStage(pixelW, pixelH);
    ozjs_clear(0, 0, 0, 0, 1);
    if (!lb.valid()) return;
    WebCanvas cv(0, pixelW, pixelH);
    Rect a = lb.area();
    cv.beginPath();
    cv.moveTo(a.x, a.y);
    cv.lineTo(a.right(), a.y);
    cv.lineTo(a.right(), a.bottom());
    cv.lineTo(a.x, a.bottom());
    cv.closePath();
    cv.clip();
    cv.beginPath();
    drawView(cv, *stage, lb.stageToDevice());
  }

  void frame(double nowMs) {
    const double tickMs = 1000.0 / kTicksPerSecond;
    if (last < 0)
      acc = tickMs;  // the first tick runs at once
    else
      acc = std::min(acc + (nowMs - last), kMaxTicksPerFrame * tickMs);
    last = nowMs;
    if (fast) {
      // Tests: as many ticks as fit in a part of the frame, the tick clock unchanged (the
      // page then waits for each request's answer, as the headless runner does).
      double until = emscripten_get_now() + 12;
      while (!done() && emscripten_get_now() < until) step();
      acc = 0;
    } else {
      while (acc >= tickMs && !done()) {
        step();
        acc -= tickMs;
      }
    }
    bool wantHand = stage->wantsHandCursor();
    if (wantHand != hand) ozjs_hand_cursor(wantHand);
    hand = wantHand;
    draw();
  }

  void pointer(int kind, double devX, double devY) {
    platform::Letterbox lb = platform::fitStage(pixelW, pixelH);
    if (!lb.valid()) return;
    Point p = lb.toStage({devX, devY});
    bool on = platform::onStage(p);
    auto push = [&](InputEvent::Kind k) { session->pushLive({k, p.x, p.y, {}}); };
    auto leave = [&] {
      if (inside) session->pushLive({InputEvent::Leave, 0, 0, {}});
      inside = false;
    };
    switch (kind) {
      case 0:  // down
        if (!on) break;
        push(InputEvent::Down);
        inside = pressed = true;
        break;
      case 1:  // up: a press that began on the stage is always released
        if (on || pressed) push(InputEvent::Up);
        pressed = false;
        if (on)
          inside = true;
        else
          leave();
        break;
      case 2:  // move
        if (on) {
          push(InputEvent::Move);
          inside = true;
        } else {
          leave();
        }
        break;
      default:  // left the page or the canvas
        leave();
        break;
    }
  }
};

App* g_app = nullptr;

}  // namespace

}  // namespace oz::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void oz_frame(double nowMs) {
  if (oz::web::g_app) oz::web::g_app->frame(nowMs);
}

EMSCRIPTEN_KEEPALIVE void oz_pointer(int kind, double x, double y) {
  if (oz::web::g_app) oz::web::g_app->pointer(kind, x, y);
}

// Keys by number, as oz.js names them.
EMSCRIPTEN_KEEPALIVE void oz_key(int key) {
  static const char* names[] = {"back",  "enter", "backspace", "tab",   "left",
                                "right", "home",  "end",       "delete"};
  if (!oz::web::g_app || key < 0 || key >= int(std::size(names))) return;
  oz::web::g_app->session->pushLive({oz::InputEvent::Key, 0, 0, names[key]});
}

// Typed or pasted text for the focused field.
EMSCRIPTEN_KEEPALIVE void oz_text(const char* text) {
  if (oz::web::g_app && text && text[0])
    oz::web::g_app->session->pushLive({oz::InputEvent::Text, 0, 0, text});
}

// Where a view of that name shows (the first found, depth first), for tests:
// "[x, y, w, h]" in the canvas's pixels, or "" when none shows.
EMSCRIPTEN_KEEPALIVE const char* oz_where(const char* name) {
  static std::string out;
  out.clear();
  auto* app = oz::web::g_app;
  if (!app || !name) return out.c_str();
  oz::autoplay::Seen s;
  std::function<bool(const oz::View&)> search = [&](const oz::View& v) {
    if (v.name == name && (s = oz::autoplay::look(&v)).shown) return true;
    for (auto& c : v.children())
      if (search(*c)) return true;
    return false;
  };
  if (!search(*app->stage)) return out.c_str();
  oz::Rect r = oz::platform::fitStage(app->pixelW, app->pixelH).stageToDevice().applyRect(s.box);
  out = nlohmann::json::array({r.x, r.y, r.width, r.height}).dump();
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE void oz_focus(int gained) {
  auto* app = oz::web::g_app;
  if (!app || app->focused == (gained != 0)) return;
  app->focused = gained != 0;
  app->session->pushLive(
      {gained ? oz::InputEvent::FocusGained : oz::InputEvent::FocusLost, 0, 0, {}});
}

EMSCRIPTEN_KEEPALIVE void oz_fetch_done(uint32_t id, int status, int networkError, const char* body,
                                        int length) {
  if (oz::web::g_app)
    oz::web::g_app->http.arrived(id, status, networkError != 0,
                                 std::string(body, size_t(std::max(0, length))));
}

}  // extern "C"

int main(int argc, char** argv) {
  using oz::platform::ParseResult;
  ParseResult parsed = oz::platform::parseOptions(argc, argv);
  if (parsed.kind != ParseResult::Run) {
    oz::web::complain(parsed.kind == ParseResult::Error ? parsed.error : "nothing to run");
    return 2;
  }
  auto* app = new oz::web::App();  // lives as long as the page
  app->options = parsed.options;
  const oz::platform::Options& o = app->options;
  app->fast = oz::web::ozjs_fast() != 0;
  if (!o.eventsFile.empty() && !oz::eventLog().open(o.eventsFile))
    oz::web::complain("--events: " + oz::eventLog().error());
  uint64_t seed = o.seed ? *o.seed : uint64_t(emscripten_get_now() * 1000) ^ 0x9E3779B97F4A7C15ull;
  if (o.frames) app->stopAt = *o.frames;
  app->store = std::make_unique<oz::web::WebStore>("ozzelFiesta36");

  oz::tools::install();
  oz::online::install();
  app->stage = oz::Stage::make();
  app->stage->random().reseed(seed);
  app->session = std::make_unique<oz::platform::Session>(*app->stage);

  oz::host::HostConfig cfg;
  cfg.serverUrl = o.serverUrl;
  cfg.platformText = o.platform.empty() ? "WEB" : o.platform;
  cfg.assetDir = OZ_ASSET_DIR;
  cfg.http = &app->http;
  cfg.video = &app->video;
  cfg.audio = &app->audio;
  cfg.store = app->store.get();
  cfg.secrets = nullptr;
  cfg.noTutorial = false;
  if (o.train) {
    cfg.trainGame = o.train->game;
    cfg.trainLevel = o.train->level;
  }
  app->stage->addPoller("http", [app] { app->http.poll(); });
  auto host = oz::host::MainStage::create(cfg);
  app->stage->addChild(host);
  oz::InputField::setTextInputSwitch([](bool on) { oz::web::ozjs_text_input(on ? 1 : 0); });
  host->start();
  if (o.autoplay) {
    auto bot = std::make_shared<oz::autoplay::Autoplay>(*host, *o.autoplay, seed);
    if (char* account = oz::web::ozjs_autoplay_account()) {
      std::string a = account;
      std::free(account);
      size_t nl = a.find('\n');
      if (nl != std::string::npos) bot->signInWith(a.substr(0, nl), a.substr(nl + 1));
    }
    // The finger shows where the bot plays, as in the window; a test run (fast) plays as
    // the headless runner does, without it.
    if (!app->fast) bot->showFinger(*app->stage);
    app->session->feed(
        [bot](int64_t tick, std::vector<oz::InputEvent>& out) { bot->step(tick, out); });
  }
  oz::web::g_app = app;
  EM_ASM({ OZ.started(); });
  return 0;
}
