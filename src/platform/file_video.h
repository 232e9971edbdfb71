#pragma once
// The desktop's video player: tutorial videos travel in the asset folder and are decoded
// on a worker thread (VideoDecoder). Every tick the picture view takes the frame due at
// the video's own frame rate on the game clock; a file that cannot be read or decoded
// leaves the view without a picture, and the game goes on.
#include <functional>
#include <memory>
#include <string>

#include "engine/picture.h"
#include "engine/platform.h"
#include "platform/video_decoder.h"

namespace oz::platform {

class FileVideoPlayer : public VideoPlayer {
 public:
  // Frames are shown at width x height units. With `waitForFrames` (headless runs) a
  // tick waits for the frame it is due to show, so every run shows the same pictures.
  FileVideoPlayer(std::string assetDir, int width, int height, bool waitForFrames = false);
  ~FileVideoPlayer() override;
  // The file for an address: its "videos/NAME" part, looked up under the asset folder;
  // empty when the address names no such file (or tries to leave the folder).
  std::string localFile(const std::string& address) const;
  bool play(const std::string& address, std::function<void()> onComplete) override;
  void stop() override;
  std::shared_ptr<View> picture() override { return view_; }

  // One step of the game thread: shows the frame due at `nowMs` (the game clock).
  void update(double nowMs);
  bool playing() const { return decoder_ != nullptr; }

 private:
  std::string assetDir_;
  int width_, height_;
  bool wait_;
  std::shared_ptr<PictureView> view_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<VideoDecoder> decoder_;
  std::string file_;
  std::function<void()> onComplete_;
  RasterPtr raster_;
  double startMs_ = 0;
  bool started_ = false;
  int loop_ = 0;
  bool replayed_ = false;  // set by play() while a completion runs
};

}  // namespace oz::platform
