#pragma once
// Colours and the two ways a view changes them: a colour transform (per-channel multiplier
// and offset) and colour matrices (filters). Plain arithmetic, shared by the views, the
// renderer and every drawing backend.
#include <array>
#include <cstdint>
#include <vector>

namespace oz {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
  static Rgba hex(uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
  }
  bool operator==(const Rgba&) const = default;
};

// Per-channel multiplier and offset (offsets in 0..255 units), results clamped.
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
           alphaMultiplier == 1 && redOffset == 0 && greenOffset == 0 && blueOffset == 0 &&
           alphaOffset == 0;
  }
  bool hasOffsets() const {
    return redOffset != 0 || greenOffset != 0 || blueOffset != 0 || alphaOffset != 0;
  }
  // The transform that applies `inner` first and then this one.
  ColorTransform concat(const ColorTransform& inner) const;
  Rgba apply(Rgba c) const;
  bool operator==(const ColorTransform&) const = default;
};

// A 4 x 5 colour matrix on 0..255 channels: row i gives channel i (r, g, b, a) as
// m[5i] r + m[5i+1] g + m[5i+2] b + m[5i+3] a + m[5i+4]; results clamped.
struct ColorMatrix {
  std::array<double, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  Rgba apply(Rgba c) const;
  bool operator==(const ColorMatrix&) const = default;
};

// Colour transform and colour matrices applied in place to premultiplied ARGB32 pixels.
// Fully transparent pixels stay transparent (offsets never paint outside the content).
void applyColorOps(unsigned char* data, int width, int height, int stride,
                   const ColorTransform& color, const std::vector<ColorMatrix>& filters);

}  // namespace oz
