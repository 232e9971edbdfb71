/*
 * Runs the game to its end and gives the exit code, either headless, with ticks back to back, or
 * in an SDL window. run() takes the same three steps both ways: Runner::setUp() opens the files,
 * picks the seed and builds the stage; a loop calls step() until done(); finish() writes what is
 * left and closes the files. In the window, runFrames() is handed a Host, whose pump() turns SDL
 * events into session input, whose tick() calls step() and whose frame() draws the stage. A
 * requested file that cannot be written is told on stderr and makes the exit code 1.
 */
#include "platform/run.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/eventlog.h"
#include "engine/render.h"
#include "platform/fullscreen.h"
#include "platform/letterbox.h"
#include "platform/pacing.h"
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
    // The observer holds `this`, so it must go before the Runner does. finish() has removed it
    // already after a full run; the destructor serves the early returns of setUp().
    eventLog().observe(nullptr);
    if (openedLog_) eventLog().close();
  }

  bool setUp(const BuildStage& build, AudioDevice* audio, const MakeInputSource& player) {
    std::unique_ptr<RecordingReader> reader;
    // The replay is checked before recorder_.open(), which empties its file: a bad replay ends the
    // run with an older recording still whole.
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
    if (!o_.frameTimesFile.empty()) {
      if (!times_.open(o_.frameTimesFile)) {
        complain("--frame-times: cannot write '" + o_.frameTimesFile + "'");
        return false;
      }
      // Where each frame was: the screen, or the micro-game being played.
      eventLog().observe([this](int64_t tick, std::string_view ev, const LogFields& f) {
        auto field = [&f](const char* name) -> const LogValue* {
          for (auto& [k, v] : f)
            if (k == name) return &v;
          return nullptr;
        };
        std::string label;
        if (ev == "screen") {
          if (auto* v = field("label"); v && v->is_string())
            label = "screen " + v->get<std::string>();
        } else if (ev == "game-start") {
          auto* g = field("game");
          auto* l = field("level");
          label = "game " + (g ? g->dump() : std::string("?")) + " level " +
                  (l ? l->dump() : std::string("?"));
        }
        if (!label.empty()) times_.where(tick, label);
      });
    }
    // In order: --seed, the seed in the replayed file, the clock. The first two are optionals, so
    // a seed of 0 counts as given. The recorder opens after this because its header holds the
    // seed.
    seed_ = o_.seed ? *o_.seed : reader && reader->seed() ? *reader->seed() : clockSeed();
    if (!o_.recordFile.empty() && !recorder_.open(o_.recordFile, seed_)) {
      complain("--record: cannot write '" + o_.recordFile + "': " + recorder_.error());
      return false;
    }

    // An explicit frame count wins. A headless replay without a recorded length ends one past its
    // last event: an event at tick 120 comes after 120 ticks have run, so a 121st is needed to act
    // on it. With nothing to go by, a headless run has 0 ticks, while a window has no stop tick at
    // all.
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
    // Seeded before build() runs, so whatever build() draws from the stage's random numbers
    // follows from the seed as well.
    stage_->random().reseed(seed_);
    session_ = std::make_unique<Session>(*stage_);
    if (recorder_.isOpen()) session_->record(&recorder_);
    // The session takes the reader over and leaves `reader` null, so its seed and length had to be
    // read above.
    if (reader) session_->replay(std::move(reader));
    build(*stage_, audio);
    if (player && !session_->replaying()) session_->feed(player(*stage_, seed_));
    // step() compares after a tick has run, when the count is at least 1, so a shot at tick 0 has
    // to be taken here.
    if (o_.screenshotAt && *o_.screenshotAt == 0) shoot();
    return true;
  }

  Stage& stage() { return *stage_; }
  FrameTimeLog* frameTimes() { return times_.isOpen() ? &times_ : nullptr; }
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
    // Reached when no tick was asked for, or when the run ended before it. A shot already taken is
    // left alone.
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
    eventLog().observe(nullptr);
    if (times_.isOpen() && !times_.close()) {
      complain("--frame-times: writing '" + o_.frameTimesFile + "' failed");
      failed_ = true;
    }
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
        // broken_ makes done() true, and also keeps this from being told again at the next check.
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
  FrameTimeLog times_;
  std::optional<int64_t> stopAt_;
  bool shot_ = false, failed_ = false, openedLog_ = false, broken_ = false;
  bool toldRecord_ = false, toldLog_ = false;
};

void runHeadless(Runner& rn) {
  while (!rn.done()) rn.step();
}

// ---- The window ----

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
    // With touches already turned into mouse events, the way back stays off, so a click does not
    // arrive as a touch too.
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
    // Asking for vsync does not mean getting it, and the software fallback does not ask, so the
    // flags of the renderer that was made decide. loop() picks the shortest frame time from this.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    full_ = std::make_unique<FullscreenToggle>(window_);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return true;
  }

  void loop(Runner& rn, FrameTimeLog* times);

 private:
  class Host;
  friend class Host;

  bool fail(const char* what) {
    complain(std::string(what) + ": " + SDL_GetError());
    return false;
  }

  bool inited_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool vsync_ = false;
  std::unique_ptr<FullscreenToggle> full_;
};

class Window::Host : public FrameHost {
 public:
  Host(Window& w, Runner& rn, FrameTimeLog* times)
      : w_(w), rn_(rn), times_(times), compositor_(w.renderer_) {
    renderer_.setCompositorForgetHook(&compositor_);
    renderer_.setRasteriseAhead(true);
    // Must be set before the first now(), which divides by it.
    freq_ = double(SDL_GetPerformanceFrequency());
    start_ = now();
  }

