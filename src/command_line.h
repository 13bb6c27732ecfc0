#pragma once

// Runs the program for its command-line arguments, argc and argv as main
// gets them: with none, one game from the mode menu; with --computer LEVEL
// (or --computer=LEVEL), the same with the computer at that level; with
// --play-on, games in a row, before or after --computer; with
// --help alone, the usage; with --version alone, the name and version.
// Anything else is answered with one line on standard error that names the
// argument, or for a missing, unknown or second level, the levels.
// Returns the exit status: 0; 1 when the text could not be written; 2 for
// an argument that the program does not take.
int run_command_line(int argc, const char* const* argv);
