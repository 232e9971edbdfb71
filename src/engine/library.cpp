/*
 * Keeps one list, shared by the whole program, of class names and the factories that build their
 * views. Registration objects fill it through add(), and create() scans it in order and calls the
 * matching factory.
 */
#include "engine/library.h"

#include "engine/fault.h"

namespace oz {

Library& Library::instance() {
  // Built on the first call, so a static initialiser in another source file can register whatever
  // order they run in.
  static Library lib;
  return lib;
}

bool Library::add(std::string className, ViewFactory factory) {
  if (has(className)) return false;
  entries_.emplace_back(std::move(className), std::move(factory));
  return true;
}

void Library::replace(std::string className, ViewFactory factory) {
  for (auto& e : entries_) {
    if (e.first == className) {
      e.second = std::move(factory);
      return;
    }
  }
  entries_.emplace_back(std::move(className), std::move(factory));
}

LibraryEntry::LibraryEntry(std::string className, ViewFactory factory) {
  // A copy for the message, as className has been moved from by then.
  std::string name = className;
  if (!Library::instance().add(std::move(className), std::move(factory)))
    programmingError("two classes registered as \"" + name + "\"");
}

bool Library::has(std::string_view className) const {
  for (auto& e : entries_)
    if (e.first == className) return true;
  return false;
}

ViewPtr Library::create(std::string_view className) const {
  for (auto& e : entries_) {
    // Calling an empty std::function would throw, so an empty factory gives null like an unknown
    // name.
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
