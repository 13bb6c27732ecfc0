#include "game.h"

// Plays one game from the mode menu; the exit status is always 0.
int main() {
  play_from_menu();
  return 0;
}
