#pragma once

#include <array>

// The nine cells of the game in play, indexed 0 to 8 row by row.
// A cell holds ' ' when empty, otherwise 'X' or 'O'. Players name a cell by
// its position number, which is the index plus 1.
extern std::array<char, 9> board;

// Empties all nine cells, for the next game of a run that plays games in a
// row.
void clear_board();

// Returns how many of the nine cells hold the given mark.
int count_board(char mark);

// Returns the outcome of the current board: 'X' or 'O' when that mark fills
// a row, column or diagonal (the first such line in a fixed order decides),
// 'D' when all cells are filled without one, and 'C' when play goes on.
char check_winner();

// Writes the board to standard output as eleven lines of text.
void show_board();
