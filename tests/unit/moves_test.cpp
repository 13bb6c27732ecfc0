#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "board.h"
#include "console_fixture.h"
#include "moves.h"

namespace {

// NOLINTBEGIN(cert-err58-cpp): built before any test runs, from short literals.
const std::string kPrompt = "Select Your Position (1 - 9):";
const std::string kRange = "Please Select Your Choice From (1 - 9). \n";
const std::string kTaken = "Please Select An Empty Position.\n";
// NOLINTEND(cert-err58-cpp)

using PlayerChoiceTest = ConsoleTest;

TEST_F(PlayerChoiceTest, CentreEntryMarksIndexFour) {
  type("5\n");
  get_x_player_choice();
  EXPECT_EQ(board_cells(), "    X    ");
  EXPECT_EQ(output(), kPrompt);
}

TEST_F(PlayerChoiceTest, OPlayerWritesO) {
  type("9\n");
  get_o_player_choice();
  EXPECT_EQ(board_cells(), "        O");
}

// What is typed at the prompt, and all that must be written in answer.
struct Dialogue {
  const char* name;
  const char* typed;
  std::string expected_output;
};

// Shows a case by its name in test listings.
void PrintTo(const Dialogue& dialogue, std::ostream* out) { *out << dialogue.name; }

// Entries that are refused before the final, valid 5.
class BadEntryTest : public ConsoleTest, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(BadEntryTest, IsAnsweredAndAskedAgain) {
  set_board("  O      ");
  type(GetParam().typed);
  get_x_player_choice();
  EXPECT_EQ(output(), GetParam().expected_output);
  EXPECT_EQ(board_cells(), "  O X    ");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(Dialogue{"Zero", "0\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"Ten", "10\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"Negative", "-3\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"TakenCell", "3\n5\n", kPrompt + kTaken + kPrompt},
                      Dialogue{"TakenAndOutOfRangeOnOneLine", "3 12\n5\n",
                               kPrompt + kTaken + kPrompt + kRange + kPrompt},
                      // A word is dropped with the rest of its line, so it gets one answer.
                      Dialogue{"Word", "abc\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"SeveralWords", "one two three\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"TooLargeForInt", "99999999999\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"TooSmallForInt", "-99999999999\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"LoneSign", "+\n5\n", kPrompt + kRange + kPrompt},
                      Dialogue{"BlankLinesAreSkipped", "\n\n  \n5\n", kPrompt}),
    CaseName());

TEST_F(PlayerChoiceTest, TwoNumbersOnOneLineAnswerTwoPrompts) {
  type("3 7\n");
  get_x_player_choice();
  EXPECT_EQ(board_cells(), "  X      ");
  get_o_player_choice();
  EXPECT_EQ(board_cells(), "  X   O  ");
  EXPECT_EQ(output(), kPrompt + kPrompt);
}

TEST_F(PlayerChoiceTest, NumberFollowedByLettersKeepsTheLettersForTheNextEntry) {
  type("4x\n6\n");
  get_x_player_choice();
  get_o_player_choice();
  EXPECT_EQ(board_cells(), "   X O   ");
  EXPECT_EQ(output(), kPrompt + kPrompt + kRange + kPrompt);
}

// Input that ends before a usable entry.
class EndOfInputTest : public ConsoleTest, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(EndOfInputTest, LeavesTheBoardAndStandardInputFailed) {
  type(GetParam().typed);
  get_x_player_choice();
  EXPECT_EQ(output(), GetParam().expected_output);
  EXPECT_EQ(board_cells(), "         ");
  EXPECT_TRUE(std::cin.fail());
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, EndOfInputTest,
    ::testing::Values(Dialogue{"Nothing", "", kPrompt},
                      Dialogue{"OnlyWhiteSpace", " \n\t\n", kPrompt},
                      Dialogue{"AfterAWord", "abc", kPrompt + kRange + kPrompt},
                      Dialogue{"AfterATooLargeNumber", "12345678901", kPrompt + kRange + kPrompt},
                      Dialogue{"AfterOutOfRange", "0\n", kPrompt + kRange + kPrompt}),
    CaseName());

TEST_F(PlayerChoiceTest, LastNumberWithoutLineEndIsStillTaken) {
  type("8");
  get_x_player_choice();
  EXPECT_EQ(board_cells(), "       X ");
  EXPECT_FALSE(std::cin.fail());
}

// Returns the cell that went from empty to 'O' between two boards, or -1
// unless exactly one cell changed, and from empty to 'O'.
int nought_added(const std::string& before, const std::string& after) {
  int added = -1;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) {
      continue;
    }
    if (before[i] != ' ' || after[i] != 'O' || added >= 0) {
      return -1;
    }
    added = static_cast<int>(i);
  }
  return added;
}

// Boards on which the computer moves, from the empty one to those with a
// single empty cell left. Over many seconds of the clock, each move must fill one empty
// cell with O and write nothing, and every empty cell must be drawn.
class ComputerChoiceTest : public ConsoleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ComputerChoiceTest, FillsOneEmptyCellAndReachesEveryOne) {
  const std::string before = GetParam();
  // The board with each empty cell shown as '.' until the computer draws it.
  std::string unreached = before;
  std::replace(unreached.begin(), unreached.end(), ' ', '.');
  for (std::time_t second = 0; second < 300; ++second) {
    set_clock(second);
    set_board(before);
    get_computer_choice();
    const int cell = nought_added(before, board_cells());
    ASSERT_GE(cell, 0) << "second " << second << ": " << before << " -> " << board_cells();
    unreached.at(static_cast<std::size_t>(cell)) = ' ';
  }
  EXPECT_EQ(unreached, before) << "the computer never draws the cells shown as '.'";
  EXPECT_EQ(output(), "");
}

// The draw is a function of the clock's second: on the same board at the
// same second the computer takes the same cell, whatever was drawn between.
TEST_P(ComputerChoiceTest, SameSecondTakesTheSameCellAfterOtherDraws) {
  const std::string before = GetParam();
  for (std::time_t second = 0; second < 40; ++second) {
    SCOPED_TRACE(testing::Message() << "second " << second);
    set_clock(second);
    set_board(before);
    get_computer_choice();
    const std::string first = board_cells();
    set_clock(second + 1000);
    set_board(before);
    get_computer_choice();
    set_clock(second);
    set_board(before);
    get_computer_choice();
    EXPECT_EQ(board_cells(), first);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, ComputerChoiceTest,
                         ::testing::Values("         ", "X        ", "XOX X    ", "XOXOX  X ",
                                           "XOXOXOX  ", " OXOXOXOX", "XOXOXOX X"));

}  // namespace
