// Every micro-game comes with its autoplay strategy, registered beside it.
#include <gtest/gtest.h>

#include "autoplay/strategy.h"
#include "games/kit.h"

namespace oz::games {
namespace {

TEST(Strategies, EveryMicroGameHasOne) {
  auto games = kit::registeredGames();
  ASSERT_FALSE(games.empty());
  EXPECT_EQ(autoplay::strategyGames(), games);
  for (int n : games) EXPECT_TRUE(autoplay::makeStrategy(n)) << "micro-game " << n;
  EXPECT_FALSE(autoplay::makeStrategy(0));
}

}  // namespace
}  // namespace oz::games
