#include "host/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace oz::host {
namespace {

// A finite number as exact decimal digits: magnitude = whole.frac.
struct Decimal {
  bool negative = false;
  std::string whole = "0";  // no leading zeros
  std::string frac;         // no trailing zeros
};

void normalize(Decimal& d) {
  const auto firstNonZero = d.whole.find_first_not_of('0');
  d.whole = firstNonZero == std::string::npos ? "0" : d.whole.substr(firstNonZero);
  const auto lastNonZero = d.frac.find_last_not_of('0');
  d.frac.resize(lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
  if (d.whole == "0" && d.frac.empty()) d.negative = false;  // never "-0"
}

// Placed digits: `digits` with the decimal point after `point` of them (point may fall outside).
Decimal place(bool negative, const std::string& digits, std::ptrdiff_t point) {
  Decimal d;
  d.negative = negative;
  const auto n = static_cast<std::ptrdiff_t>(digits.size());
  if (point <= 0) {
    d.whole = "0";
    d.frac = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= n) {
    d.whole = digits + std::string(static_cast<std::size_t>(point - n), '0');
    d.frac.clear();
  } else {
    d.whole = digits.substr(0, static_cast<std::size_t>(point));
    d.frac = digits.substr(static_cast<std::size_t>(point));
  }
  normalize(d);
  return d;
}

// Shortest round-trip digits of a finite double, read back from its scientific form
// ("-1.234567e+06").
Decimal fromDouble(double value) {
  std::array<char, 64> buf{};
  const auto res =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  const std::string_view s(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const bool negative = !s.empty() && s.front() == '-';
  const auto ePos = s.find('e');
  std::string digits;
  for (const char c : s.substr(0, ePos)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int exponent = std::atoi(std::string(s.substr(ePos + 1)).c_str());
  return place(negative, digits, static_cast<std::ptrdiff_t>(exponent) + 1);
}

std::string toText(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  out += d.whole;
  if (!d.frac.empty()) out += '.' + d.frac;
  return out;
}

// Rounded to `decimals` places, halves up (towards +infinity). For a negative value that means
// its magnitude rounds up only past the half.
Decimal roundHalfUp(Decimal d, std::size_t decimals) {
  if (d.frac.size() <= decimals) return d;
  const char first = d.frac[decimals];
  const bool moreAfter = d.frac.size() > decimals + 1;  // frac has no trailing zeros
  const bool up = d.negative ? (first > '5' || (first == '5' && moreAfter)) : first >= '5';
  std::string digits = d.whole + d.frac.substr(0, decimals);
  if (up) {
    auto i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  return place(d.negative, digits,
               static_cast<std::ptrdiff_t>(digits.size()) - static_cast<std::ptrdiff_t>(decimals));
}

// Exact division by 10^power.
Decimal shiftDown(const Decimal& d, int power) {
  return place(d.negative, d.whole + d.frac, static_cast<std::ptrdiff_t>(d.whole.size()) - power);
}

// Long-scale names from 10^6 on, one for every third power; the last one is open-ended.
constexpr std::array<std::string_view, 18> kNames = {
    "Million",     "Milliard",     "Billion",     "Billiard",     "Trillion",   "Trilliard",
    "quatrillion", "quadrilliard", "quintillion", "quintilliard", "sextillion", "sextilliard",
    "septillion",  "septilliard",  "octillion",   "octilliard",   "nonillion",  "nonilliard"};
constexpr int kFirstNamedPower = 6;

std::string convertDecimal(const Decimal& value) {
  // Digits of the value rounded to a whole number; the sign is no digit.
  const std::size_t digitCount = roundHalfUp(value, 0).whole.size();

  if (digitCount <= 6) {
    std::string text = toText(roundHalfUp(value, 2));
    const auto point = text.find('.');
    const std::size_t wholeEnd = point == std::string::npos ? text.size() : point;
    const std::size_t wholeDigits = wholeEnd - (value.negative ? 1 : 0);
    if (wholeDigits >= 4) {
      text = injectCharByIndex(" ", text, static_cast<std::ptrdiff_t>(text.size()) - 3);
    }
    return changePointToVirgule(text);
  }

  const std::size_t last = kNames.size() - 1;
  std::size_t row = std::min(last, (digitCount - 1) / 3 - 2);
  for (;;) {
    const Decimal quotient = shiftDown(value, kFirstNamedPower + 3 * static_cast<int>(row));
    // Plural is decided on the quotient before rounding: 1.999999 stays singular.
    const bool plural = quotient.whole != "0" && quotient.whole != "1";
    const Decimal rounded = roundHalfUp(quotient, 3);
    // 999.9995 of one name rounds to 1000: write it as 1 of the next name, the way 999999.6
    // becomes 1 Million rather than 1 000 000.
    if (rounded.whole.size() > 3 && row < last) {
      ++row;
      continue;
    }
    std::string text = toText(rounded);
    text += ' ';
    text += kNames[row];
    if (plural) text += 's';
    return changePointToVirgule(text);
  }
}

Decimal decimalOf(double value) {
  return std::isfinite(value) ? fromDouble(value) : Decimal{};
}

}  // namespace

double readNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const auto begin = text.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return std::nan("");
  text = text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nan("");
  }
  // Only plain decimal notation reads as a number; from_chars would also take "inf" and "nan".
  for (const char c : text) {
    const bool allowed =
        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return std::nan("");
  }
  double value = 0;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (res.ec != std::errc{} || res.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nan("");
  }
  return value;
}

std::string plainDecimal(double value) {
  return toText(decimalOf(value));
}

std::string convertScore(double value) {
  return convertDecimal(decimalOf(value));
}
std::string convertScore(std::string_view text) {
  return convertScore(readNumber(text));
}

std::string roundVirgule(double value) {
  return toText(roundHalfUp(decimalOf(value), 2));
}
std::string roundVirgule(std::string_view text) {
  return roundVirgule(readNumber(text));
}
std::string roundVirgule2(double value) {
  return toText(roundHalfUp(decimalOf(value), 3));
}
std::string roundVirgule2(std::string_view text) {
  return roundVirgule2(readNumber(text));
}

std::string injectCharByIndex(std::string_view ch, std::string_view text, std::ptrdiff_t index) {
  const auto point = text.find('.');
  if (point != std::string_view::npos) {
    index -= static_cast<std::ptrdiff_t>(text.size() - point);
  }
  std::string out(text);
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(text.size())) return out;
  out.insert(static_cast<std::size_t>(index), ch);
  return out;
}

std::string injectCharByIndex(std::string_view ch, double value, std::ptrdiff_t index) {
  return injectCharByIndex(ch, std::string_view(plainDecimal(value)), index);
}

std::string changePointToVirgule(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '.') c = ',';
  }
  return out;
}

std::string changePointToVirgule(double value) {
  return changePointToVirgule(std::string_view(plainDecimal(value)));
}

double roundHalfUp(double v) {
  double f = std::floor(v);
  return v - f >= 0.5 ? f + 1 : f;
}

}  // namespace oz::host
