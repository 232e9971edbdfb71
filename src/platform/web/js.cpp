// The EM_JS stubs of js.h: each forwards to the OZ object of oz.js.
#include "platform/web/js.h"

#include <emscripten.h>

// The bodies are JavaScript: the C++ formatter would break them.
// clang-format off

EM_JS(int, ozjs_new_canvas, (int w, int h), { return OZ.newCanvas(w, h); });
EM_JS(void, ozjs_free_canvas, (int id), { OZ.freeCanvas(id); });
// Stubs that take no canvas id draw through OZ.c, the current context, so the right target must be
// set before them.
EM_JS(void, ozjs_target, (int id), { OZ.target(id); });
EM_JS(int, ozjs_frame_size, (), { return OZ.frameSize(); });
EM_JS(void, ozjs_clear, (int id, double r, double g, double b, double a),
      { OZ.clear(id, r, g, b, a); });
// The context's stack holds transform, clip, alpha, composite mode and filter, but not the current
// path. Each save needs its restore.
EM_JS(void, ozjs_save, (), { OZ.c.save(); });
EM_JS(void, ozjs_restore, (), { OZ.c.restore(); });
// Replaces the current transform rather than multiplying into it, so callers pass the full matrix.
EM_JS(void, ozjs_set_transform, (double a, double b, double c, double d, double e, double f),
      { OZ.c.setTransform(a, b, c, d, e, f); });
// op is an index into this list, so the numbers callers pass must keep its order. 'destination-in'
// keeps what is already drawn only where the new picture is opaque, which is how a mask cuts a
// layer.
EM_JS(void, ozjs_composite, (int op), {
  OZ.c.globalCompositeOperation = ['source-over', 'destination-in', 'destination-out'][op];
});
EM_JS(void, ozjs_alpha, (double a), { OZ.c.globalAlpha = a; });
EM_JS(void, ozjs_begin_path, (), { OZ.c.beginPath(); });
// A pointer arrives as a byte address, and HEAPF64 is indexed in doubles, hence the shift by 3:
// address 4096 is index 512. The array must be aligned to 8 bytes.
EM_JS(void, ozjs_path, (const double* cmds, int n), { OZ.replay(OZ.c, HEAPF64, cmds >> 3, n); });
EM_JS(void, ozjs_fill, (const double* paint, double opacity, int evenOdd),
      { OZ.fill(paint, 0, opacity, evenOdd); });
EM_JS(void, ozjs_stroke,
      (const double* paint, double opacity, double width, int cap, int join, double miter),
      { OZ.stroke(paint, opacity, width, cap, join, miter); });
// A clip can only shrink the current one; to widen it again, go back to an earlier save with a
// restore.
EM_JS(void, ozjs_clip, (int evenOdd), { OZ.c.clip(evenOdd ? 'evenodd' : 'nonzero'); });
// Copies pixel for pixel: the identity transform makes dx and dy target pixels, whatever transform
// is current. Clip and composite mode stay in force, and alpha multiplies the one already set, so
// 0.5 on 0.5 draws at 0.25.
EM_JS(void, ozjs_draw_canvas, (int id, double alpha, double dx, double dy), {
  const ctx = OZ.c;
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha *= alpha;
  ctx.drawImage(OZ.canvases[id].canvas, dx, dy);
  ctx.restore();
});
// As ozjs_draw_canvas, with the colours passed through 20 doubles. The filter is set inside the
// save, so the restore removes it before the next drawing.
EM_JS(void, ozjs_draw_canvas_filtered,
      (int id, double alpha, double dx, double dy, const double* matrix), {
        const ctx = OZ.c;
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha *= alpha;
        ctx.filter = OZ.colourFilter(HEAPF64.subarray(matrix >> 3, (matrix >> 3) + 20));
        ctx.drawImage(OZ.canvases[id].canvas, dx, dy);
        ctx.restore();
      });
