#pragma once

// Plays one whole game, the person at the console as X against the computer
// as O, from the name prompt to the win or draw message. Returns early, after
// one line end, when standard input ends.
void computer_vs_player();

// Plays one whole game between two people at the console, X and O, from the
// name prompts to the win or draw message. Returns early, after one line end,
// when standard input ends.
void player_vs_player();
