// The autoplay sees only what is drawn, and only a reaction time after it was drawn.
#include <gtest/gtest.h>

#include <functional>

#include "autoplay/sight.h"
#include "engine/stage.h"
#include "engine/text.h"

namespace oz::autoplay {
namespace {

ViewPtr square(const std::string& name, double x, double y, Rgba fill = Rgba::hex(0x2277cc)) {
  auto v = View::create(name);
  v->x = x;
  v->y = y;
  v->graphics.fillRect(-10, -10, 20, 20, fill);
  return v;
}

TEST(Sight, OnlyWhatIsDrawnIsSeen) {
  struct Case {
    const char* what;
    std::function<void(View& root, View& piece)> make;
    bool shown;
  };
  const Case cases[] = {
      {"a drawn piece", [](View&, View&) {}, true},
      {"hidden", [](View&, View& p) { p.visible = false; }, false},
      {"fully transparent", [](View&, View& p) { p.alpha = 0; }, false},
      {"under a hidden parent", [](View& r, View&) { r.visible = false; }, false},
      {"under a transparent parent", [](View& r, View&) { r.alpha = 0; }, false},
      {"faint but there", [](View& r, View& p) { r.alpha = 0.5, p.alpha = 0.1; }, true},
      {"off the display", [](View&, View& p) { p.removeFromParent(); }, false},
      {"an invisible touch area (shapes of no opacity)",
       [](View&, View& p) {
         p.graphics.clear();
         p.graphics.fillRect(0, 0, 960, 640, Rgba::hex(0xffffff, 0));
       },
       false},
      {"a group whose only drawn child is hidden",
       [](View&, View& p) {
         p.graphics.clear();
         auto c = square("c", 0, 0);
         c->visible = false;
         p.addChild(c);
       },
       false},
      {"a group with one drawn child",
       [](View&, View& p) {
         p.graphics.clear();
         p.addChild(square("c", 5, 5));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto stage = Stage::make();
    auto root = View::create("root");
    auto piece = square("piece", 100, 50);
    root->addChild(piece);
    stage->addChild(root);
    c.make(*root, *piece);
    EXPECT_EQ(look(piece.get()).shown, c.shown);
  }

  // What it is seen as: its place, its drawn box, its state and its text.
  auto stage = Stage::make();
  auto root = View::create("root");
  root->x = 10;
  auto piece = square("piece", 100, 50);
  piece->setTotalFrames(3);
  piece->addLabel("open", 2);
  piece->gotoAndStop("open");
  root->addChild(piece);
  auto hidden = square("hidden", 400, 50);
  hidden->visible = false;
  piece->addChild(hidden);  // leaves the box as it is
  auto text = TextField::create("t");
  text->setText("Go!");
  root->addChild(text);
  stage->addChild(root);
  Seen s = look(piece.get());
  EXPECT_EQ(s.at.x, 110);
  EXPECT_EQ(s.at.y, 50);
  EXPECT_NEAR(s.box.x, 100, 1e-9);
  EXPECT_NEAR(s.box.width, 20, 1e-9);
  EXPECT_EQ(s.frame, 2);
  EXPECT_EQ(s.label, "open");
  EXPECT_EQ(look(text.get()).text, "Go!");
  text->setText("");
  EXPECT_FALSE(look(text.get()).shown);

  // A piece is seen with the words drawn on it, not those hidden.
  auto badge = View::create("badge");
  auto number = TextField::create("num");
  number->setText("7");
  badge->addChild(number);
  auto note = TextField::create("note");
  note->setText("spent");
  badge->addChild(note);
  piece->addChild(badge);
  EXPECT_EQ(look(piece.get()).text, "7 spent");
  note->visible = false;
  EXPECT_EQ(look(piece.get()).text, "7");
}

TEST(Sight, WhatAppearsIsSeenAReactionTimeLater) {
  auto stage = Stage::make();
  auto root = View::create("root");
  auto ball = square("ball", 100, 100);
  ball->visible = false;
  root->addChild(ball);
  stage->addChild(root);

  Eyes eyes;
  const int appears = 7;
  int firstSeen = -1;
  for (int t = 0; t < 40; ++t) {
    if (t == appears) ball->visible = true;
    if (t > appears) ball->y += 10;  // falls from then on
    eyes.capture(t, root.get());
    Seen s = eyes.see("ball");
    if (s.shown && firstSeen < 0) firstSeen = t;
    // What is seen is where the ball was a reaction time ago, never where it is.
    if (s.shown) {
      EXPECT_EQ(s.at.y, 100 + 10 * std::max(0, t - kReactionTicks - appears)) << t;
    }
  }
  EXPECT_EQ(firstSeen, appears + kReactionTicks);

  // Pieces made in numbers are seen the same way, each a reaction time after it came.
  Eyes many;
  auto shoal = View::create("shoal");
  root->addChild(shoal);
  for (int t = 0; t < 20; ++t) {
    if (t == 2 || t == 6) shoal->addChild(square("fish", 10.0 * t, 300));
    many.capture(t, root.get());
    size_t expected = t >= 6 + kReactionTicks ? 2 : t >= 2 + kReactionTicks ? 1 : 0;
    auto seen = many.seeChildren("shoal");
    ASSERT_EQ(seen.size(), expected) << t;
    if (!seen.empty()) {
      EXPECT_EQ(seen[0].at.x, 20);
    }
  }

  // A view first looked at is watched from then on: seen a reaction time after the look.
  Eyes late;
  for (int t = 0; t < 12; ++t) {
    late.capture(t, root.get());
    if (t >= 3) {
      bool shown = late.see("ball").shown;
      EXPECT_EQ(shown, t >= 3 + kReactionTicks) << t;
    }
  }
}

}  // namespace
}  // namespace oz::autoplay
