#pragma once

#include <string>
#include <string_view>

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

// The steps of a game that a game over the network (network_game.cpp)
// shares with these, and the two-player game's texts, which it shows too:
// the name prompts (the O one ends with a semicolon), and what follows a
// name on the turn line and in the win message.
constexpr std::string_view kXNamePrompt = "Enter X Player Name:";
constexpr std::string_view kONamePrompt = "Enter O Player Name;";
constexpr std::string_view kTurnAfterName = "'s Turn.";
constexpr std::string_view kWinAfterName = "Won The Game.";

// Returns true when standard input has ended, after writing one line end so
// that whatever comes next starts on a fresh line.
bool input_ended();

// Writes prompt and reads one word into name; returns false when input ended.
bool read_name(std::string_view prompt, std::string& name);

// Starts a pass: clears the console, draws the board, returns true when X is
// to move (as many X cells as O cells).
bool start_pass();

// Draws the winning board on a cleared console, then writes the win message.
void announce_win(const std::string& message);

// Writes the draw message below the last entry, with no new drawing.
void announce_draw();

// Makes standard input ready for the line that answers the end of a game,
// dropping what is left of the game's last line and a failed read's error;
// returns false when standard input has ended.
bool after_the_game();

// Asks, after a game, whether to play another; returns true for Enter,
// false for q (with anything after it) or the end of input. Any other line
// is asked again.
bool play_again();
