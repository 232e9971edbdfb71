#pragma once
// The calls the game makes into our JS layer (oz.js), defined in js.cpp. Numbers only,
// strings as UTF-8 pointers, arrays as pointers into the heap.
#include <cstdint>

extern "C" {
// Canvases (0 is the page's own).
int ozjs_new_canvas(int w, int h);
void ozjs_free_canvas(int id);
void ozjs_target(int id);
int ozjs_frame_size();
void ozjs_clear(int id, double r, double g, double b, double a);
void ozjs_save();
void ozjs_restore();
void ozjs_set_transform(double a, double b, double c, double d, double e, double f);
void ozjs_composite(int op);
void ozjs_alpha(double a);  // the context's global alpha
void ozjs_begin_path();
void ozjs_path(const double* cmds, int n);
void ozjs_fill(const double* paint, double opacity, int evenOdd);
void ozjs_stroke(const double* paint, double opacity, double width, int cap, int join,
                 double miter);
void ozjs_clip(int evenOdd);
// Draws canvas `id` at pixel (dx, dy), untransformed; the filtered form through a colour
// matrix (20 doubles).
void ozjs_draw_canvas(int id, double alpha, double dx, double dy);
void ozjs_draw_canvas_filtered(int id, double alpha, double dx, double dy, const double* matrix);
// Canvas `id` at the current transform; `matrix` (20 doubles) or null.
void ozjs_draw_cached(int id, double alpha, const double* matrix);
void ozjs_draw_picture(uint32_t rasterId, uint32_t version, int w, int h, const uint8_t* pixels,
                       int stride, double alpha);
void ozjs_forget_picture(uint32_t rasterId);
// The w x h top-left pixels of a canvas (canvases may be larger than asked for).
void ozjs_read_pixels(int id, int w, int h, uint8_t* out);
void ozjs_write_pixels(int id, int w, int h, const uint8_t* in);
// Text.
void ozjs_measure(const char* text, double size, int bold, const char* family, double* out);
void ozjs_text(const char* text, double x, double y, double size, int bold, const char* family,
               double r, double g, double b, double a, double ow, double or_, double og, double ob,
               double oa);
// Hit tests on Path2D objects.
int ozjs_make_path(const double* cmds, int n);
void ozjs_free_path(int id);
int ozjs_hit(int id, double a, double b, double c, double d, double e, double f, double x, double y,
             int evenOdd, int testFill, double width, int cap, int join, double miter);
// Sound.
int ozjs_play_sound(const char* name, double volume);
void ozjs_channel_volume(int ch, double volume);
int ozjs_play_music(const char* file, int loops, double volume);
void ozjs_music_volume(double volume);
void ozjs_stop_music();
// Network and storage.
void ozjs_fetch(uint32_t id, const char* url);
char* ozjs_store_get(const char* key);  // malloc'ed, or null; the caller frees
int ozjs_store_set(const char* key, const char* value);
void ozjs_hand_cursor(int on);
void ozjs_ticks(double tick);
}
