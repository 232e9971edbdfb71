/*
 * Pins down how a number, or a text holding one, becomes the score text a player reads: a blank
 * before the last three digits, a decimal comma and, from a million on, a long-scale name. The
 * full conversion is tested first, then the helpers that read, round, insert a character and swap
 * the point for a comma. Most tests walk a table of literal values and trace the current one, so a
 * failure tells its row. Results are compared as exact strings, and the tests share nothing but
 * constants, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "host/format.h"

namespace oz::host {
namespace {

// Views onto string literals, which live as long as the program and let the tables be constexpr.
struct Case {
  std::string_view input;  // the value as a high-score row would carry it
  std::string_view expected;
};

// The game's reference examples: each value both as a number and as its text.
constexpr std::array<Case, 16> kWorkedExamples = {{
    {"0", "0"},
    {"50", "50"},
    {"100", "100"},
    {"1234", "1 234"},
    {"999999", "999 999"},
    {"1234.5", "1 234,5"},
    {"123.456", "123,46"},
    {"999999.6", "1 Million"},
    {"1000000", "1 Million"},
    {"1500000", "1,5 Million"},
    {"1999999", "2 Million"},
    {"2000000", "2 Millions"},
    {"1234567", "1,235 Million"},
    {"12345678", "12,346 Millions"},
    {"3000000000", "3 Milliards"},
    {"2500000000000000", "2,5 Billiards"},
}};

// Both overloads must agree on each row. Below a million two decimals are kept, above it three:
// 123.456 gives "123,46", while 1234567 is 1.234567 million and gives "1,235 Million".
TEST(ConvertScore, WorkedExamplesAsNumberAndAsText) {
  for (const auto& c : kWorkedExamples) {
    SCOPED_TRACE(std::string(c.input));
    // std::stod takes a std::string, hence the copy of the view.
    EXPECT_EQ(convertScore(std::stod(std::string(c.input))), c.expected);
    EXPECT_EQ(convertScore(c.input), c.expected);
  }
}

// Rounding to two decimals comes before the choice of blank or name, so a value just under a limit
// can cross it. Trailing zeros are dropped: 0.1 + 0.2 is slightly above 0.3 in binary and still
// gives "0,3".
TEST(ConvertScore, SmallValuesRoundingAndThousandsBlank) {
  constexpr std::array<std::pair<double, std::string_view>, 17> kCases = {{
      {999, "999"},
      {1000, "1 000"},  // four digits get their blank
      {999.994, "999,99"},
      {999.995, "1 000"},  // rounding adds the fourth digit, and with it the blank
      {999999.49, "999 999,49"},
      {999999.5, "1 Million"},  // rounds to seven digits first
      {0.004, "0"},
      {0.005, "0,01"},
      {0.125, "0,13"},  // halves up
      {1.005, "1,01"},  // decimal half, although 1.005 * 100 is 100.4999... in binary
      {1234.565, "1 234,57"},
      {0.1 + 0.2, "0,3"},
      {1e-9, "0"},
      {12.3, "12,3"},
      {100000.01, "100 000,01"},
      {0.0, "0"},
      {-0.0, "0"},
  }};
  for (const auto& [value, expected] : kCases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(convertScore(value), expected);
  }
}

// Each long-scale name, where it starts and where the one before it ends.
TEST(ConvertScore, EveryNameAtItsBoundaries) {
  // The position gives the power of ten, so the order matters. Upper and lower case are part of
  // the expected text.
  constexpr std::array<std::string_view, 18> kNames = {
      "Million",     "Milliard",     "Billion",     "Billiard",     "Trillion",   "Trilliard",
      "quatrillion", "quadrilliard", "quintillion", "quintilliard", "sextillion", "sextilliard",
      "septillion",  "septilliard",  "octillion",   "octilliard",   "nonillion",  "nonilliard"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Names are a factor of 1000 apart: index 0 is 10^6, index 17 is 10^57.
    const int power = 6 + 3 * static_cast<int>(i);
    const std::string name(kNames[i]);
    SCOPED_TRACE(name);
    // The value is built as text so that stod yields the double nearest to the decimal number,
    // free of errors from repeated multiplication.
    EXPECT_EQ(convertScore(std::stod("1e" + std::to_string(power))), "1 " + name);
    EXPECT_EQ(convertScore(std::stod("1.999e" + std::to_string(power))), "1,999 " + name);
    // The plural starts at 2; 1.999 above is still singular.
    EXPECT_EQ(convertScore(std::stod("2e" + std::to_string(power))), "2 " + name + "s");
    EXPECT_EQ(convertScore(std::stod("123.4567e" + std::to_string(power))),
              "123,457 " + name + "s");
    // 999 of the unit below. For the second name this is 999e6, "999 Millions"; for the first it
    // is 999e3, which has no name yet and is written out with its blank.
    const std::string below = "999e" + std::to_string(power - 3);
    const std::string expectedBelow =
        i == 0 ? "999 000" : "999 " + std::string(kNames[i - 1]) + "s";
    EXPECT_EQ(convertScore(std::stod(below)), expectedBelow);
    EXPECT_EQ(convertScore(below), expectedBelow);
  }
}

TEST(ConvertScore, QuotientRoundingUpToAThousandMovesToTheNextName) {
  constexpr std::array<std::pair<double, std::string_view>, 6> kCases = {{
      {999999499, "999,999 Millions"},
      {999999500, "1 Milliard"},
      {999999999, "1 Milliard"},
      {999999999999, "1 Billion"},
      {1999999999, "2 Milliard"},  // singular: the unrounded quotient is below 2
      {1.0e9, "1 Milliard"},
  }};
  for (const auto& [value, expected] : kCases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(convertScore(value), expected);
  }
}

TEST(ConvertScore, LastNameIsOpenEndedAndWrittenWithoutExponent) {
  // 10^60 is 1000 times 10^57. A quotient in front of a name gets no thousands blank.
  EXPECT_EQ(convertScore(1e60), "1000 nonilliards");
  EXPECT_EQ(convertScore(999.9999e57), "1000 nonilliards");  // no name above to move to
  EXPECT_EQ(convertScore(1e300), "1" + std::string(243, '0') + " nonilliards");
  // DBL_MAX is about 1.7976931348623157e308, so the quotient has 252 digits: the 17 significant
  // ones, then 235 zeros.
  EXPECT_EQ(convertScore(DBL_MAX), "17976931348623157" + std::string(235, '0') + " nonilliards");
}

// Blank, name and plural follow the magnitude, and the sign is put in front. A value that rounds
// to zero, such as -0.001, loses its sign.
TEST(ConvertScore, NegativeValuesMirrorTheirMagnitude) {
  constexpr std::array<std::pair<double, std::string_view>, 9> kCases = {{
      {-50, "-50"},
      {-100, "-100"},  // the sign is no digit: no blank
      {-999, "-999"},
      {-1234.5, "-1 234,5"},
      {-999999, "-999 999"},
      {-1500000, "-1,5 Million"},
      {-2000000, "-2 Millions"},  // plural on the magnitude
      {-12345678, "-12,346 Millions"},
      {-0.001, "0"},
  }};
  for (const auto& [value, expected] : kCases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(convertScore(value), expected);
  }
}

TEST(ConvertScore, NonFiniteAndNonNumericAreZero) {
  EXPECT_EQ(convertScore(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(convertScore(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(convertScore(-std::numeric_limits<double>::infinity()), "0");
  // The whole text must be a number: trailing letters, a comma, an inner blank, a second sign,
  // hexadecimal or an exponent without digits make it 0. "1e400" is well formed but too large for
  // a double, and counts as 0 too.
  for (const std::string_view text : {"", "   ", "abc", "12abc", "1,5", "1 234", "NaN", "inf",
                                      "Infinity", "1e400", "+-5", "0x10", "--5", "1e"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(convertScore(text), "0");
  }
}

// Blanks, tabs and line ends around the number are skipped, and leading zeros do not matter.
TEST(ReadNumber, TextsThatReadAsNumbers) {
  constexpr std::array<std::pair<std::string_view, double>, 9> kCases = {{
      {"1234", 1234},
      {" 1234 ", 1234},
      {"+50", 50},
      {"-7.25", -7.25},
      {"1e6", 1e6},
      {"2.5E15", 2.5e15},
      {".5", 0.5},
      {"007", 7},
      {"\t12\n", 12},
  }};
  for (const auto& [text, expected] : kCases) {
    SCOPED_TRACE(std::string(text));
    // Exact comparison is right here: text and literal should both give the double nearest to the
    // same decimal number.
    EXPECT_EQ(readNumber(text), expected);
  }
  // NaN is unequal even to itself, so this case cannot be a row of the table.
  EXPECT_TRUE(std::isnan(readNumber("nan")));
  EXPECT_EQ(convertScore(" 1e6 "), "1 Million");
}

// These helpers keep the decimal point. -0.125 is -12.5 hundredths and goes up to -12, giving
// "-0.12"; -0.1251 is past the half and gives "-0.13".
TEST(RoundVirgule, TwoAndThreeDecimalsHalvesUp) {
  struct RoundCase {
    double value;
    std::string_view two;
    std::string_view three;
  };
  constexpr std::array<RoundCase, 12> kCases = {{
      {123.456, "123.46", "123.456"},
      {1.005, "1.01", "1.005"},
      {1.0005, "1", "1.001"},
      {2.5, "2.5", "2.5"},
      {0.125, "0.13", "0.125"},
      {999.9999, "1000", "1000"},
      {1234567.891, "1234567.89", "1234567.891"},
      {1e21, "1000000000000000000000", "1000000000000000000000"},
      {1e-7, "0", "0"},
      {-0.125, "-0.12", "-0.125"},  // halves go towards +infinity
      {-0.1251, "-0.13", "-0.125"},
      {-0.001, "0", "-0.001"},
  }};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(roundVirgule(c.value), c.two);
    EXPECT_EQ(roundVirgule2(c.value), c.three);
  }
  EXPECT_EQ(roundVirgule(std::string_view("123.456")), "123.46");
  // 1.2345 is a half at the third decimal, so it goes up to 1.235.
  EXPECT_EQ(roundVirgule2(std::string_view(" 1.2345 ")), "1.235");
  EXPECT_EQ(roundVirgule(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(roundVirgule2(std::string_view("abc")), "0");
}

TEST(InjectCharByIndex, IndexCountsFromTheIntegerPart) {
  struct InjectCase {
    std::string_view text;
    // Signed, because the length of the fraction, point included, is taken off it. For "12.5" with
    // index 1 that leaves 1 - 2 = -1, and the text stays as it is.
    std::ptrdiff_t index;
    std::string_view expected;
  };
  constexpr std::array<InjectCase, 10> kCases = {{
      {"1234", 1, "1 234"},
      {"999999", 3, "999 999"},
      {"1234.5", 3, "1 234.5"},  // 6 - 3, less the 2 characters of ".5"
      {"-1234.56", 5, "-1 234.56"},
      {"1234", 0, " 1234"},
      {"1234", 3, "123 4"},
      {"1234", 4, "1234"},  // no character at the end to insert before
      {"1234", -1, "1234"},
      {"12.5", 1, "12.5"},  // reduced below zero
      {"", 0, ""},
  }};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.index));
    EXPECT_EQ(injectCharByIndex(" ", c.text, c.index), c.expected);
  }
  EXPECT_EQ(injectCharByIndex(" ", 1234.5, 3), "1 234.5");
  // The inserted string may be longer than one byte, here a no-break space in UTF-8. The expected
  // literal is split because the digits after \xA0 would otherwise be read as part of the
  // hexadecimal escape.
  EXPECT_EQ(injectCharByIndex("\xC2\xA0", "1234", 1),
            "1\xC2\xA0"
            "234");
}

// The text is not checked for being a number: "1.2.3" has both its points replaced.
TEST(ChangePointToVirgule, EveryPointBecomesAComma) {
  EXPECT_EQ(changePointToVirgule(std::string_view("1.5")), "1,5");
  EXPECT_EQ(changePointToVirgule(std::string_view("1.2.3")), "1,2,3");
  EXPECT_EQ(changePointToVirgule(std::string_view("12")), "12");
  EXPECT_EQ(changePointToVirgule(std::string_view("")), "");
  EXPECT_EQ(changePointToVirgule(0.5), "0,5");
  EXPECT_EQ(changePointToVirgule(-1234.25), "-1234,25");
}

TEST(PlainDecimal, NoExponentNoTrailingZeros) {
  EXPECT_EQ(plainDecimal(0), "0");
  EXPECT_EQ(plainDecimal(-0.0), "0");
  // The digits 15 are moved behind the zeros that the exponent stands for, instead of being
  // written as 1.5e-07.
  EXPECT_EQ(plainDecimal(1.5e-7), "0.00000015");
  EXPECT_EQ(plainDecimal(1e21), "1" + std::string(21, '0'));
  EXPECT_EQ(plainDecimal(-42), "-42");
  EXPECT_EQ(plainDecimal(std::numeric_limits<double>::infinity()), "0");
}

}  // namespace
}  // namespace oz::host
