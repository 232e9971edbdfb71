/*
 * Checks incoming text fields, brings names to comparable forms, and formats scores and log text.
 * Names and passwords go through one strict UTF-8 decoder, while ids, versions and numbers are
 * matched byte by byte against ASCII ranges. Validity, NFC form and skeleton of a name are
 * separate steps, and none of them runs another. Bad input gives false or nullopt, but the
 * skeleton falls back to the name itself and score formatting to "0".
 */
#include "server/text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace oz::server {
namespace {

// Decodes one code point at text[i]; advances i. nullopt on malformed input
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The lead byte's high bits give the length and its low bits start the value: C3 A9 has len 2
  // and cp 3, and the next byte's six bits make (3 << 6) | 0x29 = 0xE9.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // Tested before the loop, so a sequence cut off by the end of the text is refused without
  // reading past it.
  if (i + len > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min refuses a value written in more bytes than it needs: C0 80 decodes to 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += len;
  return cp;
}

// Characters that draw nothing or reorder text: a name made with them could
// pass for another player's.
bool invisible(char32_t c) {
  // The test (c & 0xFFFE) == 0xFFFE matches the last two code points of every plane, such as
  // U+FFFE and U+1FFFF.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE ||
         (c >= 0xE0000 && c <= 0xE007F) ||
         // Other default-ignorable ones (Hangul fillers, Mongolian selectors...),
         // but not the variation selectors emoji are written with.
         (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
          !(c >= 0xFE00 && c <= 0xFE0F) && !(c >= 0xE0100 && c <= 0xE01EF));
}

bool white_space(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// Draws something a player can see on its own.
bool visible(char32_t c) {
  if (white_space(c) || invisible(c) || c == 0x2800) return false;  // U+2800: a blank Braille cell
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    // Marks draw on a base character, so a name of marks alone has nothing visible.
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
      return false;
    default:
      return true;
  }
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_upper_hex(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<std::size_t> utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!next_code_point(text, i)) return std::nullopt;
    ++n;
  }
  return n;
}

bool valid_name(std::string_view name) {
  // No code point takes more than 4 bytes, so over 80 bytes is over 20 characters and needs no
  // decoding.
  if (name.empty() || name.size() > kMaxNameChars * 4) return false;
  std::size_t n = 0;
  bool seen = false;
  char32_t last = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = next_code_point(name, i);
    if (!c || invisible(*c)) return false;
    if (*c == '-' || *c == '_' || *c == '|' || *c == ',') return false;
    if (n == 0 && white_space(*c)) return false;
    seen = seen || visible(*c);
    last = *c;
    ++n;
  }
  // The last character is known only after the loop, so its white space is tested here; white
  // space inside the name passes.
  return seen && !white_space(last) && n <= kMaxNameChars;
}

std::optional<std::string> normalize_name(std::string_view name) {
  if (!utf8_length(name)) return std::nullopt;
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // ASCII text is its own NFC form, so ICU is not needed for it.
  if (ascii) return std::string(name);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString in = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  if (nfc->isNormalized(in, status) && U_SUCCESS(status)) return std::string(name);
  // ICU calls do nothing when handed a failed status, so it is cleared before the next one.
  status = U_ZERO_ERROR;
  const icu::UnicodeString out = nfc->normalize(in, status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string text;
  out.toUTF8String(text);
  return text;
}

std::string name_skeleton(std::string_view name) {
  // The checker is safe to share between threads once made.
  static const auto checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* sc = uspoof_open(&status);
    if (U_FAILURE(status)) sc = nullptr;
    return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(sc, uspoof_close);
  }();
  // Without a checker the name stands for itself, so only identical names share a skeleton.
  if (!checker) return std::string(name);
  char buf[512];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = uspoof_getSkeletonUTF8(
      checker.get(), 0, name.data(), static_cast<int32_t>(name.size()), buf, sizeof buf, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow n is the full length needed, so the second call fits exactly; the missing
    // terminator is only a warning, which U_SUCCESS accepts.
    std::string big(static_cast<std::size_t>(n), '\0');
    status = U_ZERO_ERROR;
    uspoof_getSkeletonUTF8(checker.get(), 0, name.data(), static_cast<int32_t>(name.size()),
                           big.data(), n, &status);
    return U_SUCCESS(status) ? big : std::string(name);
  }
  return U_SUCCESS(status) ? std::string(buf, static_cast<std::size_t>(n)) : std::string(name);
}

bool valid_password(std::string_view password) {
  if (password.empty() || password.size() > kMaxPasswordChars * 4) return false;
  if (password.find('\0') != std::string_view::npos) return false;
  const auto n = utf8_length(password);
  return n && *n >= 1 && *n <= kMaxPasswordChars;
}

bool valid_uid(std::string_view uid) {
  if (uid.size() != 36) return false;
  for (std::size_t i = 0; i < uid.size(); ++i) {
    const bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash_place ? uid[i] != '-' : !is_upper_hex(uid[i])) return false;
  }
  return true;
}

bool valid_facebook_id(std::string_view id) {
  if (id.empty() || id.size() > 32) return false;
  for (char c : id)
    if (!is_digit(c)) return false;
  return true;
}

bool valid_version(std::string_view version) {
  if (version.size() > 16) return false;
  for (char c : version) {
    const bool ok = is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::optional<double> parse_score(std::string_view text) {
  // digits, optionally "." and digits: no sign, blank, exponent, "inf" or "nan".
  if (text.empty() || text.size() > 40) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i == 0) return std::nullopt;
  if (i < text.size()) {
    // A point needs digits on both sides: "12.5" passes, "12." and ".5" do not.
    if (text[i] != '.' || i + 1 == text.size()) return std::nullopt;
    for (std::size_t k = i + 1; k < text.size(); ++k)
      if (!is_digit(text[k])) return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0 || value > kMaxScore) return std::nullopt;
  return value + 0.0;
}

std::optional<std::int64_t> parse_int(std::string_view text, std::int64_t lo, std::int64_t hi) {
  // Eighteen digits stay below 10^18, which fits in 64 bits, so the conversion cannot overflow.
  // Leading zeros count towards the limit.
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (!is_digit(c)) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

std::string format_score(double score) {
  if (!std::isfinite(score)) score = 0;
  score += 0.0;  // -0 becomes 0
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, score, std::chars_format::fixed);
  // A finite value whose plain form needs over 64 characters, such as 1e100, also comes out as
  // "0".
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string printable_for_log(std::string_view text, std::size_t max) {
  std::string out;
  for (char ch : text) {
    // max counts the escaped output and is tested before each byte, so an escape is kept whole and
    // can end up to 3 characters past max.
    if (out.size() >= max) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(ch);
    // Space, quote and backslash are escaped too, so the result has no blanks and a literal
    // backslash cannot be mistaken for an escape.
    if (c >= 0x21 && c < 0x7F && c != '\\' && c != '"') {
      out += ch;
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    }
  }
  return out;
}

}  // namespace oz::server
