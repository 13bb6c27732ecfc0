#include "game.h"

// Plays one game from the mode menu; the exit status is 0, or 1 when the
// game's text could not be written.
int main() { return play_from_menu(); }
