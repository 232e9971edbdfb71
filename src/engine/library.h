#pragma once
// The library registry: views created by class name ("game1", "clipPoints", ...).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/view.h"

namespace oz {

using ViewFactory = std::function<ViewPtr()>;

class Library {
 public:
  static Library& instance();
  // Registers a class. A name is registered once: a second registration of it is refused
  // (false) and the first one stays, so two pieces of code claiming one name never
  // silently swap which class the game gets.
  bool add(std::string className, ViewFactory factory);
  // Registers a class in place of any earlier one of that name, for the rare code that
  // means to (a test's stand-in, artwork reloaded over itself).
  void replace(std::string className, ViewFactory factory);
  bool has(std::string_view className) const;
  // A new view of that class, or null for an unknown name.
  ViewPtr create(std::string_view className) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::string, ViewFactory>> entries_;
};

// Registers a class from a static initialiser: `static LibraryEntry e("game1", ...);`
// Two classes of one name are a programming error (fault.h): a debug build stops at
// start-up naming it; a release build keeps the first.
struct LibraryEntry {
  LibraryEntry(std::string className, ViewFactory factory);
};

}  // namespace oz
