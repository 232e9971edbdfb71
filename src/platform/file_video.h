#pragma once
// The desktop's video player: tutorial videos travel in the asset folder. There is no
// video decoder in the desktop build yet, so a video never plays and the help panel
// shows its empty screen, as it does for a file that cannot be loaded.
#include <string>

#include "engine/platform.h"

namespace oz::platform {

class FileVideoPlayer : public VideoPlayer {
 public:
  explicit FileVideoPlayer(std::string assetDir) : assetDir_(std::move(assetDir)) {}
  // The file for an address: its "videos/NAME" part, looked up under the asset folder;
  // empty when the address names no such file (or tries to leave the folder).
  std::string localFile(const std::string& address) const;
  bool play(const std::string& address, std::function<void()> onComplete) override;
  void stop() override {}

 private:
  std::string assetDir_;
};

}  // namespace oz::platform
