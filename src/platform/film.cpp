/*
 * Draws the stage and appends it as raw rows to a file or the standard output, one frame per call
 * once the starting tick is reached. open() must succeed before shoot(), which returns false
 * without an output; the first failure stops all later frames.
 */
#include "platform/film.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace oz::platform {

Film::Film(std::string file, int64_t fromTick, int width, int height)
    : file_(std::move(file)), from_(fromTick), width_(width), height_(height) {}

Film::~Film() {
  if (out_ && out_ != stdout) std::fclose(out_);
  if (out_ == stdout) std::fflush(stdout);
}

bool Film::open() {
  out_ = file_ == "-" ? stdout : std::fopen(file_.c_str(), "wb");
  if (!out_) error_ = std::strerror(errno);
  return out_ != nullptr;
}

bool Film::shoot(Stage& stage) {
  if (!out_ || failed_) return false;
  if (stage.tick() < from_) return true;
  // One scale for both axes, centred on black: at 480x400 it is min(0.5, 0.625) = 0.5, so the
  // 480x320 picture gets 40 rows above and below.
  double s = std::min(width_ / 960.0, height_ / 640.0);
  Matrix toDevice =
      Matrix::translate((width_ - 960 * s) / 2, (height_ - 640 * s) / 2) * Matrix::scale(s, s);
  renderer_.render(stage, compositor_, toDevice, width_, height_, Rgba::hex(0x000000));
  const Raster* image = compositor_.image();
  if (!image) return !(failed_ = true);
  const uint8_t* rows = image->pixels();
  size_t row = size_t(width_) * 4;
  for (int y = 0; y < height_; ++y)
    if (std::fwrite(rows + size_t(y) * image->stride(), 1, row, out_) != row) {
      error_ = std::strerror(errno);
      return !(failed_ = true);
    }
  ++written_;
  return true;
}

}  // namespace oz::platform
