// The two micro-games of the host's tests, registered once for every test of this
// folder: they have no rules of their own, and the tests end their play themselves.
#include "host/microgame.h"

namespace oz::test {
namespace {

// A win is worth 100 points.
struct Game50 : host::MicroGame {
  Game50() : MicroGame(50) {}
  void setup() override {}
  void onWinState() override { _Stage->level_score = 100; }
};
host::GameClass<Game50> reg50(50);

// A second one, so that a series has more than one micro-game; a win is worth 10.
struct Game49 : host::MicroGame {
  Game49() : MicroGame(49) {}
  void setup() override {}
  void onWinState() override { _Stage->level_score = 10; }
};
host::GameClass<Game49> reg49(49);

}  // namespace
}  // namespace oz::test