  double now() override { return double(SDL_GetPerformanceCounter()) / freq_; }

  // Sizes are taken first, so that pointer positions are mapped with the window as it is now. A
  // close request does not break the loop: the queue is still emptied, and only the value returned
  // at the end tells of it.
  bool pump() override {
    SDL_GetWindowSize(w_.window_, &ww_, &wh_);
    SDL_GetRendererOutputSize(w_.renderer_, &pw_, &ph_);
    input_.setSizes(ww_, wh_, pw_, ph_);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        open = false;
      } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        // Key repeats are left out above, or holding F11 would flip the window back and forth.
        w_.full_->toggle(now());
      } else if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Later events in this same queue must be mapped with the new size, not the one read
          // when pump() began.
          SDL_GetWindowSize(w_.window_, &ww_, &wh_);
          SDL_GetRendererOutputSize(w_.renderer_, &pw_, &ph_);
          input_.setSizes(ww_, wh_, pw_, ph_);
        }
        // Whatever the window system did to the picture, it is drawn again.
        compositor_.invalidate();
      } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        compositor_.invalidate();
      }
      // Events handled above pass through here as well. The list is cleared for each one, or its
      // leftovers would go to the session again.
      events_.clear();
      input_.map(e, events_);
      for (auto& ev : events_) rn_.session().pushLive(std::move(ev));
    }
    w_.full_->poll(now());
    return open && !rn_.done();
  }

  bool tick() override {
    double t0 = threadCpuSeconds();
    rn_.step();
    // Adds up, as several ticks may run before a frame is drawn; frame() reports the sum and sets
    // it back to 0.
    update_ += threadCpuSeconds() - t0;
    return !rn_.done();
  }

  bool frame() override {
    bool wantHand = rn_.stage().wantsHandCursor();
    if (wantHand != hand_) SDL_SetCursor(wantHand ? w_.hand_ : w_.arrow_);
    hand_ = wantHand;

    bool shown = !(SDL_GetWindowFlags(w_.window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    Letterbox lb = fitStage(pw_, ph_);
    // Hidden, minimised or without a valid letterbox: nothing is drawn, and the CPU time gathered
    // so far is dropped, since no frame shows those ticks.
    if (!shown || !lb.valid()) {
      compositor_.invalidate();  // shown again: drawn again
      update_ = 0;
      return false;
    }
    double t0 = threadCpuSeconds(), w0 = now();
    Rect a = lb.area();
    compositor_.setClip(
        SDL_Rect{int(a.x), int(a.y), int(std::lround(a.width)), int(std::lround(a.height))});
    renderer_.render(rn_.stage(), compositor_, lb.stageToDevice(), pw_, ph_, Rgba::hex(0));
    // CPU time leaves out waiting, wall time includes it. Both stop before SDL_RenderPresent(), so
    // the wait for vsync counts in neither.
    double draw = threadCpuSeconds() - t0, drawWall = now() - w0;
    if (!compositor_.composed()) {
      update_ = 0;  // ticks that changed nothing on screen belong to no frame
      return false;
    }
    SDL_RenderPresent(w_.renderer_);
    if (times_)
      times_->frame(rn_.session().ticks(), update_, draw, renderer_.stats().rasterised,
                    compositor_.uploadsLastFrame(), now() - start_, drawWall);
    update_ = 0;
    return true;
  }

  // SDL_Delay() takes whole milliseconds: 0.0016 s becomes 2 ms, and anything under half a
  // millisecond becomes 0.
  void sleep(double seconds) override { SDL_Delay(Uint32(std::lround(seconds * 1000))); }
  void slow(const std::string& message) override { complain(message); }

 private:
  Window& w_;
  Runner& rn_;
  FrameTimeLog* times_;
  SdlCompositor compositor_;
  Renderer renderer_;  // after the compositor: it may forget textures as it goes
  SdlInput input_;
  std::vector<InputEvent> events_;
  double freq_ = 1, start_ = 0;
  int ww_ = 0, wh_ = 0, pw_ = 0, ph_ = 0;
  bool hand_ = false;
  double update_ = 0;  // CPU seconds of the ticks run for the coming frame
};

// The renderer's name, and for OpenGL the driver's (software OpenGL says "llvmpipe").
std::string rendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::string name = info.name ? info.name : "?";
  // rfind() from position 0 tests for a prefix, so "opengl" and "opengles2" both match. Other
  // renderers are not asked for a GL function; a missing function or a null answer leaves the
  // plain name.
  if (name.rfind("opengl", 0) == 0) {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    if (const unsigned char* gl = get ? get(kGlRenderer) : nullptr)
      name += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
  }
  return name;
}

void Window::loop(Runner& rn, FrameTimeLog* times) {
  // With a frame count of 0 the run is over already, so no frame is drawn.
  if (rn.done()) return;
  if (times) times->note("renderer " + rendererName(renderer_));
  Host host(*this, rn, times);
  PaceConfig c;
  c.tickSeconds = 1.0 / kTicksPerSecond;
  c.minFrame = vsync_ ? 1.0 / 250 : 1.0 / 60;  // never spin if present won't wait
  runFrames(host, c);
}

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
  // Destroyed in reverse order: first the runner with the stage that was built with `audio`, then
  // the audio, then the window.
  Window w;
  if (!w.open()) return 1;
  SdlAudio audio(assetDir);  // silent, with one line on stderr, without a sound device
  Runner rn(options);
  if (!rn.setUp(build, &audio, player)) return 1;
  w.loop(rn, rn.frameTimes());
  return rn.finish();
}

}  // namespace oz::platform
