/*
 * Plays one video at a time into a picture view, driven by that view's tick handler. play()
 * resolves the address and makes a decoder; update() asks it for the frame due since the start,
 * copies the pixels into a raster and hands the buffer back. When a frame belongs to a later loop,
 * the completion callback runs first, and the same file goes on only if that callback plays it
 * again.
 */
#include "platform/file_video.h"

#include <cstring>
#include <filesystem>

#include <cairo.h>

#include "engine/stage.h"

namespace oz::platform {

FileVideoPlayer::FileVideoPlayer(std::string assetDir, int width, int height, bool waitForFrames)
    : assetDir_(std::move(assetDir)),
      width_(width),
      height_(height),
      wait_(waitForFrames),
      view_(PictureView::create(nullptr, "video")) {
  view_->mouseEnabled = false;
  std::weak_ptr<int> alive = alive_;
  // A panel that has faded out (or been hidden) keeps its video still: no decoding.
  view_->addTickHandler("video", [this, alive] {
    if (alive.expired()) return;
    for (const View* v = view_.get(); v; v = v->parent())
      if (!v->visible || v->alpha <= 0) return;
    update(nowMs());
  });
}

FileVideoPlayer::~FileVideoPlayer() {
  view_->removeTickHandler("video");
}

std::string FileVideoPlayer::localFile(const std::string& address) const {
  size_t at = address.rfind("videos/");
  if (at == std::string::npos) return {};
  std::string name = address.substr(at + 7);
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return {};
  std::string path = assetDir_ + "/videos/" + name;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool FileVideoPlayer::play(const std::string& address, std::function<void()> onComplete) {
  std::string file = localFile(address);
  if (file.empty()) {
    stop();
    return false;
  }
  onComplete_ = std::move(onComplete);
  // Again from its completion: the decoder has the next loop's frames ready.
  if (decoder_ && file == file_) {
    replayed_ = true;
    return true;
  }
  stop();
  file_ = file;
  decoder_ = std::make_unique<VideoDecoder>(file, width_, height_);
  started_ = false;
  loop_ = 0;
  return true;
}

void FileVideoPlayer::stop() {
  decoder_.reset();
  file_.clear();
  view_->setPicture(nullptr);
}

void FileVideoPlayer::update(double nowMs) {
  if (!decoder_) return;
  // The clock starts at the first update, not in play(), so a wait before the first tick skips no
  // frames.
  if (!started_) {
    started_ = true;
    startMs_ = nowMs;
  }
  VideoFrame frame;
  if (!decoder_->take(nowMs - startMs_, frame, wait_)) {
    if (decoder_->failed()) stop();
    return;
  }
  if (frame.loop > loop_) {
    // The video has completed: it goes on only if the completion plays it again.
    loop_ = frame.loop;
    replayed_ = false;
    std::weak_ptr<int> alive = alive_;
    // Runs a copy, as a play() inside it replaces onComplete_ while the function is still running.
    if (auto done = onComplete_) done();
    // The completion may have destroyed this player, so no member may be touched before this
    // check.
    if (alive.expired()) return;
    if (!replayed_ || !decoder_) {
      decoder_.reset();  // the last picture stays
      return;
    }
  }
  if (!raster_) raster_ = std::make_shared<Raster>(width_, height_);
  cairo_surface_t* s = raster_->surface();
  cairo_surface_flush(s);
  uint8_t* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  size_t row = size_t(width_) * 4;
  // Frame rows are packed but raster rows may be padded: at width 10 a row is 40 bytes, while the
  // next one starts a full stride later. A frame with too few bytes is not copied.
  if (dst && frame.pixels.size() >= row * size_t(height_))
    for (int y = 0; y < height_; ++y) std::memcpy(dst + size_t(y) * stride, &frame.pixels[y * row], row);
  cairo_surface_mark_dirty(s);
  raster_->touch();
  view_->setPicture(raster_);
  decoder_->recycle(std::move(frame));
}

}  // namespace oz::platform
