#pragma once
// Tutorial videos in the page: a muted, looping <video> element of oz.js plays the file
// beside the page (videos/NAME); its current frame is drawn into the picture view's
// canvas each time the view is drawn. A file that cannot be played leaves the view
// without a picture, as on the desktop, and the game goes on.
#include <functional>
#include <memory>
#include <string>

#include "engine/picture.h"
#include "engine/platform.h"

namespace oz::web {

class WebVideoPlayer : public VideoPlayer {
 public:
  WebVideoPlayer(int width, int height);
  ~WebVideoPlayer() override;
  // The page's address for an address of the game: "videos/NAME", or empty when it
  // names no video (or tries to leave the folder).
  static std::string pageAddress(const std::string& address);
  bool play(const std::string& address, std::function<void()> onComplete) override;
  void stop() override;
  std::shared_ptr<View> picture() override { return view_; }

  // One step of the game thread: the picture once a frame is ready, completions.
  void update();

 private:
  RasterPtr raster_;
  std::shared_ptr<PictureView> view_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string url_;
  std::function<void()> onComplete_;
  bool playing_ = false;  // the element plays (or waits for its first frame)
  bool held_ = false;     // paused while the panel does not show
  int loop_ = 0;
  bool replayed_ = false;  // set by play() while a completion runs
};

}  // namespace oz::web
