#pragma once
// What the browser build's C++ library (emscripten's libc++ of LLVM 14) lacks of C++20 and
// GCC 12's library has: std::bit_cast and the floating-point <charconv> calls, with the
// same results (shortest round-trip text). Included before every source of the web build.
#ifdef __cplusplus
#include <bit>
#include <charconv>
#include <system_error>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

to_chars_result to_chars(char* first, char* last, double value);
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt);
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format fmt = chars_format::general);

}  // namespace std
#endif
