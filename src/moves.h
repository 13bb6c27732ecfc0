#pragma once

// The move operations are the only code that writes the board. Each expects
// at least one empty cell.

// Asks at standard input for a position 1 to 9 until an empty one is given,
// then marks it with 'X'. When standard input ends first, it returns with the
// board unchanged and std::cin left failed.
void get_x_player_choice();

// The same dialogue as get_x_player_choice, marking the cell with 'O'.
void get_o_player_choice();

// Marks a randomly drawn empty cell with 'O'; writes nothing.
void get_computer_choice();
