/*
 * Keeps a one-line editable text as UTF-8 and shows it through two child views, one for the text
 * and one for the caret. Each edit decodes the text to code points, changes it at the caret,
 * encodes it again and calls refresh(), which picks the stretch that fits the box. At most one
 * field has the focus, held in a file-wide weak pointer, and the stage listeners pass keys and
 * typed text to that field. Fields have to come from create() or replace(), since the children and
 * event handlers are added there and focusing needs a shared owner.
 */
#include "engine/textfield.h"

#include <algorithm>
#include <vector>

#include "engine/stage.h"

namespace oz {

namespace {

// Weak, so the focus doesn't keep a removed field alive.
std::weak_ptr<InputField> g_focus;
// Called with true when the focus goes from no field to one, and with false on blur(); a move
// between fields doesn't call it.
std::function<void(bool)> g_textInput;
// Fields on the display, for Tab.
std::vector<std::weak_ptr<InputField>>& onStageFields() {
  static std::vector<std::weak_ptr<InputField>> fields;
  return fields;
}

// Half a blink period: the caret shows for ticks 0 to 14, hides for 15 to 29, and so on.
constexpr int kBlinkTicks = 15;
constexpr const char* kDot = "\u2022";

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Measures with a separate field of the same format, so `like` keeps its own text.
double widthOf(const TextField& like, const std::string& s) {
  if (s.empty()) return 0;
  auto probe = TextField::create();
  probe->setFormat(like.format());
  probe->setBox(like.boxWidth(), like.boxHeight());
  probe->setText(s);
  return probe->textWidth();
}

}  // namespace

std::u32string utf8Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte matches nothing and gets 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (c & 0x3F);
    }
    // Smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes to
    // 0, below 0x80. Surrogates and values past 0x10FFFF are refused too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);  // a broken byte stands for one replacement character
      // Moving on by one byte lets decoding resume at the next valid lead byte; a cut-off E4 B8
      // gives two replacement characters.
      i += 1;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string utf8Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

InputField::InputField() {
  display_ = TextField::create("shown");
  display_->mouseEnabled = false;
  display_->setBox(boxW_, boxH_);
  caretView_ = View::create("caret");
  caretView_->mouseEnabled = false;
  caretView_->visible = false;
  mouseChildren = false;
  useHandCursor = true;
}

InputField::~InputField() = default;

std::shared_ptr<InputField> InputField::create(std::string name) {
  auto f = std::make_shared<InputField>();
  f->name = std::move(name);
  f->addChild(f->display_);
  f->addChild(f->caretView_);
  // The handlers are stored in the field itself, so a shared pointer in them would keep it alive
  // forever.
  std::weak_ptr<InputField> weak = f;
  f->addListener(EventType::AddedToStage, "inputfield.attach", [weak](Event& e) {
    auto s = weak.lock();
    if (s && e.target == s.get()) s->attach();
  });
  f->addListener(EventType::RemovedFromStage, "inputfield.detach", [weak](Event& e) {
    auto s = weak.lock();
    if (s && e.target == s.get()) s->detach();
  });
  f->addListener(EventType::MouseDown, "inputfield.press", [weak](Event&) {
    if (auto s = weak.lock()) {
      s->caret_ = s->length();
      s->focus();
    }
  });
  f->addTickHandler("inputfield.blink", [weak] {
    auto s = weak.lock();
    if (!s) return;
    ++s->blink_;
    s->caretView_->visible = s->focused() && (s->blink_ / kBlinkTicks) % 2 == 0;
  });
  f->setFormat(TextFormat{});
  return f;
}

