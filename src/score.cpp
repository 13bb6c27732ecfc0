#include "score.h"

void count_outcome(Score& score, char outcome) {
  if (outcome == 'X') {
    ++score.x_wins;
  } else if (outcome == 'O') {
    ++score.o_wins;
  } else if (outcome == 'D') {
    ++score.draws;
  }
}

std::string score_line(const Score& score, bool utf8) {
  // U+00B7 MIDDLE DOT, in UTF-8.
  const std::string separator = utf8 ? " \xc2\xb7 " : " | ";
  return "X " + std::to_string(score.x_wins) + separator + "Draws " + std::to_string(score.draws) +
         separator + "O " + std::to_string(score.o_wins);
}
