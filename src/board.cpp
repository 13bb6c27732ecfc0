#include "board.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "console.h"

// Every cell starts empty; only a run that plays games in a row empties it
// again, between two games.
std::array<char, 9> board = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

namespace {

// The eight lines in the order they are tested: rows, columns, diagonals.
constexpr std::array<std::array<std::size_t, 3>, 8> kLines = {{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {0, 3, 6},
    {1, 4, 7},
    {2, 5, 8},
    {0, 4, 8},
    {2, 4, 6},
}};

// Returns true when the line's three cells hold the same mark.
bool line_complete(const std::array<std::size_t, 3>& line) {
  const char first = board.at(line[0]);
  return first != ' ' && first == board.at(line[1]) && first == board.at(line[2]);
}

// Writes the line above and below each row of cells: just the two bars.
void show_spacer() { write_line("      |      |   "); }

// Writes the three cells of one row, left to right, in columns 4, 11 and 18
// of a line that holds the two bars in columns 7 and 14.
void show_row(std::size_t row) {
  std::string line = "   .  |   .  |   .";
  line[3] = board.at(row * 3);
  line[10] = board.at(row * 3 + 1);
  line[17] = board.at(row * 3 + 2);
  write_line(line);
}

}  // namespace

void clear_board() { board.fill(' '); }

int count_board(char mark) {
  return static_cast<int>(std::count(board.begin(), board.end(), mark));
}

char check_winner() {
  for (const auto& line : kLines) {
    if (line_complete(line)) {
      return board.at(line[0]);
    }
  }
  return count_board('X') + count_board('O') > 8 ? 'D' : 'C';
}

void show_board() {
  for (std::size_t row = 0; row < 3; ++row) {
    if (row > 0) {
      write_line("--------------------");
    }
    show_spacer();
    show_row(row);
    show_spacer();
  }
}
