// Checks and formatting of the plain-text fields the game sends and receives.
// The protocol carries no escaping, so every field is checked against the
// separators it travels between ("-", "_", "|", ",").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oz::server {

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 99;
inline constexpr double kMaxScore = 1e15;
inline constexpr std::size_t kMaxNameChars = 20;
inline constexpr std::size_t kMaxPasswordChars = 64;

// Names: 1 to 20 printable characters (UTF-8), none of the protocol's
// separators, no control or invisible formatting characters, no white space
// of any kind at either end (so "bob" and "bob " cannot be told apart by a
// player), and at least one character that draws something.
bool valid_name(std::string_view name);

// The form a name is stored and compared in: Unicode NFC, so "café" typed
// composed or decomposed is one name. nullopt when the bytes are not UTF-8.
std::optional<std::string> normalize_name(std::string_view name);

// The name's confusable skeleton (Unicode TS 39): names that look alike
// ("bob" with a Latin or a Cyrillic "o", "rn" and "m") share one.
std::string name_skeleton(std::string_view name);

// Passwords: 1 to 64 characters of valid UTF-8, no NUL.
bool valid_password(std::string_view password);

// Installation id: 8-4-4-4-12 upper-case hexadecimal digits joined by "-".
bool valid_uid(std::string_view uid);

// Facebook user id: decimal digits only, 1 to 32 of them.
bool valid_facebook_id(std::string_view id);

// App version: up to 16 of [0-9A-Za-z.]; empty is allowed.
bool valid_version(std::string_view version);

// A score: plain decimal ("123", "12.5"), finite, 0 to 1e15.
std::optional<double> parse_score(std::string_view text);

// A whole number in [lo, hi], plain decimal digits only.
std::optional<std::int64_t> parse_int(std::string_view text, std::int64_t lo, std::int64_t hi);

// Shortest plain decimal form: 1234, 12.5, never an exponent, never "-0".
std::string format_score(double score);

// Number of code points of valid UTF-8, or nullopt when the bytes are not.
std::optional<std::size_t> utf8_length(std::string_view text);

// For diagnostics: printable ASCII kept, everything else as \xNN, cut at max.
std::string printable_for_log(std::string_view text, std::size_t max = 200);

}  // namespace oz::server
