// The micro-game kit: parts found on the real art, the usual input guards and their
// explicit exception, and timers that are always the micro-game's own.
#include <algorithm>
#include <string>

#include "games/kit.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;

TEST_F(GameTest, EveryMicroGameFindsEveryPartItUsesOnItsRealArt) {
  auto games = kit::registeredGames();
  ASSERT_FALSE(games.empty());
  EXPECT_TRUE(std::is_sorted(games.begin(), games.end()));
  for (int n : games) {
    SCOPED_TRACE("game" + std::to_string(n));
    size_t before = kit::missingParts().size();
    auto g = make<host::MicroGame>(n, {});
    ASSERT_TRUE(g);
    tick();
    ASSERT_EQ(kit::missingParts().size(), before) << kit::missingParts().back();
    g->removeFromParent();
  }
}

// A probe over micro-game 1's art: its touch area covers the stage.
class Probe : public kit::Game<1> {
 public:
  Part zone{this, "zone"};
  Part nowhere{this, "no.such.part"};
  int guarded = 0, always = 0, fired = 0;
  std::shared_ptr<Timer> every100;

 protected:
  void setup() override {
    onPress(zone, &Probe::press);
    onPress(zone, &Probe::pressAlways, Guard::Always);
    every100 = timer(100, &Probe::tickTimer);
  }
  void press() { ++guarded; }
  void pressAlways(Event& e) {
    if (e.type == EventType::MouseDown) ++always;
  }
  void tickTimer() { ++fired; }
};

class KitTest : public GameTest {
 protected:
  std::shared_ptr<Probe> probe() {
    host->GameTyp = 1;
    auto g = std::make_shared<Probe>();
    g->init();
    host->addChild(g);
    return g;
  }
  void press() {
    input(InputEvent::Down, 480, 300);
    input(InputEvent::Up, 480, 300);
    tick();
  }
};

TEST_F(KitTest, InputRulesWaitForPlayAndStandStillWhilePausedUnlessToldOtherwise) {
  auto g = probe();
  // Before play, once the instruction panel is out of the way.
  for (int i = 0; i < 60 && g->find("gametext")->visible; ++i) tick();
  ASSERT_FALSE(g->game_play);
  press();
  EXPECT_EQ(g->guarded, 0);
  EXPECT_EQ(g->always, 1);
  waitForPlay(*g);
  press();
  EXPECT_EQ(g->guarded, 1);
  EXPECT_EQ(g->always, 2);
  host->Game.paused = true;
  press();
  EXPECT_EQ(g->guarded, 1);
  EXPECT_EQ(g->always, 3);
  host->Game.paused = false;
  g->finish(true);
  press();  // after finish
  EXPECT_EQ(g->guarded, 1);
  EXPECT_EQ(g->always, 4);
}

TEST_F(KitTest, TimersStandStillWhilePausedAndStopWhenTheMicroGameLeavesEvenIfHeld) {
  auto g = probe();
  tick(30);
  int fired = g->fired;
  EXPECT_GE(fired, 9);
  host->Game.paused = true;
  tick(30);
  EXPECT_EQ(g->fired, fired);
  host->Game.paused = false;
  tick(30);  // one second
  EXPECT_EQ(g->fired, fired + 10);
  g->removeFromParent();  // still held here
  tick(30);
  EXPECT_EQ(g->fired, fired + 10);
  EXPECT_FALSE(g->every100->running());
}

TEST_F(KitTest, AMissingPartIsReportedOnceAndStandsInSoRulesNeedNoCheck) {
  const std::string entry = "game1: part \"no.such.part\"";
  auto count = [&] { return std::count(kit::missingParts().begin(), kit::missingParts().end(), entry); };
  auto g = probe();
  EXPECT_FALSE(g->nowhere.found());
  EXPECT_TRUE(g->zone.found());
  g->nowhere->x = 12;  // harmless
  EXPECT_EQ(count(), 1);
  auto again = probe();
  EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace oz::games
