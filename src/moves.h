#pragma once

#include "computer.h"

// The move operations are the only code that writes the board. Each expects
// at least one empty cell.

// Asks at standard input for a position 1 to 9 until an empty one is given,
// then marks it with 'X'. When standard input ends first, it returns with the
// board unchanged and std::cin left failed.
void get_x_player_choice();

// The same dialogue as get_x_player_choice, marking the cell with 'O'.
void get_o_player_choice();

// How the computer chooses its cells in this run: easy unless the command
// line says otherwise.
extern ComputerLevel computer_level;

// Marks with 'O' a cell drawn at random from those that the computer may take
// at its level (computer_cells), at easy any empty cell; writes nothing.
void get_computer_choice();
