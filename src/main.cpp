#include <iostream>

#include "game.h"

// Writes the mode menu, plays one game in the chosen mode and returns 0.
// Anything but 1 or 2, including no entry at all, ends the run after one
// message.
int main() {
  std::cout << "1. Computer VS Player.\n" << std::flush;
  std::cout << "2. Player VS Player.\n" << std::flush;
  std::cout << "Select Game Mode.\n" << std::flush;
  int mode = 0;
  if (!(std::cin >> mode)) {
    mode = 0;
  }
  if (mode == 1) {
    computer_vs_player();
  } else if (mode == 2) {
    player_vs_player();
  } else {
    std::cout << "Please Select Valid Game Mode.\n" << std::flush;
  }
  return 0;
}
