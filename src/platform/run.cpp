#include "platform/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/eventlog.h"
#include "engine/render.h"
#include "platform/letterbox.h"
#include "platform/recording.h"
#include "platform/recording_audio.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_compositor.h"
#include "platform/sdl_input.h"
#include "platform/session.h"

namespace oz::platform {

namespace {

void complain(const std::string& msg) {
  std::fprintf(stderr, "ozzel-fiesta: %s\n", msg.c_str());
}

// Without --seed (and no seed in the replayed file) every run differs: the clock picks.
uint64_t clockSeed() {
  uint64_t t =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // splitmix64 finaliser: nearby start times give unrelated seeds
  t += 0x9E3779B97F4A7C15ull;
  t = (t ^ (t >> 30)) * 0xBF58476D1CE4E5B9ull;
  t = (t ^ (t >> 27)) * 0x94D049BB133111EBull;
  return t ^ (t >> 31);
}

// What both loops share: the stage, its session, the stop tick and the screenshot.
class Runner {
 public:
  explicit Runner(const Options& o) : o_(o) {}
  ~Runner() {
    if (openedLog_) eventLog().close();
  }

  bool setUp(const BuildStage& build, AudioDevice* audio, const MakeInputSource& player) {
    std::unique_ptr<RecordingReader> reader;
    if (!o_.replayFile.empty()) {
      reader = std::make_unique<RecordingReader>();
      if (!reader->open(o_.replayFile)) {
        complain("--replay " + reader->error());
        return false;
      }
    }
    if (!o_.eventsFile.empty() && !eventLog().open(o_.eventsFile)) {
      complain("--events: cannot write '" + o_.eventsFile + "': " + eventLog().error());
      return false;
    }
    openedLog_ = !o_.eventsFile.empty();
    seed_ = o_.seed ? *o_.seed : reader && reader->seed() ? *reader->seed() : clockSeed();
    if (!o_.recordFile.empty() && !recorder_.open(o_.recordFile, seed_)) {
      complain("--record: cannot write '" + o_.recordFile + "': " + recorder_.error());
      return false;
    }

    if (o_.frames) {
      stopAt_ = *o_.frames;
    } else if (o_.headless) {
      // A headless replay ends where the recorded session ended. Recorded ticks are
      // bounded, so the sum cannot overflow.
      stopAt_ = !reader              ? 0
                : reader->ticks()    ? *reader->ticks()
                : reader->lastTick() ? *reader->lastTick() + 1
                                     : 0;
    }

    stage_ = Stage::make();
    stage_->random().reseed(seed_);
    session_ = std::make_unique<Session>(*stage_);
    if (recorder_.isOpen()) session_->record(&recorder_);
    if (reader) session_->replay(std::move(reader));
    build(*stage_, audio);
    if (player && !session_->replaying()) session_->feed(player(*stage_, seed_));
    if (o_.screenshotAt && *o_.screenshotAt == 0) shoot();
    return true;
  }

  Stage& stage() { return *stage_; }
  Session& session() { return *session_; }
  bool done() const { return broken_ || (stopAt_ && session_->ticks() >= *stopAt_); }

  void step() {
    session_->runTick();
    if (o_.screenshotAt && session_->ticks() == *o_.screenshotAt) shoot();
    checkFiles();
  }

  // Returns the exit code.
  int finish() {
    int64_t ticks = session_ ? session_->ticks() : 0;
    if (!o_.screenshotFile.empty() && !shot_) {
      if (o_.screenshotAt)
        complain("--screenshot-at " + std::to_string(*o_.screenshotAt) + ": the run ended after " +
                 std::to_string(ticks) + " ticks; the screenshot shows its last tick");
      shoot();
    }
    checkFiles();
    if (recorder_.isOpen() && !recorder_.close(ticks)) recordFailed();
    if (recorder_.stopped()) {
      complain("--record: the recording stops after one day of play (" +
               std::to_string(kMaxRecordedTicks) + " ticks); the rest of the run is not in '" +
               o_.recordFile + "'");
      failed_ = true;
    }
    if (openedLog_ && !eventLog().close()) logFailed();
    openedLog_ = false;
    return failed_ ? 1 : 0;
  }

 private:
  void shoot() {
    shot_ = true;
    auto image = drawStage(*stage_);
    if (!image || !writePng(*image, o_.screenshotFile)) {
      complain("--screenshot: cannot write '" + o_.screenshotFile + "'");
      failed_ = true;
    }
  }

