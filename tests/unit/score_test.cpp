#include "score.h"

#include <gtest/gtest.h>

#include "console_terminal.h"

namespace {

TEST(ScoreTest, CountsEachOutcomeInItsPlaceAndAnUnfinishedGameNowhere) {
  Score score;
  for (const char outcome : {'X', 'D', 'C', 'X', 'O', 'D', 'X'}) {
    count_outcome(score, outcome);
  }
  EXPECT_EQ(score_line(score, true), "X 3 \xc2\xb7 Draws 2 \xc2\xb7 O 1");
  EXPECT_EQ(score_line(score, false), "X 3 | Draws 2 | O 1");
}

// Which locales' names the score's middle dot is written in UTF-8 for.
TEST(ScoreTest, TheMiddleDotGoesOnlyToAUtf8Locale) {
  for (const char* utf8 : {"en_GB.UTF-8", "C.utf8", "de_DE.Utf-8@euro", "UTF-8"}) {
    EXPECT_TRUE(locale_names_utf8(utf8)) << utf8;
  }
  for (const char* other : {"C", "POSIX", "en_US.ISO-8859-1", "ja_JP.eucJP", "UTF"}) {
    EXPECT_FALSE(locale_names_utf8(other)) << other;
  }
}

}  // namespace
