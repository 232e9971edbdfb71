#pragma once
// Decodes a video file on a worker thread, with libavformat and libavcodec, into frames
// of a fixed size (BGRA, opaque), kept a few frames ahead of the one on show. At the end
// of the file it starts again from the beginning, so the frames of the next loop are
// ready when the loop closes. The game thread only takes finished frames.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oz::platform {

struct VideoFrame {
  double ms = 0;                // when it shows, from the start of the first loop
  int loop = 0;                 // 0 for the first time through the file, then 1, 2...
  std::vector<uint8_t> pixels;  // width x height x 4, rows without padding, then a little slack
};

class VideoDecoder {
 public:
  // Frames are scaled to width x height. Starts decoding `path` at once.
  VideoDecoder(std::string path, int width, int height, size_t ahead = 4);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // The last decoded frame due at `ms` (its time at or before `ms`, give or take the
  // container's rounding to whole milliseconds), moved into `out`;
  // frames before it are dropped. False when none is due yet. With `wait`, blocks until
  // the frame due at `ms` has been decoded (or the decoder has stopped): the headless
  // runs show the same picture on every run.
  bool take(double ms, VideoFrame& out, bool wait = false);
  // Gives a frame's pixels back for reuse.
  void recycle(VideoFrame&& frame);
  // The file could not be opened or decoded: it will never give a frame.
  bool failed() const;
  // Length of one loop in ms, known once the end of the file has been decoded (else 0).
  double loopMs() const;
  int width() const { return width_; }
  int height() const { return height_; }
  std::string error() const;

 private:
  void run();

  std::string path_;
  int width_, height_;
  size_t ahead_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<VideoFrame> queue_;
  std::vector<std::vector<uint8_t>> spare_;
  bool stop_ = false, failed_ = false;
  double loopMs_ = 0;
  std::string error_;
  std::thread worker_;
};

}  // namespace oz::platform
