#include "platform/video_decoder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace oz::platform {

namespace {

constexpr double kSlackMs = 2;
constexpr size_t kScalerSlack = 256;

struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

}  // namespace

VideoDecoder::VideoDecoder(std::string path, int width, int height, size_t ahead)
    : path_(std::move(path)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      ahead_(std::max<size_t>(1, ahead)) {
  // A damaged file is an expected case (it shows no picture), not one to log frame by frame.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  worker_ = std::thread([this] { run(); });
}

VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  worker_.join();
}

bool VideoDecoder::failed() const {
  std::lock_guard lock(mu_);
  return failed_;
}

double VideoDecoder::loopMs() const {
  std::lock_guard lock(mu_);
  return loopMs_;
}

std::string VideoDecoder::error() const {
  std::lock_guard lock(mu_);
  return error_;
}

bool VideoDecoder::take(double ms, VideoFrame& out, bool wait) {
  std::unique_lock lock(mu_);
  bool got = false;
  for (;;) {
    // Containers keep times in whole milliseconds: a 30 fps frame "at 67 ms" is the one
    // due at 66.7 ms, and must not wait for the next tick.
    while (!queue_.empty() && queue_.front().ms <= ms + kSlackMs) {
      if (got && spare_.size() < ahead_ + 2) spare_.push_back(std::move(out.pixels));
      out = std::move(queue_.front());
      queue_.pop_front();
      got = true;
    }
    cv_.notify_all();  // room for the decoder
    // The frame due at `ms` is known once a later one is queued or the decoder has stopped.
    if (!wait || failed_ || stop_ || !queue_.empty()) break;
    cv_.wait(lock);
  }
  return got;
}

void VideoDecoder::recycle(VideoFrame&& frame) {
  std::lock_guard lock(mu_);
  if (!frame.pixels.empty() && spare_.size() < ahead_ + 2) spare_.push_back(std::move(frame.pixels));
}

void VideoDecoder::run() {
  auto fail = [this](std::string why) {
    std::lock_guard lock(mu_);
    failed_ = true;
    error_ = std::move(why);
    cv_.notify_all();
  };
  AVFormatContext* rawFmt = nullptr;
  if (int e = avformat_open_input(&rawFmt, path_.c_str(), nullptr, nullptr); e < 0)
    return fail(avError(e));
  std::unique_ptr<AVFormatContext, FormatCloser> fmt(rawFmt);
  if (int e = avformat_find_stream_info(fmt.get(), nullptr); e < 0) return fail(avError(e));
  const AVCodec* codec = nullptr;
  int si = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (si < 0 || !codec) return fail("no video stream");
  AVStream* stream = fmt->streams[si];
  std::unique_ptr<AVCodecContext, CodecCloser> cc(avcodec_alloc_context3(codec));
  if (!cc || avcodec_parameters_to_context(cc.get(), stream->codecpar) < 0)
    return fail("no decoder");
  cc->thread_count = 1;  // one worker is plenty for a small picture
  if (int e = avcodec_open2(cc.get(), codec, nullptr); e < 0) return fail(avError(e));
  std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  if (!pkt || !frame) return fail("out of memory");

  AVRational rate = av_guess_frame_rate(fmt.get(), stream, nullptr);
  double frameMs = rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : 1000.0 / 30;
  double tb = av_q2d(stream->time_base) * 1000;
  int64_t first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  std::unique_ptr<SwsContext, SwsFree> sws;
  int loop = 0, frames = 0;
  double lastMs = -1, loopLength = 0;

  // Scales one decoded frame and queues it; false when the decoder is told to stop.
  auto deliver = [&]() -> bool {
    int64_t ts = frame->best_effort_timestamp;
    double ms = ts == AV_NOPTS_VALUE ? (lastMs < 0 ? 0 : lastMs + frameMs) : (ts - first) * tb;
    lastMs = ms = std::max(ms, lastMs < 0 ? 0.0 : lastMs);
    sws.reset(sws_getCachedContext(sws.release(), frame->width, frame->height,
                                   static_cast<AVPixelFormat>(frame->format), width_, height_,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) return false;
    std::vector<uint8_t> px;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [&] { return stop_ || queue_.size() < ahead_; });
      if (stop_) return false;
      if (!spare_.empty()) {
        px = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    // The scaler's vector code may write a little past the last row: room for it, so it
    // never lands in the allocator's own bookkeeping.
    px.resize(size_t(width_) * height_ * 4 + kScalerSlack);
    uint8_t* dst[4] = {px.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {width_ * 4, 0, 0, 0};
    sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    ++frames;
    std::lock_guard lock(mu_);
    queue_.push_back({ms + loop * loopLength, loop, std::move(px)});
    cv_.notify_all();
    return true;
  };
  // Takes every frame the decoder has ready.
  auto drain = [&]() -> int {
    int e;
    while ((e = avcodec_receive_frame(cc.get(), frame.get())) == 0) {
      bool go = deliver();
      av_frame_unref(frame.get());
      if (!go) return AVERROR_EXIT;
    }
    return e == AVERROR(EAGAIN) || e == AVERROR_EOF ? 0 : e;
  };

  for (;;) {
    {
      std::lock_guard lock(mu_);
      if (stop_) return;
    }
    int e = av_read_frame(fmt.get(), pkt.get());
    bool end = e < 0;
    if (!end && pkt->stream_index == si) {
      int s = avcodec_send_packet(cc.get(), pkt.get());
      av_packet_unref(pkt.get());
      // A damaged packet ends this loop early; what decoded so far still plays.
      if (s < 0 && s != AVERROR(EAGAIN)) end = true;
    } else if (!end) {
      av_packet_unref(pkt.get());
    }
    if (!end) {
      int d = drain();
      if (d == AVERROR_EXIT) return;
      if (d < 0) end = true;
      if (!end) continue;
    }
    // The end of one time through the file: the last frames out, then from the start.
    avcodec_send_packet(cc.get(), nullptr);
    if (drain() == AVERROR_EXIT) return;
    if (frames == 0) return fail(e < 0 && e != AVERROR_EOF ? avError(e) : "no picture in the file");
    if (loop == 0) {
      loopLength = lastMs + frameMs;
      std::lock_guard lock(mu_);
      loopMs_ = loopLength;
    }
    ++loop;
    lastMs = -1;
    if (av_seek_frame(fmt.get(), si, first, AVSEEK_FLAG_BACKWARD) < 0) {
      std::lock_guard lock(mu_);
      stop_ = true;  // what was decoded still shows; no more loops
      cv_.notify_all();
      return;
    }
    avcodec_flush_buffers(cc.get());
  }
}

}  // namespace oz::platform
