// Every instruction line fits the help bubble in every language.
#include <gtest/gtest.h>

#include "engine/library.h"
#include "engine/text.h"
#include "host/assets.h"
#include "host/texts.h"

using namespace oz;

// Measures each line in the real text fields of the panel, so the art has to be registered before
// the panel can be created. Both copies of the bubble are checked, since each has its own box.
TEST(TextsFit, EveryInstructionLineFitsTheHelpBubbleInEveryLanguage) {
  host::registerArt(host::assetDir());
  auto panel = Library::instance().create("gametext");
  ASSERT_TRUE(panel);
  for (const char* copy : {"bulle_help.t1.txt", "bulle_help.t2.txt"}) {
    auto* txt = dynamic_cast<TextField*>(panel->find(copy).get());
    ASSERT_TRUE(txt) << copy;
    for (std::string_view lang : host::kLanguageCodes) {
      for (int game = 1; game <= host::kMicroGameCount; ++game) {
        const std::string& line = host::gameTexts().instructionLine(lang, game);
        txt->setText(line);
        // Half a unit of tolerance keeps rounding in the measured size from failing a line that
        // just fits.
        EXPECT_LE(txt->textWidth(), txt->boxWidth() + 0.5) << lang << " " << game << ": " << line;
        EXPECT_LE(txt->textHeight(), txt->boxHeight() + 0.5)
            << lang << " " << game << ": " << line;
      }
    }
    // The measure does see an overflow.
    txt->setText("Trouve les paires identiques ! Trouve les paires identiques ! Encore !");
    // Without this control, a measure that always returned a small height would let every line
    // above pass.
    EXPECT_GT(txt->textHeight(), txt->boxHeight()) << copy;
  }
}

TEST(TextsFit, EveryLanguageCaptionFitsItsBoxInEveryLanguage) {
  host::registerArt(host::assetDir());
  int captions = 0;
  for (const std::string& name : Library::instance().names()) {
    if (!name.starts_with("caption_")) continue;
    ++captions;
    auto caption = Library::instance().create(name);
    ASSERT_TRUE(caption) << name;
    for (std::string_view lang : host::kLanguageCodes) {
      caption->gotoAndStop(lang);
      // Confirms that the caption really stands on the frame of this language; otherwise the text
      // of another one could be measured under its name.
      ASSERT_EQ(caption->currentLabel(), lang) << name;
      auto* txt = dynamic_cast<TextField*>(caption->getChildByName("txt").get());
      ASSERT_TRUE(txt) << name << " " << lang;
      EXPECT_FALSE(txt->text().empty()) << name << " " << lang;
      EXPECT_LE(txt->textWidth(), txt->boxWidth() + 0.5) << name << " " << lang << ": " << txt->text();
      EXPECT_LE(txt->textHeight(), txt->boxHeight() + 0.5) << name << " " << lang << ": " << txt->text();
    }
  }
  // Captions are found by name prefix, so a renamed set would skip the whole loop and pass without
  // this count.
  EXPECT_GT(captions, 0);
}
