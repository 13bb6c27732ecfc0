/*
 * Checks the board's counting, outcome and drawing functions on the shared global board, which
 * ConsoleTest blanks before each test. Tests place marks in it directly or through set_board, then
 * compare what the functions return or print. check_winner answers with one character: the winning
 * mark, 'D' for a draw or 'C' while the game goes on.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board.h"
#include "console_fixture.h"

namespace {

using BoardTest = ConsoleTest;

// All eight lines hold three equal cells here, yet none wins: equal cells count only when they
// hold a mark.
TEST_F(BoardTest, FreshBoardIsEmptyAndGoesOn) {
  EXPECT_EQ(count_board('X'), 0);
  EXPECT_EQ(count_board('O'), 0);
  EXPECT_EQ(count_board(' '), 9);
  EXPECT_EQ(check_winner(), 'C');
}

TEST_F(BoardTest, CountsEachMarkSeparately) {
  set_board("XO X  O X");
  EXPECT_EQ(count_board('X'), 3);
  EXPECT_EQ(count_board('O'), 2);
  EXPECT_EQ(count_board(' '), 4);
}

// A complete line of one mark, as cell indices.
struct Line {
  const char* name;
  // Cells are numbered from 0, row by row, so index 5 is the right end of the middle row.
  std::array<int, 3> cells;
};

// Shows a line by its name in test listings.
void PrintTo(const Line& line, std::ostream* out) { *out << line.name; }

constexpr std::array<Line, 8> kAllLines = {{
    {"TopRow", {0, 1, 2}},
    {"MiddleRow", {3, 4, 5}},
    {"BottomRow", {6, 7, 8}},
    {"LeftColumn", {0, 3, 6}},
    {"MiddleColumn", {1, 4, 7}},
    {"RightColumn", {2, 5, 8}},
    {"DiagonalFromTopLeft", {0, 4, 8}},
    {"DiagonalFromTopRight", {2, 4, 6}},
}};

// The tuple's order must match Combine's below: line first, then mark, giving 8 x 2 = 16 cases.
class CompleteLineTest : public ConsoleTest,
                         public ::testing::WithParamInterface<std::tuple<Line, char>> {};

TEST_P(CompleteLineTest, WinsForTheMarkOnIt) {
  const auto& [line, mark] = GetParam();
  for (const int cell : line.cells) {
    board.at(static_cast<std::size_t>(cell)) = mark;
  }
  EXPECT_EQ(check_winner(), mark);
}

// The gap is the line's second cell: TopRow with 'X' gives "X X" in cells 0 to 2.
TEST_P(CompleteLineTest, TwoMarksAndAGapDoNotWin) {
  const auto& [line, mark] = GetParam();
  board.at(static_cast<std::size_t>(line.cells[0])) = mark;
  board.at(static_cast<std::size_t>(line.cells[2])) = mark;
  EXPECT_EQ(check_winner(), 'C');
}

INSTANTIATE_TEST_SUITE_P(AllLines, CompleteLineTest,
                         ::testing::Combine(::testing::ValuesIn(kAllLines),
                                            ::testing::Values('X', 'O')),
                         [](const auto& case_info) {
                           // Gives names such as TopRow_X; GoogleTest needs them unique within the
                           // suite.
                           return std::string(std::get<0>(case_info.param).name) + "_" +
                                  std::get<1>(case_info.param);
                         });

// Boards given row by row, with the outcome they must give.
struct Outcome {
  const char* name;
  const char* cells;
  char expected;
};

// Shows a case by its name in test listings.
void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.name; }

class OutcomeTest : public ConsoleTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(OutcomeTest, MatchesTheBoard) {
  // A picture that is not nine characters long fails inside set_board, which returns early; this
  // test still goes on, with a blank board.
  set_board(GetParam().cells);
  EXPECT_EQ(check_winner(), GetParam().expected);
}

// Lines are judged before fullness: "XOXOXOOXX" has no blank left, but X holds 0, 4 and 8, so the
// answer is 'X', not 'D'.
INSTANTIATE_TEST_SUITE_P(
    Boards, OutcomeTest,
    ::testing::Values(
        // The first complete line in the order rows, columns, diagonals decides.
        Outcome{"TopRowBeforeMiddleRow", "OOOXXX   ", 'O'},
        Outcome{"MiddleRowBeforeBottomRow", "   XXXOOO", 'X'},
        Outcome{"LeftColumnBeforeRightColumn", "O XO XO X", 'O'},
        Outcome{"FullBoardWithNoLineIsDraw", "XOXXOOOXX", 'D'},
        Outcome{"NinthMarkCompletingALineWins", "XOXOXOOXX", 'X'},
        Outcome{"FullBoardWithOLineIsOWin", "OXXXOOXXO", 'O'},
        Outcome{"EightCellsWithNoLineGoOn", "XOXXOOOX ", 'C'},
        Outcome{"OneMarkGoesOn", "    X    ", 'C'}),
    CaseName());

// Three rows of three lines and two rules make eleven. Trailing blanks count: the last column is
// four characters wide on a mark's line, three on the lines around it.
TEST_F(BoardTest, DrawsElevenLinesWithEveryCellInPlace) {
  set_board("X OOX    ");
  show_board();
  EXPECT_EQ(output(),
            "      |      |   \n"
            "   X  |      |   O\n"
            "      |      |   \n"
            "--------------------\n"
            "      |      |   \n"
            "   O  |   X  |    \n"
            "      |      |   \n"
            "--------------------\n"
            "      |      |   \n"
            "      |      |    \n"
            "      |      |   \n");
}

}  // namespace