// Unlike ozjs_draw_canvas, this keeps the current transform, which is what places and scales the
// picture.
EM_JS(void, ozjs_draw_cached, (int id, double alpha, const double* matrix), {
  const ctx = OZ.c;
  const old = ctx.globalAlpha;
  ctx.globalAlpha = old * alpha;
  if (matrix) {
    // Alpha is already multiplied when this save is taken, so the restore brings back the
    // multiplied value; the last line of the body is what returns it to the old one.
    ctx.save();
    ctx.filter = OZ.colourFilter(HEAPF64.subarray(matrix >> 3, (matrix >> 3) + 20));
  }
  ctx.drawImage(OZ.canvases[id].canvas, 0, 0);
  if (matrix) ctx.restore();
  ctx.globalAlpha = old;
});
// Draws at the origin of the current transform in the picture's own pixels. The alpha is put back
// by hand, so nothing else of the context's state is touched.
EM_JS(void, ozjs_draw_picture,
      (uint32_t rasterId, uint32_t version, int w, int h, const uint8_t* pixels, int stride,
       double alpha),
      {
        const cv = OZ.picture(rasterId, version, w, h, pixels, stride);
        const ctx = OZ.c;
        const old = ctx.globalAlpha;
        ctx.globalAlpha = old * alpha;
        ctx.drawImage(cv, 0, 0);
        ctx.globalAlpha = old;
      });
EM_JS(void, ozjs_forget_picture, (uint32_t rasterId), { OZ.forgetPicture(rasterId); });
EM_JS(void, ozjs_read_pixels, (int id, int w, int h, uint8_t* out), { OZ.readPixels(id, w, h, out); });
EM_JS(void, ozjs_write_pixels, (int id, int w, int h, const uint8_t* src),
      { OZ.writePixels(id, w, h, src); });

EM_JS(void, ozjs_measure, (const char* text, double size, int bold, const char* family, double* out),
      { OZ.measure(UTF8ToString(text), size, bold, UTF8ToString(family), out); });
// The underscore in or_ is needed because "or" is an operator word in C++ and cannot name a
// parameter.
EM_JS(void, ozjs_text,
      (const char* text, double x, double y, double size, int bold, const char* family, double r,
       double g, double b, double a, double ow, double or_, double og, double ob, double oa),
      {
        OZ.text(UTF8ToString(text), x, y, size, bold, UTF8ToString(family), r, g, b, a, ow, or_,
                og, ob, oa);
      });

EM_JS(int, ozjs_make_path, (const double* cmds, int n), { return OZ.makePath(cmds, n); });
EM_JS(void, ozjs_free_path, (int id), { OZ.freePath(id); });
// a to f are in the order of setTransform: the four matrix terms, then the translation.
EM_JS(int, ozjs_hit,
      (int id, double a, double b, double c, double d, double e, double f, double x, double y,
       int evenOdd, int testFill, double width, int cap, int join, double miter),
      { return OZ.hit(id, a, b, c, d, e, f, x, y, evenOdd, testFill, width, cap, join, miter); });

EM_JS(int, ozjs_play_sound, (const char* name, double volume),
      { return OZ.playSound(UTF8ToString(name), volume); });
EM_JS(void, ozjs_channel_volume, (int ch, double volume), { OZ.channelVolume(ch, volume); });
EM_JS(int, ozjs_play_music, (const char* file, int loops, double volume),
      { return OZ.playMusic(UTF8ToString(file), loops, volume); });
EM_JS(void, ozjs_music_volume, (double volume), { OZ.musicVolume(volume); });
EM_JS(void, ozjs_stop_music, (), { OZ.stopMusic(); });

EM_JS(void, ozjs_fetch, (uint32_t id, const char* url), { OZ.fetch(id, UTF8ToString(url)); });
// The result is malloc'ed for the caller, who must free it. 0 means there is no such key, while a
// stored empty string gives a one-byte buffer. The size is counted in UTF-8 bytes plus the NUL:
// "é" has length 1 in JavaScript but needs 3 bytes.
EM_JS(char*, ozjs_store_get, (const char* key), {
  const v = OZ.storeGet(UTF8ToString(key));
  if (v === null) return 0;
  const n = lengthBytesUTF8(v) + 1;
  const p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
EM_JS(int, ozjs_store_set, (const char* key, const char* value),
      { return OZ.storeSet(UTF8ToString(key), UTF8ToString(value)); });
// The cursor belongs to the element of canvas 0, whichever canvas is being drawn on.
EM_JS(void, ozjs_hand_cursor, (int on),
      { OZ.canvases[0].canvas.style.cursor = on ? 'pointer' : 'default'; });
EM_JS(void, ozjs_ticks, (double tick), { OZ.tick = tick; });
// clang-format on
