#include "command_line.h"

// Plays one game from the mode menu, or answers --help or --version; the
// exit status is 0, 1 when the text could not be written, or 2 for an
// argument that the program does not take.
int main(int argc, char* argv[]) { return run_command_line(argc, argv); }
