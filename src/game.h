#pragma once

// Plays one whole game, the person at the console as X against the computer
// as O, from the name prompt to the win or draw message. Returns early, after
// one line end, when standard input ends.
void computer_vs_player();

// Plays one whole game between two people at the console, X and O, from the
// name prompts to the win or draw message. Returns early, after one line end,
// when standard input ends.
void player_vs_player();

// Writes the mode menu, reads the mode and plays one game in it. Anything
// but 1 or 2, including no entry at all, is answered with one message and
// no game. Returns the exit status: 0, or 1 when the game's text could not
// be written, which stops the game at once with a line on standard error.
int play_from_menu();

// Plays games in a row from the mode menu, as play_from_menu plays one:
// after each, the score so far and a line that asks for Enter to play
// again, or q or the end of input to leave; the next game starts on a
// cleared console and a fresh board. Leaving writes the final score.
// Returns the exit status, as play_from_menu does.
int play_on_from_menu();
