// The game thread's share of playing a tutorial video: taking the frame due and putting
// it into the picture (the decoding itself runs on the player's worker thread). Goal:
// well under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/picture.h"
#include "platform/file_video.h"

namespace fs = std::filesystem;

namespace {

// A real tutorial video when the build has made them, else the small test video.
std::string videoFolder(std::string& name) {
  std::string assets = OZ_ASSET_DIR;
  if (fs::exists(assets + "/videos/ozzel_tuto_3.webm")) {
    name = "ozzel_tuto_3.webm";
    return assets;
  }
  fs::path tmp = fs::temp_directory_path() / "oz_bench_video";
  fs::create_directories(tmp / "videos");
  fs::copy_file(OZ_VIDEO_FIXTURE, tmp / "videos" / "loop.webm",
                fs::copy_options::overwrite_existing);
  name = "loop.webm";
  return tmp.string();
}

void BM_VideoFrameOnTheGameThread(benchmark::State& state) {
  std::string name;
  std::string folder = videoFolder(name);
  oz::platform::FileVideoPlayer player(folder, 330, 220, /*waitForFrames=*/false);
  std::function<void()> loop = [&] { player.play("videos/" + name, loop); };
  player.play("videos/" + name, loop);
  double t = 0;
  int64_t shown = 0;
  auto* view = dynamic_cast<oz::PictureView*>(player.picture().get());
  uint64_t last = 0;
  for (auto _ : state) {
    // The decoder works while the game does the rest of its frame.
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    t += 1000.0 / 30;
    state.ResumeTiming();
    player.update(t);
    state.PauseTiming();
    if (view && view->picture() && view->picture()->version() != last) {
      last = view->picture()->version();
      ++shown;
    }
    state.ResumeTiming();
  }
  state.counters["frames_shown"] = double(shown);
  state.SetLabel(name);
}
BENCHMARK(BM_VideoFrameOnTheGameThread)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
