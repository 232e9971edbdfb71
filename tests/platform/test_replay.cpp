// The tick pump, recording and replay, and the headless run of the command line.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/eventlog.h"
#include "engine/stage.h"
#include "engine/textfield.h"
#include "platform/run.h"
#include "platform/sdl_input.h"
#include "platform/session.h"
#include "sdl_events.h"
#include "support/temp_dir.h"

using namespace oz;
using namespace oz::platform;
using namespace oz::testsdl;

namespace {

// Reads bytes unchanged. A file that cannot be opened gives an empty string and no failure of its
// own.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A tiny game: two buttons that log what the pointer does to them, and a stage that logs
// keys, text, focus and leaving, each with a draw of the seeded generator.
void buildTinyGame(Stage& stage) {
  // The listeners keep this plain pointer, so the stage has to outlive every event sent to them.
  Stage* s = &stage;
  // The boxes cover x 100 to 400 and 500 to 800, both at y 200 to 400, in stage units. The mouse
  // script of the replay test is aimed at these areas.
  for (auto [name, x] : {std::pair{"left", 100.0}, std::pair{"right", 500.0}}) {
    auto b = View::create(name);
    b->x = x;
    b->y = 200;
    b->graphics.fillRect(0, 0, 300, 200, Rgba::hex(0x2277cc));
    const std::pair<EventType, const char*> kinds[] = {{EventType::Click, "click"},
                                                       {EventType::RollOver, "over"},
                                                       {EventType::RollOut, "out"},
                                                       {EventType::MouseDown, "press"}};
    for (auto [type, ev] : kinds) {
      std::string evName = ev, viewName = name;
      b->addListener(type, "log", [s, evName, viewName](Event& e) {
        eventLog().write(s->tick(), evName, {{"view", viewName}, {"x", e.stageX}, {"y", e.stageY}});
      });
    }
    stage.addChild(b);
  }
  const std::pair<EventType, const char*> stageKinds[] = {{EventType::Key, "key"},
                                                          {EventType::TextInput, "text"},
                                                          {EventType::FocusLost, "focus"},
                                                          {EventType::FocusGained, "focus"},
                                                          {EventType::MouseLeave, "leave"}};
  for (auto [type, ev] : stageKinds) {
    std::string evName = ev;
    // Each logged event takes a number from the generator, so one event lost, added or moved
    // during a replay changes every later draw and the logs no longer match.
    stage.addListener(type, "log", [s, evName](Event& e) {
      eventLog().write(s->tick(), evName, {{"text", e.text}, {"draw", s->random().next()}});
    });
  }
}

// Pixel (x, y) of a PNG as 0xRRGGBB.
uint32_t pngPixel(const std::string& path, int x, int y, int* w = nullptr, int* h = nullptr) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << path;
  if (w) *w = cairo_image_surface_get_width(s);
  if (h) *h = cairo_image_surface_get_height(s);
  uint32_t p = 0;
  // The check above does not end the function, and an error surface has no pixel data, so the read
  // must be skipped and 0 returned.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    // The stride is in bytes and can be wider than the row's pixels, so the row is found on the
    // byte pointer and only then read as 32-bit pixels. The mask removes the top byte, which holds
    // alpha or nothing.
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    p = reinterpret_cast<uint32_t*>(row)[x] & 0xffffff;
  }
  cairo_surface_destroy(s);
  return p;
}

}  // namespace

