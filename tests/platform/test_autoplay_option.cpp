// --autoplay[=SKILL]: the skill is optional and comes only with "=".
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "platform/options.h"

using namespace oz::platform;

namespace {

// Feeds whole command lines to parseOptions and checks what comes back, driven by a table that
// pairs each line with either the skill it must yield or a text its error must contain. The helper
// splits a line at whitespace and knows no quoting, so the empty line becomes an empty argument
// list.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(AutoplayOption, SkillAndMistakes) {
  struct Case {
    const char* line;
    std::optional<double> skill;  // for a good line
    const char* mentions;         // for a mistake: what the one line names
  };
  const Case cases[] = {
      {"", std::nullopt, nullptr},
      {"--autoplay", 1.0, nullptr},
      {"--autoplay=0", 0.0, nullptr},
      {"--autoplay=0.25 --headless --frames 9", 0.25, nullptr},
      {"--autoplay=1 --train 3:5", 1.0, nullptr},
      {"--autoplay=1.5", std::nullopt, "--autoplay: '1.5'"},
      {"--autoplay=-0.1", std::nullopt, "--autoplay: '-0.1'"},
      {"--autoplay=nan", std::nullopt, "--autoplay: 'nan'"},
      {"--autoplay=", std::nullopt, "--autoplay: ''"},
      {"--autoplay=half", std::nullopt, "--autoplay: 'half'"},
      {"--autoplay 0.5", std::nullopt, "'0.5'"},  // no value without "="
      {"--autoplay --autoplay=0", std::nullopt, "--autoplay is given twice"},
      {"--autoplay --replay in.txt", std::nullopt, "--autoplay and --replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParseResult r = parseOptions(words(c.line));
    if (c.mentions) {
      // ASSERT_EQ leaves the whole test at the first wrong kind, so the cases after it do not run.
      ASSERT_EQ(r.kind, ParseResult::Error);
      EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    } else {
      ASSERT_EQ(r.kind, ParseResult::Run) << r.error;
      // Comparing optionals keeps "not asked for" apart from a skill of zero: the empty line must
      // give nullopt, --autoplay=0 must give 0.0.
      EXPECT_EQ(r.options.autoplay, c.skill);
    }
  }
  EXPECT_NE(usageText().find("--autoplay[=SKILL]"), std::string::npos);
}

}  // namespace
