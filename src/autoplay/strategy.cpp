/*
 * Maps micro-game numbers to strategy factories, filled by `addStrategy` and read by the two
 * lookups.
 */
#include "autoplay/strategy.h"

#include <algorithm>
#include <map>

namespace oz::autoplay {

namespace {
// Built on first use, because registrations run from static objects in other source files, whose
// order of construction is not fixed.
std::map<int, std::function<std::unique_ptr<Strategy>()>>& registry() {
  static std::map<int, std::function<std::unique_ptr<Strategy>()>> map;
  return map;
}
}  // namespace

std::unique_ptr<Strategy> makeStrategy(int game) {
  auto it = registry().find(game);
  return it == registry().end() ? nullptr : it->second();
}

std::vector<int> strategyGames() {
  std::vector<int> out;
  for (auto& [n, make] : registry()) out.push_back(n);
  return out;
}

namespace detail {
void addStrategy(int game, std::function<std::unique_ptr<Strategy>()> make) {
  registry()[game] = std::move(make);
}
}  // namespace detail

}  // namespace oz::autoplay
