#pragma once
// Score and number texts. Every score the player sees is written by convertScore.
//
// Each operation takes a number or a text that reads as a number (high-score rows carry their
// scores as text) and returns a text. A value that is not finite, and a text that does not read
// as a number, count as 0.
//
// Numbers are handled as their shortest round-trip decimal digits, so rounding and the division
// by powers of ten are exact decimal operations: 1.005 rounds to 1.01, as a player expects.
#include <cstddef>
#include <string>
#include <string_view>

namespace oz::host {

// The display text of a score. Below a million: rounded to 2 decimals, a blank before the last
// three digits of the integer part, decimal comma ("1 234,5"). From a million on: the quotient by
// the long-scale power of ten, rounded to 3 decimals, and the name of that power, with an "s"
// when the unrounded quotient is 2 or more ("1,5 Million", "12,346 Millions", "3 Milliards").
// A negative value is written as its magnitude with a leading "-".
// The nearest whole number, halves rounded up (towards +infinity), as the game's rules
// round everywhere.
double roundHalfUp(double value);

std::string convertScore(double value);
std::string convertScore(std::string_view text);

// The value rounded to 2 decimals (roundVirgule) or 3 decimals (roundVirgule2), halves up
// (towards +infinity), in plain decimal with a point: no exponent, no trailing zeros, no point
// for a whole number. roundVirgule(123.456) == "123.46".
std::string roundVirgule(double value);
std::string roundVirgule(std::string_view text);
std::string roundVirgule2(double value);
std::string roundVirgule2(std::string_view text);

// `text` with `ch` inserted before the character at `index`. When the text holds a ".", the
// index is first reduced by the length of the part from the first "." to the end, so an index
// counted from the end of the text counts from the end of the integer part instead. An index
// outside the text (negative, or not before an existing character) inserts nothing.
// A number is first written in plain decimal (see plainDecimal).
std::string injectCharByIndex(std::string_view ch, std::string_view text, std::ptrdiff_t index);
std::string injectCharByIndex(std::string_view ch, double value, std::ptrdiff_t index);

// The text with every "." replaced by ",". A number is first written in plain decimal.
std::string changePointToVirgule(std::string_view text);
std::string changePointToVirgule(double value);

// Plain decimal text of a value with as many digits as its shortest round-trip form needs:
// no exponent, no trailing zeros, "-" only for a non-zero negative value; "0" when not finite.
std::string plainDecimal(double value);

// The number a text reads as: optional blanks around, optional sign, decimal digits with an
// optional fraction and exponent ("1234", " 1.5e6 ", "+50"). NaN when the text does not read
// as a finite number (empty, "abc", "1,5", "12abc", "inf", out of range).
double readNumber(std::string_view text);

}  // namespace oz::host