TEST(Session, LiveMovesOfOneTickCollapseAndReplayIgnoresLiveInput) {
  auto stage = Stage::make();
  testsupport::TempDir dir("oz-session");
  std::string path = dir.file("collapse.txt");
  InputRecorder rec;
  ASSERT_TRUE(rec.open(path, 5));
  Session session(*stage);
  session.record(&rec);
  // Moves in a row collapse to the last one, but only until another kind of event comes between.
  // Of 1,1 and 2.004,2 the second stays, rounded to 2 2; the press ends that run, and of 3,3 and
  // 4,4 only 4 4 stays.
  session.pushLive({InputEvent::Move, 1, 1, {}});
  session.pushLive({InputEvent::Move, 2.004, 2, {}});
  session.pushLive({InputEvent::Down, 2, 2, {}});
  session.pushLive({InputEvent::Move, 3, 3, {}});
  session.pushLive({InputEvent::Move, 4, 4, {}});
  session.pushLive({InputEvent::Text, 0, 0, "\n"});  // nothing left: dropped
  session.runTick();
  // Ticks without input count all the same: the release below is recorded at tick 2, not 1.
  session.runTick();  // a tick without input
  session.pushLive({InputEvent::Up, 4, 4, {}});
  session.runTick();
  rec.close(session.ticks());
  EXPECT_EQ(slurp(path),
            "# ozzel-fiesta 1.6 input recording\n# seed 5\n"
            "0 move 2 2\n0 down 2 2\n0 move 4 4\n2 up 4 4\n# ticks 3\n");

  Recording r;
  std::string err;
  ASSERT_TRUE(loadRecording(path, r, err)) << err;
  auto stage2 = Stage::make();
  Session replay(*stage2);
  replay.replay(r);
  // Sent while a replay is attached, so it must not reach the stage.
  replay.pushLive({InputEvent::Move, 900, 600, {}});
  replay.runTick();
  EXPECT_EQ(stage2->pointer().x, 4);  // the recorded pointer, not the live one
  // The release at tick 2 is still to come. Two more ticks deliver it, after which nothing is
  // pending and the button is up.
  EXPECT_TRUE(replay.replayPending());
  replay.runTick();
  replay.runTick();
  EXPECT_FALSE(replay.replayPending());
  EXPECT_FALSE(stage2->pointerDown());
}