  // A file the user asked for that cannot be written, or a replay that broke off, is
  // told once, as soon as it is known, and fails the run.
  void checkFiles() {
    if (recorder_.failed()) recordFailed();
    if (openedLog_ && eventLog().failed()) logFailed();
    if (session_ && !broken_) {
      if (std::string e = session_->replayError(); !e.empty()) {
        complain("--replay " + e);
        failed_ = broken_ = true;  // the rest of the run would not be the recorded one
      }
    }
  }
  void recordFailed() {
    if (toldRecord_) return;
    complain("--record: writing '" + o_.recordFile + "' failed: " + recorder_.error());
    failed_ = toldRecord_ = true;
  }
  void logFailed() {
    if (toldLog_) return;
    complain("--events: writing '" + o_.eventsFile + "' failed: " + eventLog().error());
    failed_ = toldLog_ = true;
  }

  const Options& o_;
  uint64_t seed_ = 0;
  std::shared_ptr<Stage> stage_;
  std::unique_ptr<Session> session_;
  InputRecorder recorder_;
  std::optional<int64_t> stopAt_;
  bool shot_ = false, failed_ = false, openedLog_ = false, broken_ = false;
  bool toldRecord_ = false, toldLog_ = false;
};

void runHeadless(Runner& rn) {
  while (!rn.done()) rn.step();
}

// ---- The window ----

constexpr int kMaxTicksPerFrame = 4;  // after a stall the game slows down instead of racing

class Window {
 public:
  ~Window() {
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger drives the pointer
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video");
    inited_ = true;
    window_ = SDL_CreateWindow("Ozzel Fiesta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               int(kStageWidth), int(kStageHeight),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, int(kStageWidth) / 8, int(kStageHeight) / 8);
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot draw into the window");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return true;
  }

  void loop(Runner& rn) {
    SdlCompositor compositor(renderer_);
    Renderer renderer;  // after the compositor: it may forget textures as it goes
    renderer.setCompositorForgetHook(&compositor);
    SdlInput input;
    std::vector<InputEvent> events;
    const double tickSeconds = 1.0 / kTicksPerSecond;
    const double minFrame = vsync_ ? 1.0 / 250 : 1.0 / 60;  // never spin if present won't wait
    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double acc = tickSeconds;  // the first tick runs at once
    bool running = !rn.done();
    bool hand = false;

    while (running) {
      Uint64 frameStart = SDL_GetPerformanceCounter();
      int ww, wh, pw, ph;
      SDL_GetWindowSize(window_, &ww, &wh);
      SDL_GetRendererOutputSize(renderer_, &pw, &ph);
      input.setSizes(ww, wh, pw, ph);

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
          running = false;
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          toggleFullscreen();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GetWindowSize(window_, &ww, &wh);
          SDL_GetRendererOutputSize(renderer_, &pw, &ph);
          input.setSizes(ww, wh, pw, ph);
        }
        events.clear();
        input.map(e, events);
        for (auto& ev : events) rn.session().pushLive(std::move(ev));
      }
      if (!running) break;

      Uint64 now = SDL_GetPerformanceCounter();
      acc = std::min(acc + double(now - last) / freq, kMaxTicksPerFrame * tickSeconds);
      last = now;
      while (acc >= tickSeconds && running) {
        rn.step();
        acc -= tickSeconds;
        if (rn.done()) running = false;
      }

      bool wantHand = rn.stage().wantsHandCursor();
      if (wantHand != hand) SDL_SetCursor(wantHand ? hand_ : arrow_);
      hand = wantHand;

      bool shown = !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
      Letterbox lb = fitStage(pw, ph);
      if (shown && lb.valid()) {
        Rect a = lb.area();
        compositor.setClip(
            SDL_Rect{int(a.x), int(a.y), int(std::lround(a.width)), int(std::lround(a.height))});
        renderer.render(rn.stage(), compositor, lb.stageToDevice(), pw, ph, Rgba::hex(0));
        SDL_RenderPresent(renderer_);
      }
      double spent = double(SDL_GetPerformanceCounter() - frameStart) / freq;
      double wait = shown ? minFrame - spent : tickSeconds - acc;
      if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
  }

 private:
  bool fail(const char* what) {
    complain(std::string(what) + ": " + SDL_GetError());
    return false;
  }
  void toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  bool inited_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool vsync_ = false;
};

}  // namespace

int run(const Options& options, const BuildStage& build, const std::string& assetDir,
        const MakeInputSource& player) {
  if (options.headless) {
    RecordingAudio silent;  // before the runner: the stage goes first
    Runner rn(options);
    if (!rn.setUp(build, &silent, player)) return 1;
    runHeadless(rn);
    return rn.finish();
  }
  Window w;
  if (!w.open()) return 1;
  SdlAudio audio(assetDir);  // silent, with one line on stderr, without a sound device
  Runner rn(options);
  if (!rn.setUp(build, &audio, player)) return 1;
  w.loop(rn);
  return rn.finish();
}

}  // namespace oz::platform
