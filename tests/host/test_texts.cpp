/*
 * Checks the localized help texts of the host in three ways. A table of quoted strings is compared
 * entry by entry with what helpTexts returns. Further tests then walk whole lists for rules that
 * hold across a language, such as spacing and punctuation, with the accepted exceptions named by
 * entry number. The last ones cover lookup: the fallback for unknown codes, the step from a game
 * number to an entry, and refilling a table that already holds data.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/texts.h"

namespace oz::host {
namespace {

// One expected text: lang is the code passed to helpTexts and entry is the zero-based position in
// its list. The views point at string literals, so they stay valid for the whole run.
struct Quoted {
  std::string_view lang;
  std::size_t entry;
  std::string_view text;
};

// The texts fixed by the game's authors, byte for byte: the whole English list and the telling
// rows of the others.
constexpr std::array<Quoted, 93> kQuoted = {{
    {"en", 0, "Move and catch!"},
    {"en", 1, "Hit him!"},
    {"en", 2, "Hit fast!"},
    {"en", 3, "Hit them !"},
    {"en", 4, "Move and avoid!"},
    {"en", 5, "Hit in order!"},
    {"en", 6, "Swim fast!"},
    {"en", 7, "Stop at the same size!"},
    {"en", 8, "Hit to dress!"},
    {"en", 9, "Hit up or down!"},
    {"en", 10, "Hit at the right time!"},
    {"en", 11, "Hit them in the correct order!"},
    {"en", 12, "Find the good result!"},
    {"en", 13, "Shoot at them!"},
    {"en", 14, "Jump!"},
    {"en", 15, "Hit up, middle or down!"},
    {"en", 16, "Hit them!"},
    {"en", 17, "Cut!!!"},
    {"en", 18, "Cut!!!"},
    {"en", 19, "Hit them!"},
    {"en", 20, "Scratch!!!"},
    {"en", 21, "Find the good one!"},
    {"en", 22, "Find pairs of similars!"},
    {"en", 23, "Find the new one!"},
    {"en", 24, "Find the odd one out!"},
    {"en", 25, "Connect them!"},
    {"en", 26, "Clean him!"},
    {"en", 27, "Find it!"},
    {"en", 28, "Move them over him!"},
    {"en", 29, "Hit the same!"},
    {"en", 30, "Hit the same!"},
    {"en", 31, "shoot at them!"},
    {"en", 32, "Find!"},
    {"en", 33, "Repeat after him!"},
    {"en", 34, "Hit the good one!"},
    {"en", 35, "Move him!"},
    {"en", 36, "Stop the wrong one!"},
    {"en", 37, "Find the good result!"},
    {"en", 38, "Hit him!"},
    {"en", 39, "Stop at the same size!"},
    {"en", 40, "Find the child !"},
    {"en", 41, "Put at the right place!"},
    {"en", 42, "Ascending order!"},
    {"en", 43, "Catch them!"},
    {"en", 44, "Choose the most numerous!"},
    {"en", 45, "Shoot at him!"},
    {"en", 46, "Find the odd one out!"},
    {"en", 47, "Fish them!"},
    {"en", 48, "Replace them!"},
    {"en", 49, "Ascending size!"},
    {"en", 50, "I just beat my record in Ozzel Fiesta !!! I totaled "},
    {"en", 51, "Think you can do better than that? ;)"},
    {"en", 52, "Has played at Ozzel Fiesta!"},
    {"fr", 0, "Déplace et attrape !"},
    {"fr", 5, "Tappe dans l'ordre !"},
    {"fr", 17, "Coupe !!!"},
    {"fr", 18, "Coupe !!!"},
    {"fr", 20, "Gratte !!!"},
    {"fr", 50, "Je viens de battre mon record à Ozzel Fiesta !!! J'ai totalisé "},
    {"fr", 51, "Tu penses pouvoir faire mieux que ça? ;)"},
    {"fr", 52, "A joué à Ozzel Fiesta!"},
    {"es", 0, "Mueve y captura!"},
    {"es", 5, "Tappe en orden!"},
    {"es", 17, "Cortar!!!"},
    {"es", 18, "Cortar!!!"},
    {"es", 20, "Rascacielos !!!"},
    {"es", 50, "Acabo de golpear mi récord en Ozzel Fiesta !!! Me sumé "},
    {"es", 51, "¿Crees que puedes hacerlo mejor que eso? ;)"},
    {"es", 52, "Ha jugado al Ozzel Fiesta!"},
    {"cn", 0, "移動，接住！"},
    {"cn", 1, "誰他！"},
    {"cn", 5, "依順序排好"},
    {"cn", 8, "把殼穿上"},
    {"cn", 9, "用手打或用腳踢"},
    {"cn", 14, "向上跳,避免障礙！"},
    {"cn", 15, "快速移動,避免障礙"},
    {"cn", 16, "打泡泡"},
    {"cn", 17, "切壽司"},
    {"cn", 18, "切菜"},
    {"cn", 19, "打泡泡"},
    {"cn", 20, "刮刮看"},
    {"cn", 28, "把氣球移向魚"},
    {"cn", 31, "攻擊魚兒們"},
    {"cn", 34, "找出珍珠"},
    {"cn", 35, "小心被刺"},
    {"cn", 38, "他在哪裡？"},
    {"cn", 40, "顏色混合結果是…?"},
    {"cn", 43, "撈魚"},
    {"cn", 44, "誰麼顏色最多？"},
    {"cn", 45, "攻擊他們"},
    {"cn", 50, "我在OzzelFiesta創了新紀錄！分数為 "},
    {"cn", 51, "你可以更好嗎？ ;)"},
    {"cn", 52, "他也玩了Ozzel Fiesta！"},
}};

TEST(Texts, QuotedTextsStandExactly) {
  for (const auto& q : kQuoted) {
    SCOPED_TRACE(std::string(q.lang) + " #" + std::to_string(q.entry));
    // at() throws on an entry past the end of the list, so a list that is too short fails here
    // instead of being read out of bounds.
    EXPECT_EQ(helpTexts(q.lang).at(q.entry), q.text);
  }
}

TEST(Texts, EveryLanguageHasAllEntriesNoneEmpty) {
  const Texts& texts = gameTexts();
  // Equal sizes together with the contains check below mean that the table has no language beyond
  // the listed codes.
  ASSERT_EQ(texts.tabLangueHelp.size(), kLanguageCodes.size());
  for (const auto code : kLanguageCodes) {
    SCOPED_TRACE(std::string(code));
    ASSERT_TRUE(texts.tabLangueHelp.contains(code));
    const auto& list = texts.tabLangueHelp.find(code)->second;
    // This must stop the test on a mismatch, because the record entry is indexed directly further
    // down.
    ASSERT_EQ(list.size(), kHelpTextCount);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_FALSE(list[i].empty()) << "entry " << i;
    // The record message is followed directly by the score.
    EXPECT_EQ(list[kShareRecordEntry].back(), ' ');
  }
}

// Each run of "!" in a French text, and whether a blank stands before it.
std::vector<bool> blankBeforeBangs(std::string_view text) {
  std::vector<bool> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the first "!" of a run counts, so "Coupe !!!" yields a single true (the blank at index
    // 5 precedes the run at 6) and "Fiesta!" a single false. A run at the very start counts as
    // having no blank.
    if (text[i] == '!' && (i == 0 || text[i - 1] != '!'))
      out.push_back(i > 0 && text[i - 1] == ' ');
  }
  return out;
}

TEST(Texts, FrenchPutsABlankBeforeExclamation) {
  const auto& fr = helpTexts("fr");
  for (std::size_t i = 0; i < fr.size(); ++i) {
    SCOPED_TRACE(fr[i]);
    // The two exceptions are checked the other way round: their runs must have no blank, so adding
    // one there fails as well. A text without "!" gives an empty vector and passes.
    const bool exception = i == 15 || i == kHasPlayedEntry;
    for (const bool blank : blankBeforeBangs(fr[i])) EXPECT_EQ(blank, !exception);
  }
  EXPECT_EQ(blankBeforeBangs(fr[15]).size(), 1u);  // the exception still exclaims
}

TEST(Texts, SpanishHasNoOpeningExclamation) {
  // The sign takes two bytes in UTF-8, so it is searched as a string and not as a char. An opening
  // "¿" is still allowed, as in entry 51.
  for (const auto& text : helpTexts("es")) EXPECT_EQ(text.find("¡"), std::string::npos) << text;
}

TEST(Texts, ChineseUsesFullWidthPunctuationAndTraditionalCharacters) {
  const auto& cn = helpTexts("cn");
  for (std::size_t i = 0; i < cn.size(); ++i) {
    SCOPED_TRACE(cn[i]);
    // Entries 14, 15 and 40 were written with an ASCII "," or "?" and are kept as written.
    if (i != 14 && i != 15 && i != 40) {
      // Searching byte by byte is correct here, since an ASCII byte never occurs inside a
      // multi-byte UTF-8 character.
      EXPECT_EQ(cn[i].find_first_of("!?,"), std::string::npos);
    }
    // Common simplified forms; the record entry is kept as written with its simplified "数".
    if (i == kShareRecordEntry) continue;
    // Each form is searched as its full byte sequence, so a match is a whole character and not a
    // part of another one.
    for (const std::string_view simplified :
         {"们", "时", "样", "开", "准", "机", "确", "击", "对", "个", "来", "连", "净",
          "着", "复", "拦", "错", "鱼", "钓", "动", "顺", "这", "么", "为", "数"}) {
      EXPECT_EQ(cn[i].find(simplified), std::string::npos) << simplified;
    }
  }
}

TEST(Texts, SameCutLineInThreeLanguagesButTwoChineseOnes) {
  for (const auto code : {"en", "fr", "es"}) EXPECT_EQ(helpTexts(code)[17], helpTexts(code)[18]);
  // The Chinese list tells the two entries apart: 17 is "切壽司" and 18 is "切菜".
  EXPECT_NE(helpTexts("cn")[17], helpTexts("cn")[18]);
}

TEST(Texts, UnknownLanguageFallsBackToFrench) {
  // Codes match exactly: another case, a trailing blank or an empty code is enough to be unknown.
  for (const std::string_view code : {"", "de", "EN", "fr ", "zh"}) {
    SCOPED_TRACE(std::string(code));
    EXPECT_FALSE(isLanguageCode(code));
    // Comparing addresses shows that the fallback hands out the French list itself, not an equal
    // copy.
    EXPECT_EQ(&helpTexts(code), &helpTexts("fr"));
  }
  for (const auto code : kLanguageCodes) EXPECT_TRUE(isLanguageCode(code));
}

TEST(Texts, InstructionLineOfMicroGameN) {
  const Texts& texts = gameTexts();
  // Games count from 1 and entries from 0, so game 1 reads entry 0, game 50 reads entry 49 and
  // game 19 reads entry 18.
  EXPECT_EQ(texts.instructionLine("en", 1), "Move and catch!");
  EXPECT_EQ(texts.instructionLine("en", 50), "Ascending size!");
  EXPECT_EQ(texts.instructionLine("cn", 19), "切菜");
  EXPECT_EQ(texts.instructionLine("xx", 1), "Déplace et attrape !");
  // Games 51 and 53 would land on entries 50 and 52, which exist but are share messages. The limit
  // therefore has to be the number of games, not the length of the list.
  for (const int outside : {0, -1, 51, 53}) EXPECT_EQ(texts.instructionLine("en", outside), "");
  // The count itself is the first index past the end, and it gives an empty text rather than an
  // exception.
  EXPECT_EQ(texts.helpText("en", kHelpTextCount), "");
}

TEST(Texts, FillingReplacesWhatTheTableHeld) {
  Texts texts;
  EXPECT_TRUE(texts.helpTexts("en").empty());  // never filled: nothing to fall back to
  // A language outside the normal set is planted first, so that a fill which only added or
  // overwrote entries would leave it behind and fail.
  texts.tabLangueHelp["de"] = {"Hallo"};
  fillLanguageTables(texts);
  EXPECT_FALSE(texts.tabLangueHelp.contains("de"));
  EXPECT_EQ(texts.tabLangueHelp, gameTexts().tabLangueHelp);
}

}  // namespace
}  // namespace oz::host
