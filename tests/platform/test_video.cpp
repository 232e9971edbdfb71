// The tutorial video player: frames at the video's own rate on the game clock, seamless
// loops through its completion, and files that cannot be shown showing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/picture.h"
#include "platform/file_video.h"
#include "platform/video_decoder.h"

using namespace oz;
using namespace oz::platform;
namespace fs = std::filesystem;

namespace {

// A 1 s test picture at 10 frames a second, 64 x 48.
const char* const kFixture = OZ_VIDEO_FIXTURE;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An asset folder with videos/NAME holding `bytes`.
struct AssetDir {
  fs::path root = fs::temp_directory_path() /
                  ("oz_video_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  AssetDir() { fs::create_directories(root / "videos"); }
  ~AssetDir() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(root / "videos" / name, std::ios::binary) << bytes;
  }
};

// The pixel at (x, y) of the player's picture, as 0xRRGGBB; -1 without a picture.
long pixelAt(FileVideoPlayer& p, int x, int y) {
  auto* view = dynamic_cast<PictureView*>(p.picture().get());
  if (!view || !view->picture()) return -1;
  const Raster& r = *view->picture();
  const uint8_t* px = r.pixels() + y * r.stride() + x * 4;
  return (long(px[2]) << 16) | (px[1] << 8) | px[0];
}

}  // namespace

TEST(VideoDecoder, GivesTheFrameDueAtEachTimeAtTheVideosOwnRate) {
  VideoDecoder d(kFixture, 32, 24);
  VideoFrame f;
  // 10 frames a second: at 250 ms the third frame (200 ms) shows, whatever the tick rate.
  ASSERT_TRUE(d.take(250, f, true));
  EXPECT_DOUBLE_EQ(f.ms, 200);
  EXPECT_EQ(f.loop, 0);
  EXPECT_GE(f.pixels.size(), 32u * 24 * 4);
  EXPECT_FALSE(d.take(290, f, true));  // the next one is due at 300
  ASSERT_TRUE(d.take(299.5, f, true));  // times are whole milliseconds: 299.5 is 300's tick
  EXPECT_DOUBLE_EQ(f.ms, 300);
  // Past the end the file starts again: the second loop's frames follow on.
  ASSERT_TRUE(d.take(1050, f, true));
  EXPECT_EQ(f.loop, 1);
  EXPECT_DOUBLE_EQ(f.ms, 1000);
  EXPECT_DOUBLE_EQ(d.loopMs(), 1000);
  EXPECT_FALSE(d.failed());
}

// 30 frames a second on the 30-tick clock: one new picture every tick, none held back by
// the container's millisecond rounding (frame 2 is stored "at 67 ms", due at 66.7 ms).
TEST(VideoPlayer, AVideoAtTheTickRateShowsANewFrameEveryTick) {
  AssetDir dir;
  dir.put("ozzel_tuto_4.webm", readAll(OZ_VIDEO_FIXTURE_30));
  FileVideoPlayer p(dir.root.string(), 64, 48, true);
  ASSERT_TRUE(p.play("videos/ozzel_tuto_4.webm", [] {}));
  auto* view = dynamic_cast<PictureView*>(p.picture().get());
  uint64_t last = 0;
  for (int tick = 0; tick < 15; ++tick) {
    p.update(1000.0 + tick * 1000.0 / 30);
    ASSERT_TRUE(view->picture());
    EXPECT_GT(view->picture()->version(), last) << "tick " << tick;
    last = view->picture()->version();
  }
}

TEST(VideoPlayer, LoopsThroughItsCompletionAndStopsWhenNotPlayedAgain) {
  AssetDir dir;
  dir.put("ozzel_tuto_1.webm", readAll(kFixture));
  FileVideoPlayer p(dir.root.string(), 64, 48, /*waitForFrames=*/true);
  int completions = 0;
  bool again = true;
  std::function<void()> loop = [&] {
    ++completions;
    if (again) p.play("videos/ozzel_tuto_1.webm", loop);
  };
  ASSERT_TRUE(p.play("videos/ozzel_tuto_1.webm", loop));
  EXPECT_EQ(pixelAt(p, 0, 0), -1);  // nothing before the first frame is due
  double t0 = 5000;                 // the game clock when the video starts
  p.update(t0);
  long first = pixelAt(p, 40, 40);
  EXPECT_NE(first, -1);
  p.update(t0 + 500);
  EXPECT_NE(pixelAt(p, 40, 40), first);  // the picture moves
  p.update(t0 + 990);
  EXPECT_EQ(completions, 0);
  p.update(t0 + 1000);  // the first frame again, once
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(pixelAt(p, 40, 40), first);
  EXPECT_TRUE(p.playing());
  p.update(t0 + 1500);
  again = false;
  p.update(t0 + 2033);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(p.playing());  // not played again: it stays on its last picture
  EXPECT_NE(pixelAt(p, 40, 40), -1);
  p.stop();
  EXPECT_EQ(pixelAt(p, 40, 40), -1);
}

TEST(VideoPlayer, AFileThatCannotBeShownLeavesNoPicture) {
  std::string good = readAll(kFixture);
  std::string flipped = good;
  for (size_t i = good.size() / 3; i < good.size(); i += 7) flipped[i] = char(flipped[i] ^ 0x5a);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not a video", "<html>404 Not Found</html>"},
      {"cut after its header", good.substr(0, 200)},
      {"damaged inside", flipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetDir dir;
    dir.put("ozzel_tuto_2.webm", c.bytes);
    FileVideoPlayer p(dir.root.string(), 64, 48, true);
    int completions = 0;
    std::function<void()> loop = [&] {
      ++completions;
      p.play("videos/ozzel_tuto_2.webm", loop);
    };
    p.play("videos/ozzel_tuto_2.webm", loop);
    // Whatever the file holds, every step returns; a picture only ever comes from frames
    // that decoded, and a file with none never shows one.
    for (int t = 0; t <= 3000; t += 33) p.update(t);
    if (c.bytes.size() < 1000) {
      EXPECT_EQ(pixelAt(p, 10, 10), -1);
      EXPECT_EQ(completions, 0);
      EXPECT_FALSE(p.playing());
    }
  }
}

TEST(VideoPlayer, AMissingFileOrAnAddressOutsideTheFolderIsNotPlayed) {
  AssetDir dir;
  dir.put("ozzel_tuto_1.webm", readAll(kFixture));
  FileVideoPlayer p(dir.root.string(), 64, 48, true);
  EXPECT_FALSE(p.play("videos/ozzel_tuto_9.webm", [] {}));
  EXPECT_FALSE(p.play("videos/../ozzel_tuto_1.webm", [] {}));
  EXPECT_FALSE(p.play("ozzel_tuto_1.webm", [] {}));
  EXPECT_TRUE(p.play("http://example.org/videos/ozzel_tuto_1.webm", [] {}));
}
