/*
 * Ties the parts a micro-game declares to the views of its scene, and keeps two program-wide
 * lists: registered games and artwork not found. Each part enrols with its game when constructed;
 * bindScene later looks them all up by path. A failed lookup is noted once and answered with an
 * empty view.
 */
#include "games/kit.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/fault.h"
#include "engine/library.h"
#include "engine/stage.h"

namespace oz::games::kit {

namespace {

std::vector<std::string>& missing() {
  static std::vector<std::string> list;
  return list;
}

// A function-local static, because Register objects in other files may add to it before this
// file's globals are initialised.
std::vector<int>& games() {
  static std::vector<int> list;
  return list;
}

// Once per micro-game and name: loud in debug builds, where art and code are made.
void reportMissing(int game, const std::string& what) {
  std::string entry = "game" + std::to_string(game) + ": " + what;
  auto& list = missing();
  if (std::find(list.begin(), list.end(), entry) != list.end()) return;
  list.push_back(entry);
#ifndef NDEBUG
  std::fprintf(stderr, "ozzel-fiesta: error: %s is missing from the artwork\n", entry.c_str());
#endif
}

}  // namespace

// The game keeps this raw address, so a part must live as long as its game.
Part::Part(Base* game, std::string path) : path_(std::move(path)) {
  game->parts_.push_back(this);
}

void Part::bind(const View& scene, int game) {
  view_ = scene.find(path_);
  found_ = view_ != nullptr;
  if (found_) return;
  reportMissing(game, "part \"" + path_ + "\"");
  view_ = View::create(path_);
}

void Base::bindScene() {
  for (Part* p : parts_) p->bind(*this, number());
}

void Base::stopInput(Part& p) {
  // Only listeners added through the kit are recorded here; others on the same view stay.
  for (auto& [type, key] : p.listeners_) p->removeListener(type, key);
  p.listeners_.clear();
}

Point Base::pointer() const {
  return globalToLocal(_Stage->stage().pointer());
}

ViewPtr Base::make(std::string_view className) {
  if (auto v = Library::instance().create(className)) return v;
  reportMissing(number(), "library class \"" + std::string(className) + "\"");
  return View::create(std::string(className));
}

std::vector<int> registeredGames() {
  auto list = games();
  std::sort(list.begin(), list.end());
  return list;
}

std::string pictureClass(int n) {
  return "game" + std::to_string(n) + "_picture";
}

const std::vector<std::string>& missingParts() {
  return missing();
}

namespace detail {
void registerGame(int n, std::function<ViewPtr()> make) {
  // A taken name is refused before the number is listed, so the first registration stands.
  if (!Library::instance().add("game" + std::to_string(n), std::move(make))) {
    programmingError("two micro-games are registered as game" + std::to_string(n));
    return;
  }
  games().push_back(n);
}
}  // namespace detail

}  // namespace oz::games::kit
