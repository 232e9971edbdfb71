#include "platform/web/video_web.h"

#include <emscripten.h>

#include "engine/stage.h"

namespace oz::web {

namespace {

// clang-format off
EM_JS(void, ozjs_video_play, (uint32_t id, const char* url, int restart),
      { OZ.videoPlay(id, UTF8ToString(url), restart !== 0); });
EM_JS(void, ozjs_video_stop, (uint32_t id), { OZ.videoStop(id); });
EM_JS(void, ozjs_video_run, (uint32_t id, int on), { OZ.videoRun(id, on !== 0); });
EM_JS(int, ozjs_video_poll, (uint32_t id), { return OZ.videoPoll(id); });
// clang-format on

}  // namespace

WebVideoPlayer::WebVideoPlayer(int width, int height)
    : raster_(std::make_shared<Raster>(width, height)),
      view_(PictureView::create(nullptr, "video")) {
  view_->mouseEnabled = false;
  std::weak_ptr<int> alive = alive_;
  view_->addTickHandler("video", [this, alive] {
    if (!alive.expired()) update();
  });
}

WebVideoPlayer::~WebVideoPlayer() {
  view_->removeTickHandler("video");
  ozjs_video_stop(uint32_t(raster_->id()));
}

std::string WebVideoPlayer::pageAddress(const std::string& address) {
  size_t at = address.rfind("videos/");
  if (at == std::string::npos) return {};
  std::string name = address.substr(at + 7);
  if (name.empty() || name.find_first_of("/\\?#%") != std::string::npos ||
      name.find("..") != std::string::npos)
    return {};
  return "videos/" + name;
}

bool WebVideoPlayer::play(const std::string& address, std::function<void()> onComplete) {
  std::string url = pageAddress(address);
  if (url.empty()) {
    stop();
    return false;
  }
  onComplete_ = std::move(onComplete);
  // Again from its completion: the looping element is already on its next round.
  if (playing_ && url == url_) {
    replayed_ = true;
    return true;
  }
  bool same = url == url_;
  if (!same) stop();
  url_ = url;
  playing_ = true;
  held_ = false;
  loop_ = 0;
  ozjs_video_play(uint32_t(raster_->id()), url_.c_str(), same ? 1 : 0);
  return true;
}

void WebVideoPlayer::stop() {
  if (!url_.empty()) ozjs_video_stop(uint32_t(raster_->id()));
  url_.clear();
  playing_ = false;
  view_->setPicture(nullptr);
}

void WebVideoPlayer::update() {
  if (!playing_) return;
  uint32_t id = uint32_t(raster_->id());
  // A panel that has faded out (or been hidden) keeps its video still.
  bool shown = true;
  for (const View* v = view_.get(); v; v = v->parent())
    if (!v->visible || v->alpha <= 0) shown = false;
  if (shown == held_) {
    held_ = !shown;
    ozjs_video_run(id, shown ? 1 : 0);
  }
  int state = ozjs_video_poll(id);
  if (state < 0) {  // the file is missing or cannot be decoded
    stop();
    return;
  }
  if (state == 0) return;  // no frame yet
  int loop = state - 1;
  if (loop > loop_) {
    // The video has completed: it goes on only if the completion plays it again.
    loop_ = loop;
    replayed_ = false;
    std::weak_ptr<int> alive = alive_;
    if (auto done = onComplete_) done();
    if (alive.expired()) return;
    if (!replayed_ || !playing_) {
      playing_ = false;  // the last picture stays
      ozjs_video_run(id, 0);
      return;
    }
  }
  raster_->touch();
  if (view_->picture() != raster_) view_->setPicture(raster_);
}

}  // namespace oz::web
