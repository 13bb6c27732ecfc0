#pragma once

#include <string>

// The score of games played in a row: the wins of X, the draws and the wins
// of O, as the web page counts them.
struct Score {
  int x_wins = 0;
  int draws = 0;
  int o_wins = 0;
};

// Counts a game that ended with outcome, as check_winner gives it: 'X' or
// 'O' for a win, 'D' for a draw; a game that ended before its outcome ('C')
// counts nowhere.
void count_outcome(Score& score, char outcome);

// Returns the score's line, "X 2 · Draws 1 · O 0", with the middle dot in
// UTF-8 where utf8 is true, and " | " between the counts otherwise.
std::string score_line(const Score& score, bool utf8);