// Takes over the placeholder's name, position, scale, rotation and place among its siblings, but
// not its text. Format and box are copied only from a TextField; a null placeholder gives a plain
// new field.
std::shared_ptr<InputField> InputField::replace(const ViewPtr& placeholder) {
  auto f = create(placeholder ? placeholder->name : std::string());
  if (!placeholder) return f;
  f->x = placeholder->x, f->y = placeholder->y;
  f->scaleX = placeholder->scaleX, f->scaleY = placeholder->scaleY;
  f->rotation = placeholder->rotation;
  if (auto* t = dynamic_cast<TextField*>(placeholder.get())) {
    TextFormat fmt = t->format();
    fmt.align = TextAlign::Left;  // typing runs from the left edge
    f->setFormat(fmt);
    f->setBox(t->boxWidth(), t->boxHeight());
  }
  if (View* parent = placeholder->parent()) {
    size_t at = 0;
    while (at < parent->numChildren() && parent->childAt(at) != placeholder) ++at;
    parent->removeChild(placeholder.get());
    parent->addChildAt(f, at);
  }
  return f;
}

void InputField::attach() {
  auto self = std::static_pointer_cast<InputField>(shared_from_this());
  auto& fields = onStageFields();
  std::erase_if(fields, [](const auto& w) { return w.expired(); });
  fields.push_back(self);
  // One listener a stage, under one key, for whichever field has the focus: a key that
  // moves the focus is not seen again by the field it moved to.
  Stage* stage = Stage::current();
  if (!stage) return;
  stage->addListener(EventType::Key, "inputfield", [](Event& e) {
    if (auto f = focusedField(); f && f->onStage()) f->key(e.text);
  });
  stage->addListener(EventType::TextInput, "inputfield", [](Event& e) {
    if (auto f = focusedField(); f && f->onStage()) f->insert(e.text);
  });
}

void InputField::detach() {
  auto& fields = onStageFields();
  std::erase_if(fields, [this](const auto& w) {
    auto s = w.lock();
    return !s || s.get() == this;
  });
  // Leaving the stage gives up the focus, which also turns text input off.
  if (focused()) blur();
}

// Counts code points, not bytes, the same unit as caret_ and maxChars.
size_t InputField::length() const {
  return utf8Decode(text_).size();
}

// Goes through insert(), so refusal and maxChars apply here too, but with onRefused muted. The
// caret ends after the last accepted character.
void InputField::setText(std::string_view t) {
  text_.clear();
  caret_ = 0;
  auto keep = onRefused;
  onRefused = nullptr;
  insert(t);
  onRefused = std::move(keep);
  refresh();
}

// Characters are judged one by one, so a refused one doesn't stop the rest. With maxChars 5,
// "abcd" and the caret at 2, typing "xy" gives "abxcd" and drops the y.
void InputField::insert(std::string_view typed) {
  std::u32string cps = utf8Decode(text_);
  caret_ = std::min(caret_, cps.size());
  std::string why;
  bool tooLong = false;
  for (char32_t c : utf8Decode(typed)) {
    std::string refused = refusal ? refusal(c) : std::string();
    if (!refused.empty()) {
      why = refused;
      continue;
    }
    if (isControl(c)) continue;
    if (cps.size() >= maxChars) {
      tooLong = true;
      continue;
    }
    cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(caret_), c);
    ++caret_;
  }
  text_ = utf8Encode(cps);
  blink_ = 0;
  refresh();
  // A refusal's reason wins over the limit message, and the last refusal wins over earlier ones.
  if (why.empty() && tooLong) why = limitMessage;
  if (!why.empty() && onRefused) onRefused(why);
}

void InputField::key(std::string_view k) {
  std::u32string cps = utf8Decode(text_);
  caret_ = std::min(caret_, cps.size());
  if (k == "backspace") {
    if (caret_ > 0) cps.erase(--caret_, 1);
  } else if (k == "delete") {
    if (caret_ < cps.size()) cps.erase(caret_, 1);
  } else if (k == "left") {
    if (caret_ > 0) --caret_;
  } else if (k == "right") {
    if (caret_ < cps.size()) ++caret_;
  } else if (k == "home") {
    caret_ = 0;
  } else if (k == "end") {
    caret_ = cps.size();
  } else if (k == "enter") {
    if (onEnter) onEnter();
    // Returns before text_ is written back from cps, which would undo a change onEnter made to the
    // text.
    return;
  } else if (k == "tab") {
    // Picks the smallest tabIndex above this one, else wraps to the smallest of the others: among
    // 1, 2 and 5, Tab from 5 goes to 1.
    std::shared_ptr<InputField> next, first;
    for (auto& w : onStageFields()) {
      auto f = w.lock();
      if (!f || f.get() == this || !f->visible) continue;
      if (f->tabIndex > tabIndex && (!next || f->tabIndex < next->tabIndex)) next = f;
      if (!first || f->tabIndex < first->tabIndex) first = f;
    }
    if (!next) next = first;
    if (next && next->tabIndex != tabIndex) {
      next->caret_ = next->length();
      next->focus();
    }
    return;
  } else {
    return;
  }
  text_ = utf8Encode(cps);
  blink_ = 0;
  refresh();
}

