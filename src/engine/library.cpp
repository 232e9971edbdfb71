#include "engine/library.h"

namespace oz {

Library& Library::instance() {
  static Library lib;
  return lib;
}

void Library::add(std::string className, ViewFactory factory) {
  for (auto& e : entries_) {
    if (e.first == className) {
      e.second = std::move(factory);
      return;
    }
  }
  entries_.emplace_back(std::move(className), std::move(factory));
}

bool Library::has(std::string_view className) const {
  for (auto& e : entries_)
    if (e.first == className) return true;
  return false;
}

ViewPtr Library::create(std::string_view className) const {
  for (auto& e : entries_) {
    if (e.first == className) return e.second ? e.second() : nullptr;
  }
  return nullptr;
}

std::vector<std::string> Library::names() const {
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.first);
  return out;
}

}  // namespace oz
