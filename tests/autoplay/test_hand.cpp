// The finger keeps to a person's limits whatever it is asked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoplay/hand.h"

namespace oz::autoplay {
namespace {

struct Tick {
  int64_t tick;
  std::vector<InputEvent> events;
};

// Asks `ask` before every tick for `ticks` ticks and keeps what the hand did.
template <class Ask>
std::vector<Tick> drive(Hand& hand, int ticks, Ask ask) {
  std::vector<Tick> out;
  for (int64_t t = 0; t < ticks; ++t) {
    ask(hand, t);
    Tick k{t, {}};
    hand.step(t, k.events);
    out.push_back(std::move(k));
  }
  return out;
}

std::vector<int64_t> ticksOf(const std::vector<Tick>& ticks, InputEvent::Kind kind) {
  std::vector<int64_t> out;
  for (auto& k : ticks)
    for (auto& e : k.events)
      if (e.kind == kind) out.push_back(k.tick);
  return out;
}

// Presses in the busiest second.
int busiestSecond(const std::vector<int64_t>& downs) {
  int most = 0;
  for (size_t i = 0; i < downs.size(); ++i) {
    int n = 0;
    for (size_t j = i; j < downs.size() && downs[j] < downs[i] + kTicksPerSecond; ++j) ++n;
    most = std::max(most, n);
  }
  return most;
}

TEST(Hand, AskingForMorePressesIsSlowedNotObeyed) {
  struct Case {
    const char* what;
    void (*ask)(Hand&, int64_t);
  };
  const Case cases[] = {
      {"a tap every tick",
       [](Hand& h, int64_t) {
         h.tap({480, 320});
       }},
      {"a tap only while none is waiting",
       [](Hand& h, int64_t) {
         if (!h.tapPending()) h.tap({480, 320});
       }},
      {"a hold that is let go every other tick",
       [](Hand& h, int64_t t) {
         if (t % 2)
           h.rest();
         else
           h.hold({480, 320});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hand hand;
    auto ticks = drive(hand, 10 * kTicksPerSecond, c.ask);
    auto downs = ticksOf(ticks, InputEvent::Down);
    auto ups = ticksOf(ticks, InputEvent::Up);
    EXPECT_LE(busiestSecond(downs), 8);
    // Slowed to the limit, not stopped: 7 to 8 a second over the ten seconds.
    EXPECT_GE(downs.size(), 70u);
    // Every press is let go, a tick or more later, and never pressed again in the tick
    // it was let go.
    ASSERT_GE(ups.size() + 1, downs.size());
    for (size_t i = 0; i < ups.size(); ++i) {
      EXPECT_GT(ups[i], downs[i]);
      if (i + 1 < downs.size()) {
        EXPECT_GT(downs[i + 1], ups[i]);
      }
    }
  }
}

TEST(Hand, ATapPressesForItsHoldThenLetsGoByItself) {
  Hand hand;
  hand.tap({480, 320});  // where the finger starts: no travel
  auto ticks = drive(hand, 10, [](Hand&, int64_t) {});
  EXPECT_EQ(ticksOf(ticks, InputEvent::Down), (std::vector<int64_t>{0}));
  EXPECT_EQ(ticksOf(ticks, InputEvent::Up), (std::vector<int64_t>{hand.limits().holdTicks}));
  EXPECT_FALSE(hand.down());
  EXPECT_EQ(hand.presses(), 1);  // one tap per ask
}

TEST(Hand, ThePointerNeverMovesFasterThanAPersonsHand) {
  const double reach = 2500.0 / kTicksPerSecond;
  struct Case {
    const char* what;
    void (*ask)(Hand&, int64_t);
  };
  const Case cases[] = {
      {"moving across",
       [](Hand& h, int64_t) {
         h.moveTo({0, 0});
       }},
      {"tapping far corners in turn",
       [](Hand& h, int64_t t) {
         h.tap(t % 20 < 10 ? Point{0, 640} : Point{960, 0});
       }},
      {"dragging while held",
       [](Hand& h, int64_t t) {
         h.hold(t < 30 ? Point{480, 320} : Point{960, 640});
       }},
      {"asking for a point off the stage",
       [](Hand& h, int64_t) {
         h.moveTo({-5000, 9000});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hand hand;
    Point at = hand.at();
    auto ticks = drive(hand, 90, c.ask);
    for (auto& k : ticks) {
      for (auto& e : k.events) {
        double d = std::hypot(e.x - at.x, e.y - at.y);
        if (e.kind == InputEvent::Move) {
          EXPECT_LE(d, reach) << "tick " << k.tick;
          EXPECT_GT(d, 0) << "a move that goes nowhere, tick " << k.tick;
        } else {
          EXPECT_EQ(d, 0) << "a press or a release away from the pointer, tick " << k.tick;
        }
        // On the stage, on the grid the recording keeps.
        EXPECT_TRUE(e.x >= 0 && e.x <= kStageWidth && e.y >= 0 && e.y <= kStageHeight);
        EXPECT_EQ(std::round(e.x * 100) / 100, e.x);
        at = {e.x, e.y};
      }
    }
  }
  // From the middle to a corner takes as long as the distance needs.
  Hand hand;
  auto ticks = drive(hand, 30, [](Hand& h, int64_t) { h.moveTo({960, 640}); });
  auto moves = ticksOf(ticks, InputEvent::Move);
  EXPECT_EQ(moves.size(), static_cast<size_t>(std::ceil(std::hypot(480, 320) / reach)));
}

TEST(Hand, AHeldFingerLetsGoBeforeItTapsElsewhere) {
  Hand hand;
  auto ticks = drive(hand, 40, [](Hand& h, int64_t t) {
    if (t < 10)
      h.hold({480, 320});
    else
      h.tap({560, 320});
  });
  auto downs = ticksOf(ticks, InputEvent::Down);
  auto ups = ticksOf(ticks, InputEvent::Up);
  ASSERT_EQ(downs.size(), ups.size());
  ASSERT_GE(downs.size(), 2u);
  EXPECT_EQ(ups[0], 10);        // let go as soon as the tap is asked
  EXPECT_GT(downs[1], ups[0]);  // then travels and taps
  EXPECT_FALSE(hand.down());
}

}  // namespace
}  // namespace oz::autoplay