void InputField::setFormat(const TextFormat& f) {
  display_->setFormat(f);
  refresh();
}

void InputField::setBox(double w, double h) {
  boxW_ = w, boxH_ = h;
  display_->setBox(w, h);
  refresh();
}

void InputField::focus() {
  auto self = std::static_pointer_cast<InputField>(shared_from_this());
  auto old = g_focus.lock();
  if (old == self) return;
  g_focus = self;
  // The focus has already moved, so this redraw hides the old field's caret.
  if (old) old->refresh();
  blink_ = 0;
  refresh();
  if (g_textInput && !old) g_textInput(true);
}

void InputField::blur() {
  if (!focused()) return;
  g_focus.reset();
  refresh();
  if (g_textInput) g_textInput(false);
}

bool InputField::focused() const {
  auto f = g_focus.lock();
  return f && f.get() == this;
}

std::shared_ptr<InputField> InputField::focusedField() {
  return g_focus.lock();
}

// What is visible: dots when masked, and only a part when the text is too long for the box.
const std::string& InputField::shown() const {
  return display_->text();
}

void InputField::setTextInputSwitch(std::function<void(bool)> sw) {
  g_textInput = std::move(sw);
}

// Lays out what shows: the whole text when it fits, else the stretch around the caret.
void InputField::refresh() {
  std::u32string cps = utf8Decode(text_);
  caret_ = std::min(caret_, cps.size());
  // Masking gives one dot per code point, so caret_ indexes both strings alike.
  std::u32string look = cps;
  if (masked) {
    std::string dots;
    for (size_t i = 0; i < cps.size(); ++i) dots += kDot;
    look = utf8Decode(dots);
  }
  double room = std::max(1.0, boxW_ - 4);
  size_t start = 0;
  // Drops characters from the left until the caret fits, then from the right until the rest does.
  // With room for 10 equally wide characters, 25 in the text and the caret at 18, it shows 8 to
  // 18.
  while (start < caret_ &&
         widthOf(*display_, utf8Encode(look.substr(start, caret_ - start))) > room)
    ++start;
  size_t end = look.size();
  while (end > caret_ && widthOf(*display_, utf8Encode(look.substr(start, end - start))) > room)
    --end;
  display_->setText(utf8Encode(look.substr(start, end - start)));
  double cx = widthOf(*display_, utf8Encode(look.substr(start, caret_ - start)));
  double size = display_->format().size;
  caretView_->graphics.clear();
  Shape bar;
  bar.path.rect(0, 0, std::max(2.0, size * 0.09), size * 1.15);
  bar.fill = Paint::solid(display_->format().color);
  caretView_->graphics.add(bar);
  caretView_->x = cx + 1;
  // Centres the bar in the box: at size 24 it is 27.6 high, so a box 40 high puts it at 6.2.
  caretView_->y = std::max(0.0, (boxH_ - size * 1.15) / 2);
  caretView_->visible = focused() && (blink_ / kBlinkTicks) % 2 == 0;
}

Rect InputField::ownBounds() const {
  return Rect{0, 0, boxW_, boxH_};
}

bool InputField::hitOwn(Point local) const {
  return Rect{0, 0, boxW_, boxH_}.contains(local);
}

}  // namespace oz
