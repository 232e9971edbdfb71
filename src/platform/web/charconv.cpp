// Floating-point <charconv> for the browser build (see include/oz_compat.h): the shortest
// digits that read back exactly, found by printf at rising precision, laid out as C++
// says (fixed or scientific, whichever is shorter; fixed on a tie).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace {

// The shortest digits d1 d2 ... and the exponent e of 0.d1d2... x 10^e... as printf's %e:
// value = d1.d2d3... x 10^exp.
void shortest(double v, string& digits, int& exp) {
  // The longest text here is a %.16e of a three-digit exponent, about 24 characters, so 64 leaves
  // room.
  char buf[64];
  // Precision counts the digits after the first, so p = 16 gives 17 significant digits, enough for
  // every finite double to read back exactly. Even if no earlier pass breaks out, buf ends up
  // holding a correct text. 0.1 stops at p = 0 ("1e-01"), 0.15 at p = 1.
  for (int p = 0; p < 17; ++p) {
    snprintf(buf, sizeof buf, "%.*e", p, v);
    if (strtod(buf, nullptr) == v) break;
  }
  // buf: [-]d[.ddd]e[+-]xx
  const char* s = buf[0] == '-' ? buf + 1 : buf;
  digits.clear();
  const char* e = strchr(s, 'e');
  for (const char* c = s; c < e; ++c)
    if (*c != '.') digits += *c;
  // atoi takes the sign and leading zeros of the exponent: "1.5e+03" gives digits "15" and exp 3.
  exp = atoi(e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Takes the digits and exponent of shortest(). The exponent has at least two digits: "15" with 3
// becomes "1.5e+03", and a single digit gets no point, as in "1e+05".
string scientific(const string& digits, int exp) {
  string out(1, digits[0]);
  if (digits.size() > 1) out += '.' + digits.substr(1);
  char e[16];
  snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return out + e;
}

// The point goes after digit exp + 1. With digits "15": exp -3 pads in front to "0.0015", exp 3
// pads behind to "1500", and exp 0 splits them into "1.5".
string fixed(const string& digits, int exp) {
  int n = int(digits.size());
  if (exp < 0) return "0." + string(size_t(-exp - 1), '0') + digits;
  if (exp + 1 >= n) return digits + string(size_t(exp + 1 - n), '0');
  return digits.substr(0, size_t(exp + 1)) + "." + digits.substr(size_t(exp + 1));
}

// All or nothing: when s does not fit, the buffer is left untouched and ptr is last. No
// terminating NUL is written, so callers must use the returned ptr as the end.
to_chars_result put(char* first, char* last, const string& s) {
  if (size_t(last - first) < s.size()) return {last, errc::value_too_large};
  memcpy(first, s.data(), s.size());
  return {first + s.size(), errc{}};
}

string special(double v) {
  if (isnan(v)) return signbit(v) ? "-nan" : "nan";
  return v < 0 ? "-inf" : "inf";
}

}  // namespace

to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  if (!isfinite(value)) return put(first, last, special(value));
  string sign = signbit(value) ? "-" : "";
  // Zero is settled before the digit search and keeps its sign, so -0.0 gives "-0".
  if (value == 0) return put(first, last, sign + (fmt == chars_format::scientific ? "0e+00" : "0"));
  string digits;
  int exp;
  // shortest() gets the magnitude only; the sign is put back in front below. It adds the same
  // length to both layouts, so it cannot change which is shorter.
  shortest(fabs(value), digits, exp);
  string sci = scientific(digits, exp), fix = fixed(digits, exp);
  if (fmt == chars_format::scientific) return put(first, last, sign + sci);
  if (fmt == chars_format::fixed) return put(first, last, sign + fix);
  // 10000 is a tie at five characters ("10000", "1e+04") and stays fixed; 100000 is longer than
  // "1e+05" and turns scientific.
  return put(first, last, sign + (fix.size() <= sci.size() ? fix : sci));
}

to_chars_result to_chars(char* first, char* last, double value) {
  return to_chars(first, last, value, chars_format::general);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  if (!isfinite(value)) return put(first, last, special(value));
  char buf[512];
  const char* f = fmt == chars_format::fixed        ? "%.*f"
                  : fmt == chars_format::scientific ? "%.*e"
                                                    : "%.*g";
  int n = snprintf(buf, sizeof buf, f, precision, value);
  // snprintf returns the length it needed, not what it wrote, so n at or above the size means buf
  // was cut short.
  if (n < 0 || n >= int(sizeof buf)) return {last, errc::value_too_large};
  return put(first, last, string(buf, size_t(n)));
}

// On failure value keeps what it had. A malformed number returns first, while one out of range
// returns the end of the matched text.
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format fmt) {
  // The longest prefix of the form from_chars takes: no space, no '+', no hex.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) {
    size_t n = strlen(w);
    // The input need not end in a NUL, so the length is checked before any character is read.
    if (size_t(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if ((p[i] | 0x20) != w[i]) return false;
    return true;
  };
  string text;
  const char* end = nullptr;
  // The longer word goes first; otherwise "infinity" would match "inf" and leave "inity" unread.
  if (word("infinity")) {
    end = p + 8;
  } else if (word("inf")) {
    end = p + 3;
  } else if (word("nan")) {
    end = p + 3;
  } else {
    const char* q = p;
    bool digits = false;
    while (q < last && *q >= '0' && *q <= '9') ++q, digits = true;
    if (q < last && *q == '.') {
      ++q;
      while (q < last && *q >= '0' && *q <= '9') ++q, digits = true;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (!digits) return {first, errc::invalid_argument};
    if (fmt != chars_format::fixed && q < last && (*q == 'e' || *q == 'E')) {
      const char* r = q + 1;
      if (r < last && (*r == '+' || *r == '-')) ++r;
      const char* r0 = r;
      while (r < last && *r >= '0' && *r <= '9') ++r;
      // An exponent counts only with at least one digit. In general format "2e+" reads as 2 and
      // stops before the 'e'; scientific format needs the exponent and rejects it.
      if (r > r0)
        q = r;
      else if (fmt == chars_format::scientific)
        return {first, errc::invalid_argument};
    } else if (fmt == chars_format::scientific) {
      return {first, errc::invalid_argument};
    }
    end = q;
  }
  // strtod needs a terminated string and takes forms excluded here, such as hex, so it sees just
  // the matched prefix: "0x10" is read as 0.
  text.assign(first, end);
  errno = 0;
  double v = strtod(text.c_str(), nullptr);
  // strtod may also set ERANGE for a tiny subnormal result; that is still a usable value, so only
  // overflow and a result of zero are refused.
  if (errno == ERANGE && (v == HUGE_VAL || v == -HUGE_VAL || v == 0))
    return {end, errc::result_out_of_range};
  value = v;
  return {end, errc{}};
}

}  // namespace std
