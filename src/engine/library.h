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
  void add(std::string className, ViewFactory factory);
  bool has(std::string_view className) const;
  // A new view of that class, or null for an unknown name.
  ViewPtr create(std::string_view className) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::string, ViewFactory>> entries_;
};

// Registers a class from a static initialiser: `static LibraryEntry e("game1", ...);`
struct LibraryEntry {
  LibraryEntry(std::string className, ViewFactory factory) {
    Library::instance().add(std::move(className), std::move(factory));
  }
};

}  // namespace oz
