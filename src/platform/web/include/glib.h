#pragma once
// The two GLib calls the SVG reader makes (base64 of embedded pictures), for the browser
// build, which has no GLib; implemented in glib_web.cpp.
#include <cstddef>

typedef size_t gsize;
typedef unsigned char guchar;

// Decodes standard base64 (padding optional, stops at the first character outside the
// alphabet); the result is freed with g_free.
guchar* g_base64_decode(const char* text, gsize* outLen);
void g_free(void* p);