// A password typed into a form is never written to a recording, which only the player
// may read: the name goes in as typed, the password as one star a character.
TEST(Session, ARecordingKeepsNoPasswordAndOnlyThePlayerReadsIt) {
  auto stage = Stage::make();
  auto name = InputField::create("name");
  auto pass = InputField::create("pass");
  pass->masked = true;
  stage->addChild(name);
  stage->addChild(pass);
  testsupport::TempDir dir("oz-session");
  std::string path = dir.file("form.txt");
  InputRecorder rec;
  ASSERT_TRUE(rec.open(path, 5));
  Session session(*stage);
  session.record(&rec);
  // Which field has the focus decides how text is recorded, so the focus is set before the text is
  // pushed and each text gets a tick of its own.
  name->focus();
  session.pushLive({InputEvent::Text, 0, 0, "Némo"});
  session.runTick();
  pass->focus();
  session.pushLive({InputEvent::Text, 0, 0, "s3crét"});
  session.runTick();
  rec.close(session.ticks());
  EXPECT_EQ(pass->text(), "s3crét");  // the game itself got what was typed
  std::string file = slurp(path);
  EXPECT_NE(file.find("0 text Némo\n"), std::string::npos) << file;
  // Stars are counted in characters, not bytes: the password has six characters, but é makes it
  // seven bytes long.
  EXPECT_NE(file.find("1 text ******\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("s3cr"), std::string::npos) << file;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The permission bits must be exactly read and write for the owner and nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Session, NoTickTakesMoreLiveEventsThanAReplayWould) {
  auto stage = Stage::make();
  int keys = 0;
  stage->addListener(EventType::Key, "count", [&keys](Event&) { ++keys; });
  Session session(*stage);
  // Keys are used because they do not collapse the way moves do, so each one counts towards the
  // limit.
  for (size_t i = 0; i < kMaxEventsPerTick + 10; ++i)
    session.pushLive({InputEvent::Key, 0, 0, "a"});
  session.runTick();
  // This is the same limit the reader sets for one tick, so even a crowded live tick can be
  // recorded and read back.
  EXPECT_EQ(keys, int(kMaxEventsPerTick));
}

TEST(Replay, ARecordedSessionReplaysToAnIdenticalEventLog) {
  testsupport::TempDir dir("oz-replay");
  const std::string live = dir.file("live.jsonl"), replayed = dir.file("replayed.jsonl"),
                    input = dir.file("input.txt");
  // A window of odd size, so mouse positions fall between stage units.
  constexpr int kW = 1000, kH = 700;
  // SDL events by the tick before which they are pushed, in window pixels. The comments beside
  // them name the view each position lands on once it has been mapped to the stage.
  std::map<int, std::vector<SDL_Event>> script = {
      {0, {window(SDL_WINDOWEVENT_FOCUS_GAINED), motion(50, 50)}},
      {2, {motion(130, 250), motion(133, 251), motion(137, 253)}},
      {4, {press(137, 253)}},
      {6, {motion(141, 259), release(141, 259)}},   // click on "left"
      {9, {motion(555, 333), press(555, 333)}},     // press on "right"...
      {11, {motion(201, 333), release(201, 333)}},  // ...released on "left"
      {12, {key(SDLK_ESCAPE), text("abc"), key(SDLK_F11)}},
      {14, {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
      {16, {motion(999, 690)}},  // into the bottom bar
      {18, {motion(610, 300), press(610, 300), release(611, 301)}},
      {20, {window(SDL_WINDOWEVENT_LEAVE)}},
  };
  constexpr int kTicks = 25;
  {
    ASSERT_TRUE(eventLog().open(live));
    auto stage = Stage::make();
    // The same seed goes into the recording's header below. The replay takes it from there, and
    // with another one the draws in the two logs would differ from the first key or text on.
    stage->random().reseed(99);
    buildTinyGame(*stage);
    InputRecorder rec;
    ASSERT_TRUE(rec.open(input, 99));
    Session session(*stage);
    session.record(&rec);
    SdlInput in;
    // A 1000 x 700 window scales the stage by 1000/960 with a 16 pixel bar on top. Window x 141
    // becomes 141 x 0.96 = 135.36, the value looked for in the log, and y 259 becomes (259 - 16) x
    // 0.96 = 233.28.
    in.setSizes(kW, kH, kW, kH);
    std::vector<InputEvent> evs;
    for (int t = 0; t < kTicks; ++t) {
      // Indexing the map adds an empty list for a tick that has no entry, so quiet ticks simply
      // run without input.
      for (const auto& e : script[t]) {
        // map appends to the vector, so it is emptied first; otherwise earlier events would be
        // pushed again.
        evs.clear();
        in.map(e, evs);
        for (auto& ev : evs) session.pushLive(ev);
      }
      session.runTick();
    }
    rec.close(session.ticks());
    // There is one event log for the whole process. It has to be closed here, both to complete the
    // file and to let the replay open it on another path.
    eventLog().close();
  }

  Options o;
  // Neither a seed nor a number of frames is set: both must come from the recording for the logs
  // to agree.
  o.headless = true;
  o.replayFile = input;
  o.eventsFile = replayed;
  ASSERT_EQ(run(
                o, [](Stage& s, AudioDevice*) { buildTinyGame(s); }, ""),
            0);

  std::string a = slurp(live), b = slurp(replayed);
  // Compared byte for byte, so the order, ticks, positions and random draws all have to be the
  // same.
  EXPECT_EQ(a, b);
  // The session did what the script says, with positions between stage units.
  EXPECT_NE(a.find(R"("ev":"click","view":"left","x":135.36)"), std::string::npos) << a;
  EXPECT_NE(a.find(R"("ev":"press","view":"right")"), std::string::npos) << a;
  // Comes from tick 18: window x 610 is stage x 585.6, inside the right box, and the release one
  // pixel further on is inside it too.
  EXPECT_NE(a.find(R"("ev":"click","view":"right")"), std::string::npos) << a;
  EXPECT_NE(a.find(R"("ev":"text","text":"abc")"), std::string::npos) << a;
  EXPECT_NE(a.find(R"("ev":"leave")"), std::string::npos) << a;
}

TEST(Replay, HeadlessRunsExactlyTheAskedTicksAndShootsAtTheAskedTick) {
  // The box is red until the 10th tick paints it green.
  int ticksRun = 0;
  auto build = [&](Stage& stage, AudioDevice*) {
    auto box = View::create("box");
    box->graphics.fillRect(0, 0, 960, 640, Rgba::hex(0xff0000));
    stage.addChild(box);
    Stage* s = &stage;
    // The box owns this handler, so it captures a plain pointer; a shared one would keep the box
    // alive through itself.
    box->addTickHandler("paint", [&ticksRun, s, raw = box.get()] {
      ++ticksRun;
      // tick() still reads 9 while the tenth tick runs, because the count starts at 0.
      if (s->tick() == 9) {
        raw->graphics.clear();
        raw->graphics.fillRect(0, 0, 960, 640, Rgba::hex(0x00ff00));
      }
    });
  };
  struct Case {
    std::optional<int64_t> at;
    uint32_t colour;
  };
  testsupport::TempDir dir("oz-shot");
  // The number is how many ticks have run when the shot is taken. After 9 the box is still red,
  // after 10 it is green, 0 is the state before the first tick, and no number means the end of the
  // run.
  for (Case c : {Case{9, 0xff0000}, Case{10, 0x00ff00}, Case{{}, 0x00ff00}, Case{0, 0xff0000}}) {
    ticksRun = 0;
    Options o;
    o.headless = true;
    o.frames = 45;
    o.seed = 3;
    o.screenshotFile = dir.file("shot.png");
    o.screenshotAt = c.at;
    ASSERT_EQ(run(o, build, ""), 0);
    // An early shot does not cut the run short: all 45 ticks are still played.
    EXPECT_EQ(ticksRun, 45);
    int w = 0, h = 0;
    EXPECT_EQ(pngPixel(o.screenshotFile, 480, 320, &w, &h), c.colour) << c.at.value_or(-1);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
    // Removed so that a later case that wrote no file could not pass on the picture of this one.
    std::remove(o.screenshotFile.c_str());
  }
}

TEST(Replay, HeadlessReplayStopsWhereTheRecordingStoppedAndBadFilesFail) {
  testsupport::TempDir dir("oz-replay-len");
  const std::string input = dir.file("len.txt"), events = dir.file("len.jsonl");
  int ticksRun = 0;
  auto build = [&](Stage& stage, AudioDevice*) {
    stage.addTickHandler("count", [&ticksRun] { ++ticksRun; });
  };
  Options o;
  o.headless = true;
  o.replayFile = input;
  o.eventsFile = events;

  // The stated length wins over the last event, so the run goes on for 36 ticks after the leave at
  // tick 3.
  std::ofstream(input) << "# seed 1\n3 leave\n# ticks 40\n";
  ASSERT_EQ(run(o, build, ""), 0);
  EXPECT_EQ(ticksRun, 40);

  ticksRun = 0;
  std::ofstream(input) << "3 leave\n7 key back\n";  // no length: up to its last event
  ASSERT_EQ(run(o, build, ""), 0);
  // The last event is at tick 7, and ticks 0 to 7 make 8.
  EXPECT_EQ(ticksRun, 8);

  ticksRun = 0;
  // Longer than the 8 ticks the recording would give, so the run carries on without input after
  // the last event.
  o.frames = 12;  // --frames wins
  ASSERT_EQ(run(o, build, ""), 0);
  EXPECT_EQ(ticksRun, 12);

  std::ofstream(input) << "3 leave\n2 leave\n";
  testing::internal::CaptureStderr();
  // A bad recording makes run return 1 and print path, line and reason to stderr, which is
  // captured to be checked here.
  EXPECT_EQ(run(o, build, ""), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(input + ":2: tick 2 is before tick 3"), std::string::npos) << err;
  // The failed run must not leave the shared log open, or a later run in this process would start
  // with it still in use.
  EXPECT_FALSE(eventLog().isOpen());
}
