/*
 * Computes where the stage sits in a window and maps points back to stage units; windowToStage()
 * goes from mouse to device pixels, then through the letterbox of fitStage().
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"

namespace oz::platform {

Letterbox fitStage(double width, double height) {
  Letterbox lb;
  if (width <= 0 || height <= 0) return lb;
  // The smaller ratio wins so that the whole stage fits: 1920 x 1080 gives min(2, 1.6875) =
  // 1.6875, with bars of 150 pixels at the sides and none above.
  lb.scale = std::min(width / kStageWidth, height / kStageHeight);
  // Whole-pixel offsets keep the cached pictures on the pixel grid, so they stay sharp.
  // (The small allowance keeps 960 x 1000/960 = 1000.0000000000001 from giving -1.)
  lb.offsetX = std::max(0.0, std::floor((width - kStageWidth * lb.scale) / 2 + 1e-6));
  lb.offsetY = std::max(0.0, std::floor((height - kStageHeight * lb.scale) / 2 + 1e-6));
  return lb;
}

Rect Letterbox::area() const {
  return {offsetX, offsetY, kStageWidth * scale, kStageHeight * scale};
}

Point Letterbox::toStage(Point device) const {
  // Points on the bars are not clipped: they come out negative or beyond the stage, which
  // onStage() tells apart.
  if (!valid()) return {};
  return {(device.x - offsetX) / scale, (device.y - offsetY) / scale};
}

bool onStage(Point p) {
  return p.x >= 0 && p.x < kStageWidth && p.y >= 0 && p.y < kStageHeight;
}

Point windowToStage(Point window, double windowW, double windowH, double pixelW, double pixelH) {
  if (windowW <= 0 || windowH <= 0) return {};
  Point device{window.x * pixelW / windowW, window.y * pixelH / windowH};
  return fitStage(pixelW, pixelH).toStage(device);
}

}  // namespace oz::platform
