#pragma once
// Pango's colour names for the browser build's SVG reader (no Pango there); the table in
// glib_web.cpp was read from Pango itself, so names map to the same colours.
#include <cstdint>

struct PangoColor {
  uint16_t red, green, blue;
};

// A CSS colour name (any letter case); false for other names.
bool pango_color_parse(PangoColor* color, const char* text);
