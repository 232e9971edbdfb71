/*
 * Changes the colours of single values and of whole pixel buffers. Both work in 0..255 units, the
 * scale of the offsets, and clamp after each stage. The buffer pass runs the transform first, then
 * the matrices in vector order, each fed the clamped result of the one before.
 */
#include "engine/colour.h"

#include <algorithm>
#include <cmath>

namespace oz {

namespace {

inline double clamp255(double v) {
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

}  // namespace

ColorTransform ColorTransform::concat(const ColorTransform& in) const {
  ColorTransform o;
  o.redMultiplier = redMultiplier * in.redMultiplier;
  o.greenMultiplier = greenMultiplier * in.greenMultiplier;
  o.blueMultiplier = blueMultiplier * in.blueMultiplier;
  o.alphaMultiplier = alphaMultiplier * in.alphaMultiplier;
  // The inner offset passes through this multiplier: 0.5 with offset 10 over an inner offset of
  // 100 gives 0.5 * 100 + 10 = 60. Nothing is clamped here, so the result can differ from two
  // separate applies.
  o.redOffset = redMultiplier * in.redOffset + redOffset;
  o.greenOffset = greenMultiplier * in.greenOffset + greenOffset;
  o.blueOffset = blueMultiplier * in.blueOffset + blueOffset;
  o.alphaOffset = alphaMultiplier * in.alphaOffset + alphaOffset;
  return o;
}

Rgba ColorTransform::apply(Rgba c) const {
  return {clamp255(c.r * 255 * redMultiplier + redOffset) / 255,
          clamp255(c.g * 255 * greenMultiplier + greenOffset) / 255,
          clamp255(c.b * 255 * blueMultiplier + blueOffset) / 255,
          clamp255(c.a * 255 * alphaMultiplier + alphaOffset) / 255};
}

Rgba ColorMatrix::apply(Rgba c) const {
  double in[4] = {c.r * 255, c.g * 255, c.b * 255, c.a * 255};
  double out[4];
  for (int i = 0; i < 4; ++i) {
    const double* row = &m[i * 5];
    out[i] =
        clamp255(row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + row[3] * in[3] + row[4]) / 255;
  }
  return {out[0], out[1], out[2], out[3]};
}

void applyColorOps(unsigned char* data, int width, int height, int stride, const ColorTransform& ct,
                   const std::vector<ColorMatrix>& filters) {
  if (!data || (ct.isIdentity() && filters.empty())) return;
  for (int y = 0; y < height; ++y) {
    // The stride counts bytes, so it is added before the cast to pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      uint32_t a8 = p >> 24;
      // This also keeps the division by alpha below from dividing by zero.
      if (a8 == 0) continue;
      // Undoes the premultiplication: red 64 at alpha 128 becomes 64 * 255 / 128 = 127.5.
      double a = a8, un = 255.0 / a;
      double c[4] = {((p >> 16) & 0xff) * un, ((p >> 8) & 0xff) * un, (p & 0xff) * un, a};
      c[0] = clamp255(c[0] * ct.redMultiplier + ct.redOffset);
      c[1] = clamp255(c[1] * ct.greenMultiplier + ct.greenOffset);
      c[2] = clamp255(c[2] * ct.blueMultiplier + ct.blueOffset);
      c[3] = clamp255(c[3] * ct.alphaMultiplier + ct.alphaOffset);
      for (const ColorMatrix& f : filters) {
        double o[4];
        for (int i = 0; i < 4; ++i) {
          const double* m = &f.m[i * 5];
          o[i] = clamp255(m[0] * c[0] + m[1] * c[1] + m[2] * c[2] + m[3] * c[3] + m[4]);
        }
        // Copied only after all four rows, since each row reads the old channels.
        std::copy(o, o + 4, c);
      }
      // Premultiplies again by the new alpha, so the colour channels follow a changed opacity.
      double k = c[3] / 255.0;
      auto ch = [](double v) { return static_cast<uint32_t>(std::lround(v)); };
      row[x] = ch(c[3]) << 24 | ch(c[0] * k) << 16 | ch(c[1] * k) << 8 | ch(c[2] * k);
    }
  }
}

}  // namespace oz
