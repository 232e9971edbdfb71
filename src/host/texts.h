#pragma once
// The texts that change with the language: the help-text table tabLangueHelp.
//
// Every language list has the same 53 entries: entry N - 1 (0 to 49) is micro-game N's
// instruction line; 50 to 52 are share texts. Other texts of the game (form messages, the guest
// name, number names) exist in one language only and live with the code that shows them.
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace oz::host {

// Language codes, as the language buttons are named.
inline constexpr std::array<std::string_view, 4> kLanguageCodes = {"fr", "en", "es", "cn"};
// The language at every start, until the player picks one; also the fallback for an unknown code.
inline constexpr std::string_view kDefaultLanguage = "fr";

inline constexpr std::size_t kHelpTextCount = 53;
inline constexpr int kMicroGameCount = 50;
// Start of the new-record share message; the score follows directly (the text ends with a blank).
inline constexpr std::size_t kShareRecordEntry = 50;
// Challenge line of the share messages and of the tweet.
inline constexpr std::size_t kShareChallengeEntry = 51;
// "Has played" line; kept for completeness, nothing shows it.
inline constexpr std::size_t kHasPlayedEntry = 52;

bool isLanguageCode(std::string_view code);

struct Texts {
  using Table = std::map<std::string, std::vector<std::string>, std::less<>>;
  // Language code -> its kHelpTextCount texts.
  Table tabLangueHelp;

  // The list of a language; an unknown code gives the kDefaultLanguage list (empty when the
  // table was never filled).
  const std::vector<std::string>& helpTexts(std::string_view lang) const;
  // One entry of a language's list; empty for an entry past the end.
  const std::string& helpText(std::string_view lang, std::size_t entry) const;
  // Micro-game N's instruction line (entry N - 1); empty for N outside 1 to kMicroGameCount.
  const std::string& instructionLine(std::string_view lang, int gameNumber) const;
};

// Fills tabLangueHelp with the four languages (replacing what it held).
void fillLanguageTables(Texts& texts);

// The game's texts, filled once on first use.
const Texts& gameTexts();

// gameTexts().helpTexts(lang).
const std::vector<std::string>& helpTexts(std::string_view lang);

}  // namespace oz::host
