// The forms' text fields, driven through the stage's input queue.
#include <gtest/gtest.h>

#include "engine/stage.h"
#include "engine/textfield.h"

using namespace oz;

namespace {

struct Form {
  std::shared_ptr<Stage> stage = Stage::make();
  InputFieldPtr name = InputField::create("name");
  InputFieldPtr password = InputField::create("password");
  std::vector<std::string> refused;
  int enters = 0;

  Form() {
    name->tabIndex = 1;
    password->tabIndex = 2;
    password->masked = true;
    password->y = 100;
    for (auto& f : {name, password}) {
      f->setBox(300, 40);
      f->onRefused = [this](const std::string& why) { refused.push_back(why); };
      f->onEnter = [this] { ++enters; };
      stage->addChild(f);
    }
    stage->runTick();
  }
  void key(const char* k) { stage->postInput({InputEvent::Key, 0, 0, k}); }
  void type(const std::string& t) { stage->postInput({InputEvent::Text, 0, 0, t}); }
  void press(const InputFieldPtr& f) {
    stage->postInput({InputEvent::Down, f->x + 10, f->y + 10});
    stage->postInput({InputEvent::Up, f->x + 10, f->y + 10});
  }
  void tick() { stage->runTick(); }
};

}  // namespace

TEST(InputField, EditsAtTheCaretWithTheKeysOfAOneLineField) {
  struct Case {
    std::vector<std::string> keys;  // "=TEXT" types TEXT
    const char* text;
    size_t caret;
  } cases[] = {
      {{"=abc"}, "abc", 3},
      {{"=abc", "backspace"}, "ab", 2},
      {{"=abc", "left", "left", "backspace"}, "bc", 0},
      {{"=abc", "home", "delete"}, "bc", 0},
      {{"=abc", "left", "=X"}, "abXc", 3},
      {{"=abc", "home", "right", "end", "=!"}, "abc!", 4},
      {{"backspace", "delete", "left"}, "", 0},
      // Characters, not bytes: one Backspace takes a whole Chinese or emoji character.
      {{"=海豚🐬", "backspace"}, "海豚", 2},
      {{"=é", "left", "=e"}, "eé", 1},
  };
  for (auto& c : cases) {
    Form f;
    f.press(f.name);
    f.tick();
    for (auto& k : c.keys) {
      if (k[0] == '=')
        f.type(k.substr(1));
      else
        f.key(k.c_str());
    }
    f.tick();
    EXPECT_EQ(f.name->text(), c.text) << c.keys.size();
    EXPECT_EQ(f.name->caret(), c.caret) << c.text;
    EXPECT_EQ(f.password->text(), "");
  }
}

TEST(InputField, TabGoesThroughTheFieldsInTheirOrderAndEnterConfirms) {
  Form f;
  f.press(f.password);
  f.tick();
  EXPECT_TRUE(f.password->focused());
  // Tab moves on once per press, and wraps round from the last field.
  f.key("tab");
  f.tick();
  EXPECT_TRUE(f.name->focused());
  f.key("tab");
  f.type("pw");
  f.tick();
  EXPECT_TRUE(f.password->focused());
  EXPECT_EQ(f.password->text(), "pw");
  f.key("enter");
  f.tick();
  EXPECT_EQ(f.enters, 1);
  // Without a field in focus, typing and Enter go nowhere.
  f.password->blur();
  f.type("zz");
  f.key("enter");
  f.tick();
  EXPECT_EQ(f.password->text(), "pw");
  EXPECT_EQ(f.enters, 1);
}

TEST(InputField, RefusesCharactersAndLengthWithAMessageAndKeepsTheRest) {
  Form f;
  f.name->maxChars = 5;
  f.name->limitMessage = "too long";
  f.name->refusal = [](char32_t c) { return c == '-' ? std::string("no dash") : std::string(); };
  f.name->focus();
  // A paste with a line break and a tab: the control characters go silently.
  f.type("a-b\n\tc");
  f.tick();
  EXPECT_EQ(f.name->text(), "abc");
  ASSERT_EQ(f.refused.size(), 1u);
  EXPECT_EQ(f.refused[0], "no dash");
  f.type("defg");
  f.tick();
  EXPECT_EQ(f.name->text(), "abcde");
  ASSERT_EQ(f.refused.size(), 2u);
  EXPECT_EQ(f.refused[1], "too long");
}

TEST(InputField, AMaskedFieldShowsDotsAndTheCaretFollowsTheText) {
  Form f;
  f.password->focus();
  f.type("s3cret");
  f.tick();
  EXPECT_EQ(f.password->text(), "s3cret");
  EXPECT_EQ(f.password->shown(), "\u2022\u2022\u2022\u2022\u2022\u2022");
  double atEnd = f.password->caretX();
  f.key("home");
  f.tick();
  EXPECT_LT(f.password->caretX(), atEnd);
  // A text longer than the box shows the stretch around the caret, never more than fits.
  f.name->focus();
  f.type(std::string(60, 'W'));
  f.tick();
  EXPECT_LT(f.name->shown().size(), 60u);
  EXPECT_LE(f.name->caretX(), f.name->boxWidth());
}

TEST(InputField, AFieldTakenOffTheStageLetsGoOfTheFocus) {
  Form f;
  f.name->focus();
  f.name->removeFromParent();
  EXPECT_FALSE(InputField::focusedField());
  f.type("x");
  f.tick();
  EXPECT_EQ(f.name->text(), "");
}
