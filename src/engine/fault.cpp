/*
 * Reports a fatal mistake and ends the process, unless NDEBUG empties the body.
 */
#include "engine/fault.h"

#include <cstdio>
#include <cstdlib>

namespace oz {

void programmingError([[maybe_unused]] std::string_view message) {
#ifndef NDEBUG
  // The precision bounds the text, as a string_view need not be null-terminated.
  std::fprintf(stderr, "ozzel-fiesta: programming error: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
#endif
}

}  // namespace oz
