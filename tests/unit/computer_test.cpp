#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "board.h"
#include "computer.h"
#include "console_fixture.h"
#include "moves.h"

namespace {

// A set of cells as the computer gives them: bit i is the cell of index i.
using Cells = std::uint16_t;

// Returns the set of the cells named by their position numbers, as "37".
Cells positions(const std::string& numbers) {
  Cells cells = 0;
  for (const char number : numbers) {
    cells |= static_cast<Cells>(1U << static_cast<unsigned>(number - '1'));
  }
  return cells;
}

// Returns the empty cells of the board.
Cells empty_cells() {
  Cells cells = 0;
  for (std::size_t cell = 0; cell < board.size(); ++cell) {
    cells |= board.at(cell) == ' ' ? static_cast<Cells>(1U << cell) : Cells{0};
  }
  return cells;
}

// Returns the empty cells where mark would end the game in its own win.
Cells winning_cells(char mark) {
  Cells cells = 0;
  for (std::size_t cell = 0; cell < board.size(); ++cell) {
    if (board.at(cell) == ' ') {
      board.at(cell) = mark;
      cells |= check_winner() == mark ? static_cast<Cells>(1U << cell) : Cells{0};
      board.at(cell) = ' ';
    }
  }
  return cells;
}

// The cells that a casual player of X picks among: a win, else a block of
// O's win, else any empty cell.
Cells casual_x_cells() {
  const Cells wins = winning_cells('X');
  const Cells blocks = winning_cells('O');
  return wins != 0 ? wins : (blocks != 0 ? blocks : empty_cells());
}

// O's chances of each outcome from the board on, each player drawing
// uniformly from the cells that it picks among: X from x_cells(), the
// computer from computer_cells at the level.
struct Chances {
  double o_wins = 0;
  double x_wins = 0;
};

// Both walks below go down the game tree, at most nine moves deep.
// NOLINTBEGIN(misc-no-recursion)
Chances chances(const std::function<Cells()>& x_cells, ComputerLevel level) {
  const char outcome = check_winner();
  if (outcome != 'C') {
    return {outcome == 'O' ? 1.0 : 0.0, outcome == 'X' ? 1.0 : 0.0};
  }
  const bool x_to_move = count_board('X') == count_board('O');
  const Cells cells = x_to_move ? x_cells() : computer_cells(board, level);
  Chances sum;
  int picks = 0;
  for (std::size_t cell = 0; cell < board.size(); ++cell) {
    if ((cells >> cell & 1U) != 0) {
      board.at(cell) = x_to_move ? 'X' : 'O';
      const Chances next = chances(x_cells, level);
      board.at(cell) = ' ';
      sum.o_wins += next.o_wins;
      sum.x_wins += next.x_wins;
      ++picks;
    }
  }
  return {sum.o_wins / picks, sum.x_wins / picks};
}

// Counts the lines of play from the board on, X taking any empty cell and
// the computer any cell that it may take at impossible, and those of them
// that X wins.
void count_lines(int& lines, int& won_by_x) {
  const char outcome = check_winner();
  if (outcome != 'C') {
    ++lines;
    won_by_x += outcome == 'X' ? 1 : 0;
    return;
  }
  const bool x_to_move = count_board('X') == count_board('O');
  const Cells cells = x_to_move ? empty_cells() : computer_cells(board, ComputerLevel::impossible);
  ASSERT_NE(cells, 0) << "no cell for the computer on " << std::string(board.begin(), board.end());
  for (std::size_t cell = 0; cell < board.size(); ++cell) {
    if ((cells >> cell & 1U) != 0) {
      board.at(cell) = x_to_move ? 'X' : 'O';
      count_lines(lines, won_by_x);
      board.at(cell) = ' ';
    }
  }
}

// NOLINTEND(misc-no-recursion)

using ImpossibleTest = ConsoleTest;

TEST_F(ImpossibleTest, NoLineOfPlayEndsInThePlayersWin) {
  int lines = 0;
  int won_by_x = 0;
  count_lines(lines, won_by_x);
  EXPECT_GT(lines, 0);
  EXPECT_EQ(won_by_x, 0) << "of " << lines << " lines";
}

// Exact expectations over the whole game from the empty board. A computer
// that only never loses, drawing at random among such cells, wins 16.5%
// against the casual player and 77.7% against the random one.
TEST_F(ImpossibleTest, WinsAtLeastItsShareAgainstACasualAndARandomPlayer) {
  const Chances casual = chances(casual_x_cells, ComputerLevel::impossible);
  EXPECT_GE(casual.o_wins, 0.260);
  EXPECT_EQ(casual.x_wins, 0.0);
  const Chances random = chances(empty_cells, ComputerLevel::impossible);
  EXPECT_GE(random.o_wins, 0.79);
  EXPECT_EQ(random.x_wins, 0.0);
}

TEST_F(ImpossibleTest, TakesAWinAtOnce) {
  // O at 3 and 5 wins at 7 now, where 4 would win later too.
  set_board("XXO O   X");
  EXPECT_EQ(computer_cells(board, ComputerLevel::impossible), positions("7"));
}

// A board with O to move, and the cells that medium may take on it.
struct MediumCase {
  const char* name;
  const char* cells;
  const char* taken;  // position numbers
};

// Names the case in GoogleTest's messages.
void PrintTo(const MediumCase& tested, std::ostream* stream) { *stream << tested.name; }

class MediumTest : public ConsoleTest, public ::testing::WithParamInterface<MediumCase> {};

TEST_P(MediumTest, TakesAWinElseBlocksElseAnyEmptyCell) {
  set_board(GetParam().cells);
  EXPECT_EQ(computer_cells(board, ComputerLevel::medium), positions(GetParam().taken));
}

INSTANTIATE_TEST_SUITE_P(Boards, MediumTest,
                         ::testing::Values(MediumCase{"Win", "OX  OXX  ", "9"},
                                           MediumCase{"Block", "XX  O  OX", "3"},
                                           MediumCase{"EitherBlockOfAFork", "XX XO   O", "37"},
                                           MediumCase{"WinBeforeBlock", "X  OO  XX", "6"},
                                           MediumCase{"Neither", "    X    ", "12346789"}),
                         CaseName());

TEST(EasyTest, MayTakeAnyEmptyCell) {
  const std::array<char, 9> cells = {'X', 'X', ' ', ' ', 'O', ' ', ' ', ' ', ' '};
  EXPECT_EQ(computer_cells(cells, ComputerLevel::easy), positions("346789"));
}

using ComputerChoiceAtLevelTest = ConsoleTest;

// Over many seconds of the clock, the move is always one of the cells that
// the level allows.
TEST_F(ComputerChoiceAtLevelTest, DrawsOnlyFromTheLevelsCells) {
  computer_level = ComputerLevel::medium;
  for (int second = 0; second < 200; ++second) {
    set_board("XX XO   O");
    set_clock(second);
    get_computer_choice();
    const std::string after = board_cells();
    EXPECT_TRUE(after == "XXOXO   O" || after == "XX XO O O")
        << "second " << second << ": " << after;
  }
}

TEST(LevelNameTest, NamesTheThreeLevelsAndNoOther) {
  EXPECT_EQ(level_named("easy"), ComputerLevel::easy);
  EXPECT_EQ(level_named("medium"), ComputerLevel::medium);
  EXPECT_EQ(level_named("impossible"), ComputerLevel::impossible);
  for (const char* other : {"", "Easy", "hard", "impossible ", "e"}) {
    EXPECT_EQ(level_named(other), std::nullopt) << other;
  }
}

}  // namespace
