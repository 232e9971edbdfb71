#pragma once
// Filming the stage: every tick from a given one on, the whole stage drawn small (at the
// size of the help panel's video) is written as one raw frame, so scripts/gen-videos can
// hand the frames to an encoder. The frames are the stage at the end of each tick.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/render.h"
#include "engine/stage.h"

namespace oz::platform {

class Film {
 public:
  // `file` "-" is the standard output. Frames are `width` x `height` BGRA rows, no padding.
  Film(std::string file, int64_t fromTick, int width, int height);
  ~Film();
  Film(const Film&) = delete;
  Film& operator=(const Film&) = delete;
  // False (and `error` set) when the file cannot be opened.
  bool open();
  const std::string& error() const { return error_; }
  // Draws and writes the stage if its tick is due; false once a write has failed.
  bool shoot(Stage& stage);
  int64_t written() const { return written_; }
  const std::string& filename() const { return file_; }

 private:
  std::string file_;
  int64_t from_;
  int width_, height_;
  std::FILE* out_ = nullptr;
  bool failed_ = false;
  int64_t written_ = 0;
  std::string error_;
  Renderer renderer_;  // keeps its pictures between frames: only what changed is redrawn
  CairoCompositor compositor_;
};

}  // namespace oz::platform
