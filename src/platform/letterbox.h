#pragma once
// Fitting the 960 x 640 stage into a window: one uniform scale, centred, bars around.
#include "engine/geom.h"

namespace oz::platform {

struct Letterbox {
  double scale = 0;                 // device pixels per stage unit (0: nothing to show)
  double offsetX = 0, offsetY = 0;  // top-left corner of the stage, whole device pixels

  bool valid() const { return scale > 0; }
  Matrix stageToDevice() const {
    return Matrix::translate(offsetX, offsetY) * Matrix::scale(scale, scale);
  }
  // The stage's area in device pixels.
  Rect area() const;
  Point toStage(Point device) const;
};

// The letterbox of a target of `width` x `height` device pixels.
Letterbox fitStage(double width, double height);

// True for points of the stage area itself (not the bars).
bool onStage(Point stage);

// A mouse position in window coordinates to stage units. Windows of high pixel density
// report the mouse in window coordinates and draw in device pixels, so both sizes are
// needed; the letterbox is the one of the device pixels, as drawn.
Point windowToStage(Point window, double windowW, double windowH, double pixelW, double pixelH);

}  // namespace oz::platform
