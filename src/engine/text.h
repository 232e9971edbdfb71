#pragma once
// Text fields laid out with Pango, using the fonts bundled in assets/fonts/.
#include <string>

#include "engine/graphics.h"
#include "engine/view.h"

namespace oz {

enum class TextAlign { Left, Center, Right };

struct TextFormat {
  std::string font = "Comfortaa";  // family; Chinese falls back to the bundled CJK face
  double size = 24;                // pixels (stage units)
  bool bold = true;
  Rgba color = Rgba::hex(0xffffff);
  TextAlign align = TextAlign::Left;
  double outlineWidth = 0;  // 0: no outline
  Rgba outlineColor = Rgba::hex(0x1d2b53);
  double lineSpacing = 0;  // extra space between lines
  bool operator==(const TextFormat&) const = default;
};

// A box of text. The box's top-left corner is the view's origin; with `multiline` the
// text wraps at the box width and honours "\n", otherwise it is one line. The text is
// vertically placed from the top of the box.
class TextField : public View {
 public:
  TextField();
  static std::shared_ptr<TextField> create(std::string name = {});

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const TextFormat& format() const { return format_; }
  void setFormat(const TextFormat& f);
  double boxWidth() const { return boxW_; }
  double boxHeight() const { return boxH_; }
  void setBox(double w, double h);
  bool multiline() const { return multiline_; }
  void setMultiline(bool m);

  // Size of the laid-out text in stage units.
  double textWidth() const;
  double textHeight() const;

  Rect ownBounds() const override;
  bool hitOwn(Point local) const override;
  uint64_t contentVersion() const override { return View::contentVersion() + version_; }

 private:
  std::string text_;
  TextFormat format_;
  double boxW_ = 200, boxH_ = 40;
  bool multiline_ = false;
  uint64_t version_ = 0;
};
using TextFieldPtr = std::shared_ptr<TextField>;

// Makes the fonts in `dir` (assets/fonts) available to every text field. Returns false
// when no font could be added (text still renders with the system's fonts).
bool loadBundledFonts(const std::string& dir);

}  // namespace oz
