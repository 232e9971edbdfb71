// The instruction panel with a real video player, the advert slot of a build without
// adverts, and the points of the last moment of play landing in the win overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/picture.h"
#include "engine/text.h"
#include "host/container.h"
#include "host/overlays.h"
#include "host_fixture.h"
#include "platform/file_store.h"
#include "platform/file_video.h"

using namespace oz;
using oz::test::Host;
namespace fs = std::filesystem;

namespace {

host::HostConfig phone() {
  host::HostConfig c;
  c.platformText = "AND 12";
  return c;
}

// An asset folder whose videos/ozzel_tuto_50.webm holds `bytes` (micro-game 50 is the
// test micro-game the host tests play).
struct VideoFolder {
  testsupport::TempDir dir{"oz-video"};
  explicit VideoFolder(const std::string& bytes) {
    fs::create_directories(fs::path(dir.file("videos")));
    std::ofstream(dir.file("videos/ozzel_tuto_50.webm"), std::ios::binary) << bytes;
  }
};

std::string fixture() {
  std::ifstream in(OZ_VIDEO_FIXTURE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

RasterPtr shown(host::MicroGame* g) {
  ViewPtr v = g ? g->find("gametext.bulle_help.help.video") : nullptr;
  auto* pic = dynamic_cast<PictureView*>(v.get());
  return pic ? pic->picture() : nullptr;
}

uint64_t versionOf(const RasterPtr& r) {
  return r ? r->version() : 0;
}

}  // namespace

TEST(HelpPanel, PlaysTheVideoInItsScreenAndTheNextPanelPlaysItAgain) {
  VideoFolder folder(fixture());
  platform::FileVideoPlayer video(folder.dir.path(), host::kVideoWidth, host::kVideoHeight, true);
  host::HostConfig cfg = phone();
  cfg.video = &video;
  Host h(cfg);
  h.toGame("en");
  h.main->clipGames->gotoAndStop("reset");
  h.ticks(2);
  RasterPtr first = shown(h.game());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), host::kVideoWidth);
  uint64_t v0 = versionOf(first);
  h.ticks(5);
  EXPECT_GT(versionOf(shown(h.game())), v0);  // new frames keep coming
  // The next micro-game's panel: the old panel leaving must not stop the new one's video.
  h.main->clipGames->gotoAndStop("reset");
  h.ticks(2);
  EXPECT_TRUE(video.playing());
  uint64_t v1 = versionOf(shown(h.game()));
  h.ticks(40);  // past the end of the 1 s loop
  EXPECT_GT(versionOf(shown(h.game())), v1);
  EXPECT_TRUE(video.playing());
}

TEST(HelpPanel, ADamagedVideoShowsNoPictureAndThePanelStillLeadsToPlay) {
  VideoFolder folder(fixture().substr(0, 300));
  platform::FileVideoPlayer video(folder.dir.path(), host::kVideoWidth, host::kVideoHeight, true);
  host::HostConfig cfg = phone();
  cfg.video = &video;
  Host h(cfg);
  h.toGame("en");
  h.main->clipGames->gotoAndStop("reset");
  h.ticks(30);
  EXPECT_FALSE(shown(h.game()));
  EXPECT_FALSE(h.game()->game_play);  // still waiting for the pass button
  h.click(h.game()->find("gametext.bt_pass"));
  ASSERT_GE(h.until([&] { return h.game() && h.game()->game_play; }), 0);
}

// The browser build's slot shows the level being played instead of an advert sign.
TEST(HelpPanel, TheSlotShowsTheLevelWhereAnAdvertWouldBe) {
  Host h(phone());
  h.toGame("fr");
  h.main->OS = "WEB";  // the slot's second state is the browser build's
  h.main->level = 7;
  bool seen = false;
  for (int i = 0; i < 12 && !seen; ++i) {
    h.main->clipGames->gotoAndStop("reset");
    h.ticks(1);
    auto pub = h.game()->find("gametext.pub");
    ASSERT_TRUE(pub);
    if (pub->currentFrame() != 2) continue;
    auto* lvl = dynamic_cast<TextField*>(pub->find("lvl").get());
    ASSERT_TRUE(lvl);
    EXPECT_EQ(lvl->text(), "7");
    seen = true;
  }
  EXPECT_TRUE(seen);
}

// Points still floating when the overlay comes end up inside its panel, then give way to
// the result.
TEST(WinOverlayPoints, FloatingPointsLandInsideThePanel) {
  Host h(phone());
  h.toGame();
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  ASSERT_GE(h.until([&] { return h.game() && h.game()->game_play; }), 0);
  auto* g = h.game();
  h.main->creatPoints(*g, 900, 600, 50);  // low right, where the old points ended up
  g->finish(true);
  auto overlay = [&] { return g->getChildByName("win"); };
  ASSERT_GE(h.until([&] { return overlay() != nullptr; }), 0);
  ViewPtr win = overlay();
  h.ticks(14);  // frame 15
  Rect panel = win->find("fond")->getBounds(h.stage.get());
  ViewPtr label;
  for (auto& c : win->children())
    if (c->getChildByName("pts5")) label = c;
  ASSERT_TRUE(label);
  Point at = label->localToGlobal({0, 0});  // the text is centred on the label's origin
  EXPECT_GT(at.x, panel.x + 100);
  EXPECT_LT(at.x, panel.right() - 100);
  EXPECT_GT(at.y, panel.y + 50);
  EXPECT_LT(at.y, panel.bottom() - 50);
  h.ticks(30);  // past frame 30: the result has the panel
  EXPECT_FALSE(label->parent());
}

// From the first tick a switch is on show it shows its real state, for both start-ups
// (a phone moves on by itself, the browser waits for its play button) and both values.
TEST(SoundSwitches, ShowTheirRealStateFromTheirFirstFrame) {
  for (bool web : {false, true})
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(web ? "web" : "phone") + (on ? ", on" : ", off"));
      MemoryStore store;
      store.put({{"exist", true}, {"musicOn", on}, {"sfxOn", !on}});
      host::HostConfig cfg = phone();
      if (web) cfg.platformText = "WEB";
      cfg.store = &store;
      Host h(cfg);
      int seen = 0;
      for (int t = 0; t < 200 && seen < 12; ++t) {
        if (web && t == 40)
          if (auto play = h.main->getChildByName("bt_play")) h.click(play);
        for (auto [name, value] : {std::pair{"bt_music", on}, std::pair{"bt_sfx", !on}}) {
          auto sw = h.main->find(name);
          if (!sw || !sw->onStage()) continue;
          EXPECT_EQ(sw->currentFrame(), value ? 2 : 1) << name << " at tick " << t;
          auto bt = sw->getChildByName("bt");
          ASSERT_TRUE(bt);
          EXPECT_NE(bt->currentFrame(), 4) << name << " at tick " << t;  // 4 is the greyed look
          ++seen;
        }
        h.step();
      }
      EXPECT_GT(seen, 0);
    }
}
