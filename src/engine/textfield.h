#pragma once
// An editable one-line text field for the forms: focus by a press or by Tab, a blinking
// caret, typing through the stage's text input (any Unicode the fonts show), Backspace,
// Delete, the arrows, Home and End, Enter, paste (the platform sends pasted text as
// typed text), a masked look for passwords, a length limit and refused characters.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text.h"
#include "engine/view.h"

namespace oz {

class InputField : public View {
 public:
  InputField();
  ~InputField() override;
  static std::shared_ptr<InputField> create(std::string name = {});
  // Takes the place, look and box of a text field drawn in the art (its text is dropped).
  static std::shared_ptr<InputField> replace(const ViewPtr& placeholder);

  const std::string& text() const { return text_; }
  // Sets the text as typed: refused characters and those past the limit are left out.
  void setText(std::string_view t);
  // Typed text at the caret; tells `onRefused` when something was left out.
  void insert(std::string_view typed);
  // A key by name: "backspace", "delete", "left", "right", "home", "end", "tab", "enter".
  void key(std::string_view name);

  void setFormat(const TextFormat& f);
  void setBox(double w, double h);
  double boxWidth() const { return boxW_; }
  double boxHeight() const { return boxH_; }

  // Shows one dot a character.
  bool masked = false;
  // Characters at most (code points).
  size_t maxChars = 64;
  // Why a character may not be typed, or "" when it may. Control characters never go in.
  std::function<std::string(char32_t)> refusal;
  // A short message when typing left characters out ("" for control characters alone).
  std::function<void(const std::string& why)> onRefused;
  std::string limitMessage;
  std::function<void()> onEnter;
  // Tab goes to the field on stage with the next higher index (then wraps around).
  int tabIndex = 0;

  void focus();
  void blur();
  bool focused() const;
  static std::shared_ptr<InputField> focusedField();
  // The caret, in code points from the start.
  size_t caret() const { return caret_; }
  // What the field shows (dots when masked), and where the caret is drawn (local x).
  const std::string& shown() const;
  double caretX() const { return caretView_ ? caretView_->x : 0; }
  bool caretVisible() const { return caretView_ && caretView_->visible; }

  // The platform switches its text input (an on-screen keyboard, input methods) on while
  // a field has the focus.
  static void setTextInputSwitch(std::function<void(bool on)> sw);

  Rect ownBounds() const override;
  bool hitOwn(Point local) const override;

 private:
  void attach();
  void detach();
  void refresh();
  size_t length() const;

  std::string text_;
  size_t caret_ = 0;
  double boxW_ = 300, boxH_ = 40;
  TextFieldPtr display_;
  ViewPtr caretView_;
  int blink_ = 0;
};
using InputFieldPtr = std::shared_ptr<InputField>;

// UTF-8 helpers of the field, also for callers that check what was typed.
std::u32string utf8Decode(std::string_view s);
std::string utf8Encode(std::u32string_view s);

}  // namespace oz
